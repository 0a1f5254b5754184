// The element-type rows against the type tables ELTABI builds and the type families.
#include "Model/element_traits.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Driver/assembly/element_framework.h"
#include "ElementLoops/element_dispatch.h"
#include "startup/variable_blocks.h"

namespace kovran {
namespace {

const arrays::IntArray TYPSTD{arrays::arrayAt("ELEMTYP:TYPSTD")};
const arrays::IntArray TYPNOD{arrays::arrayAt("ELEMTYP:TYPNOD")};
const arrays::IntArray NKNDOF{arrays::arrayAt("ELEMTYP:NKNDOF")};

class ElementTraitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    ELTABI();
  }
};

using S = ElementShape;

// The groups of types the program's routines name, one row per type.
TEST_F(ElementTraitsTest, TypeClasses) {
  struct Case {
    const char* name;
    int32_t code;
    bool shell, tri, layeredShell, layered, linear, thickness;
    ElementShape shape;
    MatrixStorage storage;
  };
  constexpr MatrixStorage P = MatrixStorage::Packed, F = MatrixStorage::Full;
  const Case cases[] = {
      {"IQSHL1", 1, true, false, false, true, false, false, S::Hex8, F},
      {"IQUAD2", 2, false, false, false, true, false, false, S::Quad4, P},
      {"ITSHL2", 3, true, true, false, true, false, false, S::Wedge6, P},
      {"ITSHL1", 4, true, true, false, true, false, false, S::Wedge6, P},
      {"IQUAD1", 5, false, false, false, true, false, true, S::Quad4, P},
      {"IHEXA1", 6, false, false, false, true, false, false, S::Hex8, P},
      {"IHEXA2", 7, false, false, false, false, true, false, S::Hex8, P},
      {"ITRIA1", 8, false, false, false, false, false, true, S::Tri3, P},
      {"ITSHL3", 9, true, true, true, true, false, false, S::Wedge6, P},
      {"ITSHL4", 10, true, true, true, true, false, true, S::Tri3, P},
      {"ITSHL5", 11, true, true, true, true, false, true, S::Tri3, P},
      {"ITETA1", 31, false, false, false, false, true, false, S::Tet4, P},
      {"ITETA2", 32, false, false, false, false, false, false, S::Tet4, P},
      {"ITETA3", 33, false, false, false, false, false, false, S::Tet10, P},
      {"IHEXA3", 43, false, false, false, false, true, false, S::Hex20, P},
      {"IHEXA4", 44, false, false, false, false, false, false, S::Hex20, P},
  };
  ASSERT_EQ(elementTypes().size(), std::size(cases));
  for (const Case& c : cases) {
    const ElementTraits& t = elementTraits(c.code);
    EXPECT_EQ(t.name, c.name);
    EXPECT_EQ(t.shell, c.shell) << c.name;
    EXPECT_EQ(t.triangularShell, c.tri) << c.name;
    EXPECT_EQ(t.layeredShell, c.layeredShell) << c.name;
    EXPECT_EQ(t.layered, c.layered) << c.name;
    EXPECT_EQ(t.linear, c.linear) << c.name;
    EXPECT_EQ(t.givenThickness, c.thickness) << c.name;
    EXPECT_EQ(t.shape, c.shape) << c.name;
    EXPECT_EQ(t.storage, c.storage) << c.name;
    EXPECT_EQ(elementTypeIndex(c.name), elementTypeIndex(c.code));
  }
}

// Nodes and unknowns agree with the type table of every admissible pairing.
TEST_F(ElementTraitsTest, NodesAndUnknownsMatchTheTypeTable) {
  for (const ElementTraits& t : elementTypes()) {
    const int32_t code = t.code.get();
    EXPECT_EQ(TYPNOD(code), t.nodes) << t.name;
    int32_t sum = 0;
    for (int32_t j = 1; j <= t.nodes; ++j) {
      EXPECT_EQ(NKNDOF(j, code), t.unknownsAt(j)) << t.name << " node " << j;
      sum += t.unknownsAt(j);
    }
    EXPECT_EQ(t.rotations(), sum > 3 * t.nodes) << t.name;
    int pairings = 0;
    for (int32_t m = 1; m <= 10; ++m) {
      const int64_t row = code + 50 * int64_t(m - 1);
      if (TYPSTD(row, 1) != 1) continue;
      ++pairings;
      EXPECT_EQ(TYPSTD(row, 5), sum) << t.name << " model " << m;
      EXPECT_EQ(TYPSTD(row, 12), t.nodes) << t.name << " model " << m;
    }
    EXPECT_GT(pairings, 0) << t.name;
  }
}

// The rows follow the type-code variables' current values.
TEST_F(ElementTraitsTest, MovedAndUnknownCodes) {
  constexpr IntVar IQUAD1 = vars::intVar("ELEMTYP:IQUAD1");
  IQUAD1 = 12;
  EXPECT_EQ(elementTraits(12).name, "IQUAD1");
  EXPECT_EQ(elementTypeIndex(5), -1);
  for (int32_t code : {0, 5, 50, -1}) {
    const ElementTraits& t = elementTraits(code);
    EXPECT_TRUE(t.name.empty()) << code;
    EXPECT_EQ(t.nodes, 0);
    EXPECT_EQ(t.shape, S::None);
    EXPECT_FALSE(t.shell || t.triangularShell || t.layeredShell || t.layered || t.linear || t.fourthUnknown);
  }
  EXPECT_EQ(elementTypeIndex("IQUAD9"), -1);
}

// The family table has the rows of the element types; shared tables are filled once.
TEST_F(ElementTraitsTest, FamilyRows) {
  for (const char* name : {"IHEXA1", "IHEXA2", "IQSHL1", "IHEXA3", "IHEXA4"}) {
    const ElementFamily* f = elementFamily(elementTypes()[size_t(elementTypeIndex(name))].code.get());
    ASSERT_NE(f, nullptr) << name;
    EXPECT_EQ(f->name, name);
    EXPECT_NE(f->tables, nullptr);
  }
  const auto fills = familyTableFills();
  EXPECT_EQ(fills.size(), 3u);
  EXPECT_EQ(std::set<void (*)()>(fills.begin(), fills.end()).size(), fills.size());
  {
    // A test family keeps the type's tables.
    ScopedElementFamily a("IHEXA1", ElementFamily{.name = "TEST"});
    ScopedElementFamily b("IHEXA2", ElementFamily{.name = "TEST"});
    EXPECT_EQ(familyTableFills(), fills);
  }
}

// Every type's record names its type; the families not in this build (none now) have
// traits and model pairings but no phases.
TEST_F(ElementTraitsTest, RecordsOfBuiltAndNotBuiltFamilies) {
  const std::set<std::string> notBuilt = {};
  ASSERT_EQ(elementFamilies().size(), elementTypes().size());
  std::set<ElementKind> kinds;
  for (const ElementFamily& f : elementFamilies()) {
    EXPECT_NE(f.traits.kind, ElementKind::None) << f.name;
    EXPECT_TRUE(kinds.insert(f.traits.kind).second) << f.name << ": a formulation of its own";
    EXPECT_EQ(f.name, f.traits.name);
    EXPECT_EQ(familyRecord(f.traits.code.get()), &f) << f.name;
    EXPECT_FALSE(f.models.empty()) << f.name;
    EXPECT_EQ(f.built(), notBuilt.count(f.name) == 0) << f.name;
    EXPECT_EQ(elementFamily(f.traits.code.get()) != nullptr, f.built()) << f.name;
  }
}

}  // namespace
}  // namespace kovran
