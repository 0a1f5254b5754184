// Nodal frames: forward and transposed transformations (flags, in place, input table),
// nodal normals and their angles, links sharing normals and contact data.
#include "Driver/equations/nodal_frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "startup/variable_blocks.h"
#include "support/data_base.h"

using namespace kovran;

namespace {

struct NodalFrames : ::testing::Test {
  void SetUp() override {
    startupDataBase();
    test::freshDataFields(200'000);
  }
};

// Three nodes of 3, 4 and 3 unknowns; frames column-major with 3 rows.
struct Three {
  std::vector<int32_t> start{0, 3, 7};
  std::vector<double> frames = std::vector<double>(27, 0.0);
  void set(int32_t node, const double m[9]) {
    for (int c = 0; c < 9; ++c) frames[c * 3 + node - 1] = m[c];
  }
};

const double kRot[9] = {0.0, 1.0, 0.0, -0.6, 0.0, 0.8, 0.8, 0.0, 0.6};  // rows: local axes

TEST_F(NodalFrames, ForwardThenTransposedReturnsTheVectorAndFlagsSelectNodes) {
  vars::intVar("NAKKN").set(3);
  Three t;
  for (int32_t n = 1; n <= 3; ++n) t.set(n, kRot);
  const std::vector<int32_t> flags{1, 0, 2};
  const std::vector<double> v{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0};
  std::vector<double> loc(10, -1.0), back(10, -1.0);
  KTRAF1(t.frames.data(), 3, flags.data(), t.start.data(), v.data(), loc.data());
  // Node 1 (flag 1): M v; node 2 (flag 0): copied; node 3 (flag 2): forward applies.
  EXPECT_DOUBLE_EQ(loc[0], 2.0);
  EXPECT_DOUBLE_EQ(loc[1], -0.6 * 1.0 + 0.8 * 3.0);
  EXPECT_DOUBLE_EQ(loc[2], 0.8 * 1.0 + 0.6 * 3.0);
  EXPECT_EQ((std::vector<double>(loc.begin() + 3, loc.begin() + 6)), (std::vector<double>{4.0, 5.0, 6.0}));
  EXPECT_EQ(loc[6], -1.0);  // the fourth unknown of node 2 is not a translation
  EXPECT_DOUBLE_EQ(loc[7], 9.0);
  KTRAT1(t.frames.data(), 3, flags.data(), t.start.data(), loc.data(), back.data());
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], v[k], 1e-15);
  // Flag 2 is transformed forward only: the transposed form copies.
  EXPECT_DOUBLE_EQ(back[7], loc[7]);

  std::vector<double> w = v;
  KTRAF2(t.frames.data(), 3, flags.data(), t.start.data(), w.data());
  for (int k : {0, 1, 2, 7, 8, 9}) EXPECT_DOUBLE_EQ(w[k], loc[k]);
  EXPECT_EQ(w[3], 4.0);
  const std::vector<int32_t> ones{1, 0, 1};
  KTRAT2(t.frames.data(), 3, ones.data(), t.start.data(), w.data());
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(w[k], v[k], 1e-15) << k;
}

TEST_F(NodalFrames, InputTransformationsByNumber) {
  vars::intVar("NAKKN").set(3);
  Three t;
  std::vector<double> table(18, 0.0);  // 2 transformations
  for (int c = 0; c < 9; ++c) table[c * 2 + 1] = kRot[c];
  const std::vector<int32_t> number{2, 0, 2};
  std::vector<double> v{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0}, w = v;
  KTRAF3(table.data(), 2, number.data(), t.start.data(), w.data());
  EXPECT_DOUBLE_EQ(w[0], 2.0);
  EXPECT_EQ(w[3], 4.0);
  KTRAT3(table.data(), 2, number.data(), t.start.data(), w.data());
  for (size_t k = 0; k < v.size(); ++k) EXPECT_NEAR(w[k], v[k], 1e-14);
}

// A flat 2 x 1 sheet of quadrilaterals in z = 0 (nodes 1-6), one element reversed.
struct Sheet {
  std::vector<double> coords;  // 6 x 3 column-major
  std::vector<int32_t> elem;   // 2 x 4 column-major
  std::vector<int32_t> start{0, 3, 6, 9, 12, 15};
  std::vector<double> zero = std::vector<double>(18, 0.0);
  std::vector<double> angles = std::vector<double>(12, 7.0);
  std::vector<double> normals = std::vector<double>(18, 0.0);
  Sheet() {
    const double xy[6][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    coords.assign(18, 0.0);
    for (int i = 0; i < 6; ++i) {
      coords[i] = xy[i][0];
      coords[6 + i] = xy[i][1];
    }
    const int32_t rows[2][4] = {{1, 2, 5, 4}, {3, 2, 5, 6}};  // the second runs the other way
    elem.assign(8, 0);
    for (int e = 0; e < 2; ++e)
      for (int c = 0; c < 4; ++c) elem[c * 2 + e] = rows[e][c];
  }
  void run(int32_t nakkn = 6, const int32_t* order = nullptr) {
    KNONOR(coords.data(), 6, elem.data(), 2, start.data(), zero.data(), zero.data(), nullptr, angles.data(),
           6, normals.data(), 6, nakkn, order);
  }
  void swapElements() {
    for (int c = 0; c < 4; ++c) std::swap(elem[c * 2], elem[c * 2 + 1]);
  }
};

// The first element a node meets sets its side, so the order of the elements counts: with
// the order of input given, elements stored in another order (the element sort of the
// parallel assembly) give the same normals and angles bit for bit.
TEST_F(NodalFrames, NormalsFollowTheOrderOfInputNotOfStorage) {
  vars::intVar("NAKEL").set(2);
  Sheet input;
  input.run();
  Sheet stored;
  stored.swapElements();
  const int32_t order[2] = {2, 1};  // input position 1 is stored as element 2
  stored.run(6, order);
  EXPECT_EQ(stored.normals, input.normals);
  EXPECT_EQ(stored.angles, input.angles);
  Sheet unordered;
  unordered.swapElements();
  unordered.run();
  EXPECT_EQ(unordered.normals[12 + 1], -1.0);  // shared node 2 now takes the -z side
  EXPECT_EQ(input.normals[12 + 1], 1.0);
}

TEST_F(NodalFrames, NormalsOfAFlatSheetAndTheirAngles) {
  vars::intVar("NAKEL").set(2);
  Sheet s;
  s.run();
  const double pi = vars::realVar("MACHZAHL:PI").get();
  // Element 1 faces +z, element 2 -z. The shared nodes 2 and 5 see opposite element
  // normals: the second is subtracted and they keep +z; node 3 only sees -z. Only the
  // first three nodes of an element take part: nodes 4 and 6 keep their angles.
  const double nz[6] = {1, 1, -1, 0, 1, 0};
  for (int i = 0; i < 6; ++i) {
    if (nz[i] == 0) {
      EXPECT_EQ(s.angles[i], 7.0);
      continue;
    }
    EXPECT_NEAR(s.normals[12 + i], nz[i], 1e-15) << i;
    EXPECT_NEAR(std::abs(s.angles[i]), nz[i] > 0 ? 0.0 : pi, 1e-15) << i;
    EXPECT_NEAR(s.angles[6 + i], 0.0, 1e-15) << i;
  }
  // A normal within 0.0175 of x: a = 0, b = +-pi/2.
  Sheet t;
  for (int i = 0; i < 6; ++i) {  // the sheet in the plane x = 0
    t.coords[12 + i] = t.coords[6 + i];
    t.coords[6 + i] = t.coords[i];
    t.coords[i] = 0.0;
  }
  vars::intVar("NAKEL").set(1);
  t.run();
  EXPECT_DOUBLE_EQ(t.angles[0], 0.0);
  EXPECT_DOUBLE_EQ(std::abs(t.angles[6]), pi / 2);
}

TEST_F(NodalFrames, DegenerateElementsAndNodesWithoutElementsGiveNoNaN) {
  vars::intVar("NAKEL").set(2);
  Sheet s;
  // Element 2's first three nodes collinear: 3, 2 and a node on their line.
  s.coords[2] = 0.5;
  s.coords[8] = 0.0;
  s.elem[0 * 2 + 1] = 3;
  s.elem[1 * 2 + 1] = 2;
  s.elem[2 * 2 + 1] = 1;  // 3, 2, 1 all on y = 0
  s.angles[5] = 0.25;     // node 6 touches no element with a normal now
  s.angles[11] = -0.5;
  s.run();
  for (double v : s.normals) EXPECT_TRUE(std::isfinite(v));
  for (double v : s.angles) EXPECT_TRUE(std::isfinite(v));
  EXPECT_EQ(s.angles[5], 0.25);  // kept
  EXPECT_EQ(s.angles[11], -0.5);
}

TEST_F(NodalFrames, LinksShareNormalsAndContactData) {
  // Links (1, 2) active, (3, 4) inactive (column 3 not 0).
  const std::vector<int32_t> links{1, 3, 2, 4, 0, 1};
  std::vector<double> n{1.0, 0.0, -1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0};  // 4 x 3
  VERNOR(links.data(), 2, n.data(), 4, 2);
  // n1 = (1,0,0), n2 = (-1,0,0): opposite, so the difference: (1,0,0) for both.
  EXPECT_DOUBLE_EQ(n[0], 1.0);
  EXPECT_DOUBLE_EQ(n[1], 1.0);
  EXPECT_DOUBLE_EQ(n[2], -1.0);  // inactive link untouched

  struct C {
    int32_t memtyp;
    std::vector<int32_t> faces, expected;
  };
  const C cases[] = {
      {1, {0, 5, 0, 0, 0, 6, 0, 0}, {5, 5, 0, 0, 6, 6, 0, 0}},  // a takes b's patches
      {0, {0, 5, 0, 0, 0, 6, 0, 0}, {0, 5, 0, 0, 0, 6, 0, 0}},  // both needed: unchanged
      {0, {7, 5, 0, 0, 8, 6, 0, 0}, {5, 5, 0, 0, 6, 6, 0, 0}},
      {3, {7, 5, 0, 0, 8, 6, 0, 0}, {7, 5, 0, 0, 8, 6, 0, 0}},
  };
  for (const C& c : cases) {
    startupDataBase();
    vars::intVar("MEMTYP").set(c.memtyp);
    std::vector<int32_t> f = c.faces;
    VERKRB(links.data(), 2, f.data(), 4, nullptr, nullptr, 2);
    EXPECT_EQ(f, c.expected) << "MEMTYP " << c.memtyp;
  }
}

}  // namespace
