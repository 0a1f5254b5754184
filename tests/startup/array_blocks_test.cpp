#include "startup/array_blocks.h"

#include <gtest/gtest.h>

#include <string>

#include "datamanagement/array_store.h"
#include "startup/variable_blocks.h"

using namespace kovran;

namespace {
class ArrayBlocks : public ::testing::Test {
 protected:
  void SetUp() override {
    startupDataBase();
    JOBBLK("job1", "out/job1", "rest1", "/mat");
    ARRBLK();
  }
  StoreRef s = dmsStore();
};

static_assert(arrays::arrayAt("JOBINFO:JOBNAM").first == 72267);
static_assert(arrays::arrayAt("CPUTIME:CTIMES").first == 269511);
}  // namespace

TEST_F(ArrayBlocks, StoreEndsAtItsFixedWords) {
  // CPUTIME ended the store at 269593 (directory 271641, 220 entries); block ZUSTAND
  // with BLKRIC and CARDIR follows it.
  EXPECT_EQ(s.c(hdr::NEXT), 269613);
  EXPECT_EQ(s.c(hdr::IDIR), 271611);
  EXPECT_EQ(s.c(hdr::NENTRY), 223);
  EXPECT_EQ(s.c(hdr::IBLOPN), 0);
}

TEST_F(ArrayBlocks, FirstDataWordsOfTheTable) {
  // Positions as the file format fixes them.
  const struct {
    const char* path;
    int64_t first;
  } pinned[] = {
      {"JOBINFO:JOBNAM", 72267}, {"JOBINFO:JOBTIT", 76397}, {"DAFELD:IDATLK", 76421},
      {"DAFELD:IDATIA", 77061},  {"DAFELD:IDATRA", 77937},  {"DAFELD:IDATDS", 78621},
      {"INCITER:FHAUPT", 79179}, {"SETINFO:SETNAM", 79189}, {"SETINFO:DEFAXI", 96557},
      {"ELEMTYP:TYPSTD", 101353}, {"ELEMTYP:SHAPE", 112869}, {"ELEMTYP:TYPMAT", 120229},
      {"STOFFGB:MBAN03", 122383}, {"REIBUNG:VKON", 123493}, {"KONTAKT:IKON", 124775},
      {"KONTAKT:ICON", 134379},  {"KONTAKT:KONTAB", 134447}, {"WERKZEUG:TSTAR", 156951},
      {"WERKZEUG:FSLAVE", 175951}, {"RIGTRAN:RIGVE2", 176909}, {"BIEGOPT:EDSM", 177835},
      {"BIEGOPT:ADSEMC", 179351}, {"REZONING:RELIST", 179361}, {"PROJLINE:SIKDIR", 185567},
      {"BESCHNIT:NDIR2", 188767}, {"DATPOST:VARNAM", 188845}, {"DATPOST:NLTYP", 192113},
      {"DATPOST:VARVAL", 264273}, {"OPTMNOD:STNUM", 264477}, {"MATLIB:MATNAM", 264581},
      {"MATLIB:KEYWRD", 268707}, {"CPUTIME:CTIMES", 269511},
      // The block added last: every array above stays where it was.
      {"ZUSTAND:BLKRIC", 269595}, {"ZUSTAND:CARDIR", 269605},
  };
  for (const auto& p : pinned) {
    std::string path = p.path;
    size_t colon = path.find(':');
    EXPECT_EQ(AMPEEK(path.substr(0, colon), path.substr(colon + 1)), p.first) << p.path;
    EXPECT_EQ(arrays::arrayPos(p.path).first, p.first) << p.path;
  }
}

TEST_F(ArrayBlocks, EveryArrayWhereTheTablesPutIt) {
  int count = 0;
  for (const auto& b : arrays::kArrayBlocks) {
    int64_t blk = AMBLKF(b.name);
    ASSERT_NE(blk, 0) << b.name;
    EXPECT_EQ(s.e(blk, ent::SIZE), int(b.arrays.size())) << b.name;
    for (const auto& a : b.arrays) {
      std::string path = std::string(b.name) + ":" + std::string(a.name);
      arrays::ArrayPos pos = arrays::arrayPos(path);
      int64_t e = AMINBL(a.name, blk);
      ASSERT_NE(e, 0) << path;
      EXPECT_EQ(s.e(e, ent::ADDRESS), pos.first) << path;
      EXPECT_EQ(s.e(e, ent::ROWS), pos.rows) << path;
      EXPECT_EQ(s.e(e, ent::COLUMNS), pos.cols) << path;
      ++count;
    }
  }
  EXPECT_EQ(count, 204);
  // Dimensions that come from named variables and from header word 58.
  EXPECT_EQ(arrays::arrayPos("ELEMTYP:TYPSTD").rows, 500);
  EXPECT_EQ(arrays::arrayPos("MATLIB:KEYWRD").cols, 40);
  EXPECT_EQ(arrays::arrayPos("ELEMTYP:SHAPE").cols, 44);
  EXPECT_EQ(arrays::arrayPos("KONTAKT:IKON").cols, 64);
  EXPECT_EQ(arrays::arrayPos("BIEGOPT:EDSEMC").cols, 49);
}

TEST_F(ArrayBlocks, JobinfoHoldsNamesVersionAndDate) {
  EXPECT_EQ(Dms::chars(72267, 4096), "job1" + std::string(4092, ' '));
  EXPECT_EQ(Dms::chars(73295, 8), "out/job1");
  EXPECT_EQ(Dms::chars(74323, 6), "rest1 ");
  EXPECT_EQ(Dms::chars(75351, 5), "/mat ");
  EXPECT_EQ(Dms::chars(76379, 16), "KOVRAN 1.0.3    ");
  std::string date = Dms::chars(76387, 24);
  EXPECT_EQ(date.substr(2, 1), ".");
  EXPECT_EQ(Dms::chars(76397, 80), std::string(80, ' '));
}

TEST_F(ArrayBlocks, ClearedArraysStartBlankOrZero) {
  // MATNAM is defined with clearing: blanks; MDIR zeros.
  EXPECT_EQ(Dms::chars(arrays::arrayPos("MATLIB:MATNAM").first, 80), std::string(80, ' '));
  EXPECT_EQ(Dms::word(arrays::arrayPos("MATLIB:MDIR").first), 0);
}
