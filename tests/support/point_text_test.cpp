#include "support/point_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Dafeld/data_fields.h"
#include "datamanagement/database_image.h"
#include "datamanagement/record_io.h"
#include "datamanagement/variable_tables.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/run_binary.h"
#include "support/stop_capture.h"

using namespace kovran;

namespace {

constexpr int kUnit = 42;

// A point file of increment INC holding the data base as it stands, as the restart writer
// frames it (increment record, then the image, every record with its check sum).
void writePoint(const std::string& file, int32_t inc) {
  rio::OpenSpec spec;
  spec.unit = kUnit;
  spec.file = file;
  spec.status = rio::Status::Replace;
  spec.form = rio::Form::Unformatted;
  ASSERT_EQ(rio::open(spec), 0) << rio::lastError();
  rio::setChecked(kUnit, true);
  ASSERT_EQ(rio::writeRecord(kUnit, &inc, sizeof inc), 0);
  ASSERT_EQ(test::stopStatusOf([] { DatDump(kUnit); }), -1);
  rio::close(kUnit);
}

// The data base of a small model: NAKKN, a named real, an integer and a real field.
void makeModel(int32_t nodes, double time, int32_t lastValue) {
  startupDataBase();
  JOBBLK("job", "out", "rst", "mat");
  ARRBLK();
  test::freshDataFields(200000);
  vars::intVar("GLSTEUR:NAKKN").set(nodes);
  vars::realVar("INCITER:DZEIT").set(time);
  IDAFL(1, 5, 10, 1);
  RDAFL(1, 3, 4, 2);
  for (int i = 1; i <= 10; ++i) intField(5)(i) = 100 + i;
  for (int i = 1; i <= 8; ++i) realField(3)(i) = 0.25 * i;
  intField(5)(10) = lastValue;
}

std::string lineWith(const std::string& text, const std::string& start) {
  const size_t a = text.find("\n" + start);
  if (a == std::string::npos) return {};
  return text.substr(a + 1, text.find('\n', a + 1) - a - 1);
}

}  // namespace

TEST(PointText, EveryVariableArrayAndFieldByName) {
  test::TempDir dir("pointtext");
  const std::string a = (dir.path() / "a.t30").string(), b = (dir.path() / "b.t30").string();
  makeModel(123, 0.5, 7);
  writePoint(a, 9);
  makeModel(123, 0.5, 8);  // one word of one field differs
  writePoint(b, 9);

  std::string why;
  const auto ta = test::pointText(a, why);
  ASSERT_TRUE(ta) << why;
  const auto tb = test::pointText(b, why);
  ASSERT_TRUE(tb) << why;
  EXPECT_EQ(ta->rfind("point 9\n", 0), 0u);
  EXPECT_EQ(lineWith(*ta, "var GLSTEUR:NAKKN = "), "var GLSTEUR:NAKKN = 123");
  EXPECT_EQ(lineWith(*ta, "var INCITER:DZEIT = "), "var INCITER:DZEIT = 0.5");
  EXPECT_EQ(lineWith(*ta, "var :PRSNAME = "), "var :PRSNAME = \"KOVRAN  \"");
  EXPECT_NE(lineWith(*ta, "array CPUTIME:CTIMES 20x2 crc x"), "");
  EXPECT_NE(lineWith(*ta, "area 1-4096 crc x"), "");
  EXPECT_NE(lineWith(*ta, "field R 3 1 4x2 crc x"), "");

  // The two points differ in the line of that field only.
  const std::string fa = lineWith(*ta, "field I 5 1 10x1 crc x"), fb = lineWith(*tb, "field I 5 1 10x1 crc x");
  ASSERT_NE(fa, "");
  ASSERT_NE(fb, "");
  EXPECT_NE(fa, fb);
  std::string ra = *ta, rb = *tb;
  ra.replace(ra.find(fa), fa.size(), "");
  rb.replace(rb.find(fb), fb.size(), "");
  // The clock's words, as the regression cases mask them: the second point is written later.
  for (const char* clock : {"var CPUTIME:CPUTIM = ", "array CPUTIME:CTIMES ", "array JOBINFO:DATUM "})
    for (std::string* r : {&ra, &rb}) {
      const std::string line = lineWith(*r, clock);
      if (!line.empty()) r->replace(r->find("\n" + line) + 1, line.size(), "");
    }
  EXPECT_EQ(ra, rb);
}

TEST(PointText, FileThatIsNoWholePointIsRefused) {
  test::TempDir dir("pointtext");
  const std::string a = (dir.path() / "a.t30").string();
  makeModel(5, 1.0, 0);
  writePoint(a, 3);
  const auto whole = std::filesystem::file_size(a);
  std::string why;
  std::filesystem::resize_file(a, whole / 2);
  EXPECT_FALSE(test::pointText(a, why));
  EXPECT_NE(why.find("increment 3"), std::string::npos) << why;

  std::filesystem::resize_file(a, 0);  // an empty file holds no point
  const auto empty = test::pointText(a, why);
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, "");
  EXPECT_FALSE(test::pointText((dir.path() / "missing.t30").string(), why));
}
