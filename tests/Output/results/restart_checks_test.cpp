#include "Output/results/restart_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "datamanagement/array_store.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/named_variable.h"
#include "datamanagement/typed_pools.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"

using namespace kovran;
using namespace kovran::var;

namespace {

class RestartChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup setup;
    setup.arrayBlocks = true;
    startupDataBase(setup);
    test::freshDataFields(20000);
    INKI = 5;
    MINITE = 1;
    MAXITE = 20;
    NAKBLK = 1;
    NAKKN = 8;
    NAKEL = 1;
    NSYSFR = 24;
    RDAFL(0, rfld::NodeCoords, 8, 3);
    IDAFL(0, ifld::ElemNodes, 1, 20);
    RDAFL(0, rfld::DofTotalDisp, 24, 1);
  }
};

TEST_F(RestartChecks, APointOfThisProgramPasses) { EXPECT_EQ(loadedPointFault(5), ""); }

// One size at a time: what the check says.
TEST_F(RestartChecks, EachSizeTheProgramCannotTakeIsNamed) {
  struct Case {
    IntVar variable;
    int32_t value;
    const char* fault;
  };
  const std::vector<Case> cases = {
      {MXKNEL, -1, "MXKNEL = -1, this program has 20"},
      {MXKOEL, 65536, "MXKOEL = 65536, this program has 60"},
      {MXELTY, 65536, "MXELTY = 65536, this program has 50"},
      {MAXBLK, 7, "MAXBLK = 7, this program has 100"},
      {INKI, 65536, "INKI = 65536, the point's increment is 5"},
      {NAKBLK, 101, "NAKBLK = 101 outside 0 .. MAXBLK = 100"},
      {NAKBLK, -1, "NAKBLK = -1 outside 0 .. MAXBLK = 100"},
      {MINITE, 65536, "MINITE = 65536 outside 0 .. MAXITE = 20"},
      {NAKKN, 9, "NAKKN = 9 outside 0 .. rows of NodeCoords = 8"},
      {NAKEL, -1, "NAKEL = -1 outside 0 .. rows of ElemNodes = 1"},
      {NSYSFR, 2147483647, "NSYSFR = 2147483647 outside 0 .. rows of DofTotalDisp = 24"},
  };
  for (const Case& c : cases) {
    const int32_t was = c.variable.get();
    c.variable.set(c.value);
    EXPECT_EQ(loadedPointFault(5), c.fault) << c.fault;
    c.variable.set(was);
  }
  EXPECT_EQ(loadedPointFault(5), "");
}

// A damaged field start: outside its pool, or a real field off the two-word boundary
// (its values would be read across the halves of two values).
TEST_F(RestartChecks, AFieldOutsideItsPoolOrOffTheRealBoundaryIsNamed) {
  struct Case {
    FieldFamily family;
    int32_t field;
    int64_t start;
    std::string fault;
  };
  const int64_t coords = fieldStart(FieldFamily::Real, rfld::NodeCoords);
  const int64_t real = Pools::length(PoolKind::R), integer = Pools::length(PoolKind::I);
  const std::string c = "real field " + std::to_string(rfld::NodeCoords);
  const std::string e = "integer field " + std::to_string(ifld::ElemNodes);
  const std::vector<Case> cases = {
      {FieldFamily::Real, rfld::NodeCoords, coords + 1,
       c + " at word " + std::to_string(coords + 1) + ", not on a real's boundary"},
      {FieldFamily::Real, rfld::NodeCoords, real - 46,
       c + " at word " + std::to_string(real - 46) + " with 48 words, outside its pool of " + std::to_string(real)},
      {FieldFamily::Real, rfld::NodeCoords, 0, c + " at word 0 with 48 words, outside its pool of " + std::to_string(real)},
      {FieldFamily::Integer, ifld::ElemNodes, integer,
       e + " at word " + std::to_string(integer) + " with 20 words, outside its pool of " + std::to_string(integer)},
  };
  for (const Case& k : cases) {
    word_t& start = fieldStart(k.family, k.field);
    const word_t was = start;
    start = word_t(k.start);
    EXPECT_EQ(loadedPointFault(5), k.fault) << k.fault;
    start = was;
  }
  // The last place of the 8 x 3 reals in the pool (whole thousands of words).
  ASSERT_EQ(real % 2, 0);
  fieldStart(FieldFamily::Real, rfld::NodeCoords) = word_t(real - 47);
  EXPECT_EQ(loadedPointFault(5), "");
  fieldStart(FieldFamily::Real, rfld::NodeCoords) = word_t(coords);
  EXPECT_EQ(loadedPointFault(5), "");
}

// A damaged pool entry of a field: its size or address moved (the end marks no longer
// frame it), or its words beyond the pool's used words. A definition would move and
// clear the words by the entry.
TEST_F(RestartChecks, AFieldWhosePoolEntryLostItsFrameIsNamed) {
  const FieldEntry coords = fieldEntry(FieldFamily::Real, rfld::NodeCoords);
  const std::string c = "real field " + std::to_string(rfld::NodeCoords);
  StoreRef s = Pools::store(PoolKind::R);
  struct Case {
    int word;
    int64_t value;
  };
  const std::vector<Case> cases = {
      {ent::SIZE, -114657}, {ent::SIZE, 20}, {ent::ADDRESS, 1073741823}, {ent::ADDRESS, 0}, {ent::ADDRESS, 2}};
  for (const Case& k : cases) {
    word_t& w = s.e(coords.entry, k.word);
    const word_t was = w;
    w = word_t(k.value);
    EXPECT_EQ(loadedPointFault(5), c + " without the end marks of its pool entry") << k.word << " " << k.value;
    w = was;
  }
  EXPECT_EQ(loadedPointFault(5), "");
  const word_t next = s.c(hdr::NEXT);
  const int64_t last = coords.address + s.e(coords.entry, ent::SIZE) + 1;
  s.c(hdr::NEXT) = word_t(last);
  const std::string fault = loadedPointFault(5);
  EXPECT_NE(fault.find(" up to word " + std::to_string(last) + ", beyond the used words of its pool (" +
                       std::to_string(last - 1) + ")"),
            std::string::npos)
      << fault;
  s.c(hdr::NEXT) = next;
  EXPECT_EQ(loadedPointFault(5), "");
}

}  // namespace
