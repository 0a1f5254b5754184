// Picture-page and report-variable lists: 50 entries of at most 80 characters.
#include "Model/report_lists.h"

#include <gtest/gtest.h>

#include "startup/variable_blocks.h"

namespace kovran {
namespace {

void freshDataBase() {
  DataBaseSetup setup;
  setup.arrayBlocks = true;
  startupDataBase(setup);
}

TEST(ReportLists, AppendAndFetch) {
  freshDataBase();
  for (int i = 1; i <= 51; ++i) {
    std::string s = "PAGE" + std::to_string(i) + "   ";
    PICLST(0, s);
  }
  std::string long90(90, 'v');
  UVRLST(0, long90);
  std::string s;
  PICLST(1, s);
  EXPECT_EQ(s, "PAGE1");
  PICLST(50, s);
  EXPECT_EQ(s, "PAGE50");
  PICLST(51, s);  // the 51st was ignored
  EXPECT_EQ(s, std::string(80, ' '));
  UVRLST(1, s);
  EXPECT_EQ(s, std::string(80, 'v'));
  UVRLST(2, s);
  EXPECT_EQ(s, std::string(80, ' '));
  freshDataBase();  // a fresh run state
  PICLST(1, s);
  EXPECT_EQ(s, std::string(80, ' '));
}

}  // namespace
}  // namespace kovran
