// Resolution of material names: search of the library file, reserved names, unused
// calibrations, inline names against the model, the new-start driver.
#include "Input/materials/material_library.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Dafeld/data_fields.h"
#include "Input/materials/material_store.h"
#include "Model/element_group.h"
#include "startup/variable_blocks.h"
#include "support/material_fixture.h"

namespace kovran {
namespace {

using test::errorNumber;
using test::MaterialTest;

constexpr int32_t kHexa = 6;

// Runs in the temporary directory, material directory "./matlib" as without -mab,
// KOVRANMAT and KOVRAN_PATH.
class Resolution : public MaterialTest {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    setUpDataBase("./matlib");
  }
  void TearDown() override {
    MaterialTest::TearDown();
    std::filesystem::current_path(old_);
  }
  std::filesystem::path old_;
};

TEST_F(Resolution, LibraryFileGivesTheBuiltInModel4Values) {
  writeLibrary("STEEL4", test::steel4File(), "matlib");
  setGroup(1, kHexa, 4, 1);
  setGroup(2, kHexa, 4, 2);
  assign(1, "STEEL4");
  assign(2, "STANDARD");
  ASSERT_EQ(run([] { MBLNEU(96); }), -1) << messages();
  const std::string out = listing();
  EXPECT_NE(out.find("\n SEARCHING MATERIAL-FILE <STEEL4.mbl>\n FOUND IN DIRECTORY : ./matlib\n"), std::string::npos)
      << out;
  // Both groups' model parts (positions Q = P+2 .. P+4) hold the same A1, A2, A3.
  FieldView<double> f = realField(rfld::FieldR10);
  const int64_t p1 = ElementGroup(1).parameterStart(), p2 = ElementGroup(2).parameterStart();
  EXPECT_EQ(f(p1), 210000.0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(f(p1 + 2 + k), f(p2 + 2 + k)) << k;
  EXPECT_EQ(f(p1 + 2), 3.981e9);
  EXPECT_EQ(f(p1 + 4), 0.227572209);
  EXPECT_EQ(result("material.asc").substr(0, 5), "    2");
}

TEST_F(Resolution, FileFoundNowhereListsEveryDirectory) {
  setGroup(1, kHexa, 4, 1);
  assign(1, "MISSING");
  EXPECT_EQ(run([] { MBLNEU(96); }), 6);
  EXPECT_EQ(errorNumber(messages()), 29);
  const std::string out = listing();
  EXPECT_NE(out.find(" SKIPPING DIRECTORY : ./matlib\n SKIPPING DIRECTORY : .\n"), std::string::npos) << out;
  EXPECT_NE(messages().find("MISSING.mbl"), std::string::npos);
}

TEST_F(Resolution, ReservedNameInTheMaterialDirectoryStops) {
  writeLibrary("STANDARD", test::steel4File(), "matlib");
  setGroup(1, kHexa, 4, 1);
  assign(1, "STANDARD");
  EXPECT_EQ(run([] { MBLNEU(96); }), 6);
  EXPECT_EQ(errorNumber(messages()), 29);
}

TEST_F(Resolution, NameWithDirectoryPartsIsNeverOpened) {
  writeLibrary("STEEL4", test::steel4File(), "matlib");
  setGroup(1, kHexa, 4, 1);
  assign(1, "../matlib/STEEL4");
  EXPECT_EQ(run([] { MBLNEU(96); }), 6);
  EXPECT_EQ(errorNumber(messages()), 29);
}

TEST_F(Resolution, UnusedCalibrationStops) {
  setGroup(1, kHexa, 4, 1);
  assign(1, "STANDARD");
  assign(7, "STEEL4");
  EXPECT_EQ(run([] { MBLNEU(96); }), 6);
  EXPECT_EQ(errorNumber(messages()), 30);
  EXPECT_NE(messages().find(" 7"), std::string::npos);
}

TEST_F(Resolution, InlineNamesMustFitTheModel) {
  struct Case {
    int32_t mtyp;
    const char* name;
    int error;
  };
  const Case cases[] = {{1, "NO_MBL_4", 32}, {4, "OHNE_MBL_1", 32}, {2, "NO_MBL_1", 33}, {1, "", 31}};
  for (const Case& c : cases) {
    setUpDataBase("./matlib");
    setGroup(1, kHexa, c.mtyp, 1);
    mat::MATNAM.set(1, c.name);
    EXPECT_EQ(run([] { INTMBL(1); }), 6) << c.name;
    EXPECT_EQ(errorNumber(messages()), c.error) << c.name;
  }
}

TEST_F(Resolution, DefaultAssignmentReportsEveryMismatch) {
  vars::logVar("MATSTD") = true;
  setGroup(1, kHexa, 2, 2);
  setGroup(2, kHexa, 4, 1);
  setGroup(3, kHexa, 5, 3);
  EXPECT_EQ(run([] { CHKMBL(); }), 6);
  const std::string m = messages();
  EXPECT_NE(m.find("       2"), std::string::npos) << m;
  EXPECT_NE(m.find("       3"), std::string::npos) << m;
}

TEST_F(Resolution, SearchOrderFollowsTheMaterialDirectory) {
  struct Case {
    const char* matdir;
    const char* skipped;  // the directories listed before the stop
  };
  const Case cases[] = {
      {"./matlib", " SKIPPING DIRECTORY : ./matlib\n SKIPPING DIRECTORY : .\n"},
      {"./", " SKIPPING DIRECTORY : ./\n SKIPPING DIRECTORY : ./matlib\n"},
      {"", " SKIPPING DIRECTORY : \n SKIPPING DIRECTORY : ./matlib\n SKIPPING DIRECTORY : .\n"},
      {"/nonexistent/lib",
       " SKIPPING DIRECTORY : /nonexistent/lib\n SKIPPING DIRECTORY : ./matlib\n SKIPPING DIRECTORY : .\n"},
  };
  for (const Case& c : cases) {
    setUpDataBase(c.matdir);
    EXPECT_EQ(run([] { MLOPEN(true, "NONE"); }), 6) << c.matdir;
    const std::string out = listing();
    EXPECT_NE(out.find(c.skipped), std::string::npos) << c.matdir << "\n" << out;
    EXPECT_EQ(out.find(" SKIPPING DIRECTORY", out.find(c.skipped) + std::string(c.skipped).size()), std::string::npos);
  }
}

TEST_F(Resolution, FileInTheWorkingDirectoryIsFoundLast) {
  writeLibrary("HERE", test::steel4File(), ".");
  EXPECT_EQ(run([] { MLOPEN(true, "HERE"); }), -1);
  EXPECT_NE(listing().find(" SKIPPING DIRECTORY : ./matlib\n FOUND IN DIRECTORY : .\n"), std::string::npos);
}

}  // namespace
}  // namespace kovran
