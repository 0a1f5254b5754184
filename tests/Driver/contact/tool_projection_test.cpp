// Flat projection of the fixed nodes: the signed distance of the current position from
// the plane of the first patch (the second patch in the second pass); frames untouched.
#include "Driver/contact/tool_projection.h"

#include <gtest/gtest.h>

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

TEST_F(FlatProjection, SmoothedContactWithoutAProjectionStops) {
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

}  // namespace
}  // namespace kovran::test
