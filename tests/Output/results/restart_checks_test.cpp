#include "Output/results/restart_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "Model/element_group.h"
#include "datamanagement/array_store.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/named_variable.h"
#include "datamanagement/typed_pools.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/reibung.h"
#include "datamanagement/variables/setinfo.h"
#include "datamanagement/variables/stoffgb.h"
#include "Driver/assembly/element_framework.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"

using namespace kovran;
using namespace kovran::var;

namespace {

void zero(int32_t field) {
  const FieldView<int32_t> v = intField(field);
  std::fill(v.span().begin(), v.span().end(), 0);
}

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
    NAKSET = 1;
    NAKKN = 8;
    NAKEL = 1;
    NSYSFR = 24;
    RDAFL(0, rfld::NodeCoords, 8, 3);
    IDAFL(0, ifld::ElemNodes, 1, 20);
    RDAFL(0, rfld::DofTotalDisp, 24, 1);
    RDAFL(0, rfld::LinePointCoords, 2, 3);
    IDAFL(0, ifld::LineSegNodes, 1, 2);
    IDAFL(0, ifld::NodeI5, 8, 1);
    zero(ifld::ElemNodes);
    for (int32_t& d : intField(ifld::NodeI5).span()) d = 3;
    ELTABI();  // the element types' tables
    ElementGroup(1).set(GroupInfo::Type, IHEXA1.get());
    MXELFR = 24;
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
      {NAKSI, 2147483647, "NAKSI = 2147483647 outside 0 .. rows of LinePointCoords = 2"},
      {NAKSI, -1, "NAKSI = -1 outside 0 .. rows of LinePointCoords = 2"},
      {NASIL, 2, "NASIL = 2 outside 0 .. rows of LineSegNodes = 1"},
      {NSTAEL, 65536, "NSTAEL = 65536 outside 0 .. rows of StabElemNodes = 1"},
      {NVERBE, -1, "NVERBE = -1 outside 0 .. rows of FieldI112 = 1"},
      {NVERKO, 2147483647, "NVERKO = 2147483647 outside 0 .. rows of LinkNodes = 1"},
      // Set counts, switches and counters.
      {NAKSET, 0, "NAKSET = 0 outside 1 .. MAXSET = 150"},
      {NAKSET, 65536, "NAKSET = 65536 outside 1 .. MAXSET = 150"},
      {NASSET, -1, "NASSET = -1 outside 0 .. the tools of this program = 150"},
      {NASISE, 151, "NASISE = 151 outside 0 .. rows of TOPSIK = 150"},
      {SYMFLA, 3, "SYMFLA = 3 outside 0 .. its largest value = 2"},
      {REITYP, 2, "REITYP = 2 outside 0 .. its largest value = 1"},
      {SPFLAG, -1, "SPFLAG = -1 outside 0 .. its largest value = 1"},
      {IABKR1, 0, "IABKR1 = 0 outside 1 .. its largest value = 2"},
      {ITVERF, 3, "ITVERF = 3 outside 0 .. its largest value = 2"},
      {LSTSOL, 2, "LSTSOL = 2 outside 0 .. its largest value = 1"},
      {AKBLO, 2147483647, "AKBLO = 2147483647 outside 0 .. the counter's room = 1073741824"},
      {ITEISS, 2147483647, "ITEISS = 2147483647 outside 0 .. the counter's room = 1073741824"},
      {ITEIKS, -1, "ITEIKS = -1 outside 0 .. the counter's room = 1073741824"},
      {IHEXA1, 7, "IHEXA1 = 7, this program has 6"},
  };
  for (const Case& c : cases) {
    const int32_t was = c.variable.get();
    c.variable.set(c.value);
    EXPECT_EQ(loadedPointFault(5), c.fault) << c.fault;
    c.variable.set(was);
  }
  EXPECT_EQ(loadedPointFault(5), "");
}

// A real variable that is not a finite number, whichever block holds it, and a machine
// number that is not the program's.
TEST_F(RestartChecks, ARealVariableThatIsNotAFiniteNumberOrAMachineNumberNotOursIsNamed) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    RealVar variable;
    double value;
    const char* fault;
  };
  const std::vector<Case> cases = {
      {DZEIT, std::nan(""), "INCITER:DZEIT = nan, not a finite number"},
      {ZAHLMX, inf, "MACHZAHL:ZAHLMX = inf, not a finite number"},
      {DIST, -inf, "KONTAKT:DIST = -inf, not a finite number"},
      {PI, 0.0, "MACHZAHL:PI = 0, this program has 3.141592653589793"},
      {EPS3, 1e300, "MACHZAHL:EPS3 = 1e+300, this program has 0.001"},
      {ZAHLMX, -1.0, "MACHZAHL:ZAHLMX = -1, this program has 1e+308"},
  };
  for (const Case& c : cases) {
    const double was = c.variable.get();
    c.variable.set(c.value);
    EXPECT_EQ(loadedPointFault(5), c.fault) << c.fault;
    c.variable.set(was);
  }
  // The largest finite values pass where an input sets them.
  DZEIT = std::numeric_limits<double>::max();
  DIST = -std::numeric_limits<double>::max();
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

// An element on a node the point does not have, a group of elements it does not have, a
// place the group uses without a node or on a node without the place's unknowns, an
// element order beyond the elements.
TEST_F(RestartChecks, AnElementOffTheNodesOrAGroupOffTheElementsIsNamed) {
  // The nodes of the element: 1..NAKKN, 0 for an unused place.
  for (const int32_t node : {9, -1}) {
    intField(ifld::ElemNodes)(1, 4) = node;
    EXPECT_EQ(loadedPointFault(5), "ElemNodes(1, 4) = " + std::to_string(node) + ", not a node");
  }
  intField(ifld::ElemNodes)(1, 4) = 8;
  NAKKN = 0;
  EXPECT_EQ(loadedPointFault(5), "ElemNodes(1, 4) = 8, not a node");
  NAKKN = 8;
  EXPECT_EQ(loadedPointFault(5), "");
  // The element group's elements among the NAKEL elements.
  const ElementGroup g(1);
  g.set(GroupCol::FirstElement, 1);
  g.set(GroupCol::ElementCount, 1);
  EXPECT_EQ(loadedPointFault(5), "");
  for (const auto& [first, count] : {std::pair{1, 2}, std::pair{0, 1}, std::pair{1, -1}}) {
    g.set(GroupCol::FirstElement, first);
    g.set(GroupCol::ElementCount, count);
    EXPECT_EQ(loadedPointFault(5), "element group 1 of " + std::to_string(count) + " elements from " +
                                       std::to_string(first) + ", outside NAKEL = 1");
  }
  // The element's node with fewer unknowns than its place has, or a count of fewer nodes.
  g.set(GroupCol::FirstElement, 1);
  g.set(GroupCol::ElementCount, 1);
  g.set(GroupCol::Nodes, 8);
  EXPECT_EQ(loadedPointFault(5), "ElemNodes(1, 1) = 0, a place element group 1 uses");
  for (int32_t k = 1; k <= 8; ++k) intField(ifld::ElemNodes)(1, k) = k;
  EXPECT_EQ(loadedPointFault(5), "");
  intField(ifld::NodeI5)(8) = 0;
  EXPECT_EQ(loadedPointFault(5), "NodeI5(8) = 0, element 1 has 3 unknowns there");
  IDAFL(0, ifld::NodeI5, 7, 1);
  EXPECT_EQ(loadedPointFault(5), "NodeI5 of 7 values, read as 8");
  IDAFL(0, ifld::NodeI5, 8, 1);
  for (int32_t& d : intField(ifld::NodeI5).span()) d = 3;
  EXPECT_EQ(loadedPointFault(5), "");
  // The group's type and the unknowns the assembly scatters by.
  const arrays::IntArray nkndof{arrays::arrayAt("ELEMTYP:NKNDOF")};
  nkndof(1, 6) = 3075;
  EXPECT_EQ(loadedPointFault(5), "NKNDOF(1, 6) = 3075, this program has 3");
  nkndof(1, 6) = 3;
  MXELFR = 23;
  EXPECT_EQ(loadedPointFault(5), "element group 1 with 24 unknowns an element, beyond MXELFR = 23");
  MXELFR = 24;
  g.set(GroupCol::Nodes, 21);
  EXPECT_EQ(loadedPointFault(5), "element group 1 with 21 nodes, beyond MXKNEL = 20");
  g.set(GroupCol::Nodes, 8);
  g.set(GroupInfo::Type, 0);
  EXPECT_EQ(loadedPointFault(5), "element group 1 of type 0, not an element type of this program");
  g.set(GroupInfo::Type, 6);
  EXPECT_EQ(loadedPointFault(5), "");
  // The element orders of the result geometry.
  IDAFL(0, ifld::TrimI105, 1, 2);
  intField(ifld::TrimI105)(1, 1) = 1;
  intField(ifld::TrimI105)(1, 2) = 1;
  EXPECT_EQ(loadedPointFault(5), "");
  intField(ifld::TrimI105)(1, 2) = 0;
  EXPECT_EQ(loadedPointFault(5), "TrimI105(1, 2) = 0, not an element");
}

// Rigid tools: two triangles of tool 1 on four points, the surface of two nodes, node 3
// held on patch 2 and kept from tool 1.
void rigidTools() {
  MOOKO = 1;
  MKDEF = 0;
  NASSET = 1;
  NAPAT = 2;
  NAPNT = 4;
  NAOKN = 2;
  NCONTP = -1;
  IDAFL(0, ifld::ToolFacetNodes, 2, 3);
  RDAFL(0, rfld::ToolPointCoords, 4, 3);
  RDAFL(0, rfld::FieldR62, 8, 1);
  IDAFL(0, ifld::PatchI67, 2, 1);
  IDAFL(0, ifld::FieldI64, 4, 1);
  IDAFL(0, ifld::NodeContactFaces, 8, 2);
  for (int32_t f : {ifld::PatchI67, ifld::FieldI64, ifld::NodeContactFaces}) zero(f);
  const FieldView<int32_t> facets = intField(ifld::ToolFacetNodes);
  const int32_t corners[2][3] = {{1, 2, 3}, {2, 4, 3}};
  for (int32_t p = 1; p <= 2; ++p)
    for (int32_t k = 1; k <= 3; ++k) facets(p, k) = corners[p - 1][k - 1];
  intField(ifld::PatchI67)(1) = intField(ifld::PatchI67)(2) = 1;
  intField(ifld::FieldI64)(1) = 3;
  intField(ifld::FieldI64)(2) = 4;
  intField(ifld::NodeContactFaces)(3, 1) = 2;
  // Node 3 kept from tool 1: its exclusions FieldI63(1 .. 1).
  IDAFL(0, ifld::NodeNumMapB, 8, 1);
  IDAFL(0, ifld::FieldI62, 9, 1);
  IDAFL(0, ifld::FieldI63, 2, 1);
  for (int32_t n = 1; n <= 8; ++n) intField(ifld::NodeNumMapB)(n) = n;
  for (int32_t k = 1; k <= 9; ++k) intField(ifld::FieldI62)(k) = k <= 3 ? 1 : 2;
  intField(ifld::FieldI63)(1) = 1;
  intField(ifld::FieldI63)(2) = 0;
}

// Each number the contact search follows outside what it numbers, and smoothed contact
// without its fields.
TEST_F(RestartChecks, AToolStateThatNumbersBeyondItsToolsIsNamed) {
  rigidTools();
  EXPECT_EQ(loadedPointFault(5), "");
  struct Case {
    std::function<void()> damage;
    std::string fault;
  };
  const std::vector<Case> cases = {
      {[] { NAPAT = 3; }, "NAPAT = 3 outside 0 .. rows of ToolFacetNodes = 2"},
      {[] { NAPNT = 5; }, "NAPNT = 5 outside 0 .. rows of ToolPointCoords = 4"},
      {[] { NAOKN = 5; }, "NAOKN = 5 outside 0 .. rows of FieldI64 = 4"},
      {[] { NASSET = 151; }, "NASSET = 151 outside 0 .. the tools of this program = 150"},
      {[] { NCONTP = -2; }, "NCONTP = -2 outside -1 .. the largest integer = 2147483647"},
      {[] { NCONTP = 65536; }, "NCONTP = 65536 without the smoothing fields of the tool patches"},
      {[] { NCONTP = 0; }, "NCONTP = 0 without the smoothing fields of the tool patches"},
      {[] { RDAFL(0, rfld::FieldR62, 7, 1); }, "4 NAPAT = 8 outside 0 .. rows of FieldR62 = 7"},
      {[] { intField(ifld::PatchI67)(2) = 2; }, "PatchI67(2, 1) = 2, not a tool"},
      {[] { intField(ifld::ToolFacetNodes)(2, 2) = 5; }, "ToolFacetNodes(2, 2) = 5, not a point of the tools"},
      {[] { intField(ifld::ToolFacetNodes)(1, 3) = 0; }, "ToolFacetNodes(1, 3) = 0, not a point of the tools"},
      {[] { IDAFL(0, ifld::ToolFacetNodes, 2, 2); }, "ToolFacetNodes of 2 x 2, read as 2 x 3"},
      {[] { intField(ifld::FieldI64)(2) = 9; }, "FieldI64(2, 1) = 9, not a node"},
      {[] { intField(ifld::NodeContactFaces)(8, 2) = 3; }, "NodeContactFaces(8, 2) = 3, not a patch"},
      {[] { IDAFL(0, ifld::NodeContactFaces, 7, 2); }, "NodeContactFaces of 7 x 2, read as 8 x 2"},
      {[] { intField(ifld::NodeNumMapB)(5) = 9; }, "NodeNumMapB(5, 1) = 9, not a node"},
      {[] { IDAFL(0, ifld::NodeNumMapB, 7, 1); }, "NodeNumMapB of 7 x 1, read as 8 x 1"},
      {[] { intField(ifld::FieldI62)(4) = 4; }, "FieldI62(4, 1) = 4, not a place of FieldI63"},
      {[] { intField(ifld::FieldI62)(9) = -2147483647 - 1; }, "FieldI62(9, 1) = -2147483648, not a place of FieldI63"},
  };
  for (const Case& c : cases) {
    SetUp();
    rigidTools();
    c.damage();
    EXPECT_EQ(loadedPointFault(5), c.fault) << c.fault;
  }
}

}  // namespace
