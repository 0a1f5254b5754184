// Flat projection of the fixed nodes: the signed distance of the current position from
// the plane of the first patch (the second patch in the second pass); frames untouched.
#include "Driver/contact/tool_projection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "Driver/contact/contact_fixture.h"

namespace kovran::test {
namespace {

class FlatProjection : public ContactTest {};

// Three nodes, two patch planes: z = 1 (normal +z) and x = 2 (normal -x).
constexpr int32_t kNodes = 3, kPatches = 2;
struct Input {
  std::vector<double> coords{0.1, 0.2, 0.3, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0};  // by column
  std::vector<int32_t> start{0, 3, 6, 9};
  std::vector<double> incr = std::vector<double>(9, 0.0), r36 = std::vector<double>(9, 0.0);
  std::vector<double> planes{0, -1, 0, 0, 1, 0, 1, -2};  // ld 2: n1 n2 n3 d by column
};

TEST_F(FlatProjection, DistancesOfTheFixedNodesOnly) {
  struct Case {
    std::array<int32_t, 6> faces;  // column 1, then column 2
    bool second;
    bool any;
    std::array<double, 3> gap1, gap2;
  };
  constexpr double u = -7.0;  // not written
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0}, true, false, {u, u, u}, {u, u, u}},
      {{1, 0, 2, 0, 0, 0}, false, true, {3.25, u, 1.7}, {u, u, u}},
      {{1, 2, 0, 2, 1, 0}, true, true, {3.25, 1.675, u}, {1.9, 4.5, u}},
      {{0, 0, 0, 2, 0, 0}, true, false, {u, u, u}, {1.9, u, u}},
  };
  for (const Case& c : cases) {
    Input in;
    in.r36[2] = 0.25;   // node 1, z
    in.incr[5] = 0.5;   // node 2, z
    in.incr[3] = 0.125; // node 2, x
    std::vector<double> gap1(kNodes, u), gap2(kNodes, u), frames(9 * kNodes, 0.75);
    bool any = !c.any;
    KNPROJ(in.coords.data(), kNodes, in.start.data(), in.incr.data(), in.r36.data(), in.planes.data(), kPatches,
           c.faces.data(), kNodes, gap1.data(), kNodes, any, gap2.data(), c.second, frames.data(), kNodes, true);
    EXPECT_EQ(any, c.any);
    for (int32_t w = 0; w < kNodes; ++w) {
      EXPECT_DOUBLE_EQ(gap1[size_t(w)], c.gap1[size_t(w)]) << w;
      EXPECT_DOUBLE_EQ(gap2[size_t(w)], c.gap2[size_t(w)]) << w;
    }
    EXPECT_EQ(frames, std::vector<double>(9 * kNodes, 0.75));
  }
}

TEST_F(FlatProjection, SmoothedContactWithoutTheSmoothingFieldsStops) {
  MessageFile msg;
  vars::intVar("KONTAKT:NCONTP").set(1);
  Input in;
  const std::array<int32_t, 6> faces{1, 0, 0, 0, 0, 0};
  std::vector<double> gap(kNodes), frames(9 * kNodes);
  bool any = false;
  EXPECT_EQ(stopStatusOf([&] {
              KNPROJ(in.coords.data(), kNodes, in.start.data(), in.incr.data(), in.r36.data(), in.planes.data(),
                     kPatches, faces.data(), kNodes, gap.data(), kNodes, any, gap.data(), false, frames.data(),
                     kNodes, false);
            }),
            6);
  EXPECT_NE(msg.text().find("KNPROJ"), std::string::npos);
}

// Smoothed contact over the unit plate at z = 0: the distance from the smoothed patch
// and its frame; a node off its patch's flat triangle keeps the plane distance and an
// all-zero frame.
TEST_F(FlatProjection, SmoothedContactProjectsOntoTheSmoothedPatch) {
  vars::intVar("KONTAKT:NCONTP").set(2);
  toolSet({plate("PLATE")});
  straightSmoothing(0.0);
  const std::vector<double> coords{0.7, 0.2, 0.3, 0.2, 0.7, 0.6, 0.3, -0.2, 0.4};  // by column
  const std::vector<int32_t> start{0, 3, 6, 9}, faces{1, 2, 1, 0, 0, 0};
  const std::vector<double> zero(9, 0.0);
  const FieldView<double> planes = realField(rfld::FieldR62);
  for (const bool wantFrames : {false, true}) {
    std::vector<double> gap1(kNodes, -7.0), gap2(kNodes, -7.0), frames(9 * kNodes, 0.75);
    bool any = false;
    KNPROJ(coords.data(), kNodes, start.data(), zero.data(), zero.data(), planes.span().data(), planes.rows(),
           faces.data(), kNodes, gap1.data(), kNodes, any, gap2.data(), false, frames.data(), kNodes, wantFrames);
    EXPECT_TRUE(any);
    EXPECT_NEAR(gap1[0], 0.3, 1e-12);
    EXPECT_NEAR(gap1[1], -0.2, 1e-12);
    EXPECT_DOUBLE_EQ(gap1[2], 0.4);  // node 3 lies beside patch 1: the plane distance
    for (int32_t w = 0; w < kNodes; ++w) {
      std::array<double, 9> f;
      for (int c = 0; c < 9; ++c) f[size_t(c)] = frames[size_t(c * kNodes + w)];
      if (!wantFrames || w == 2) {
        EXPECT_TRUE(std::all_of(f.begin(), f.end(), [&](double v) { return v == (wantFrames ? 0.0 : 0.75); }));
        continue;
      }
      // The plate's normal; t1 a unit tangent in the plate, t2 = n x t1.
      const std::array<double, 9> expect{0, 0, 1, f[3], f[4], 0, -f[4], f[3], 0};
      for (int c = 0; c < 9; ++c) EXPECT_NEAR(f[size_t(c)], expect[size_t(c)], 1e-12) << w << " " << c;
      EXPECT_NEAR(f[3] * f[3] + f[4] * f[4], 1.0, 1e-12);
    }
  }
}

}  // namespace
}  // namespace kovran::test
