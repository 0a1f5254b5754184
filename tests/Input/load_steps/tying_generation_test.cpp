// The generated tyings on the spatial hash against the search in order that they stand
// for, on clouds with many near coincidences and on a mesh of segments.
#include "Input/load_steps/tying_generation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace kovran::load_steps {
namespace {

std::vector<TiedPair> pairsInOrder(const std::vector<Point>& x, double eps) {
  std::vector<TiedPair> out;
  std::vector<char> marked(x.size() + 1, 0);
  for (size_t i = 1; i <= x.size(); ++i) {
    if (marked[i]) continue;
    for (size_t j = i + 1; j <= x.size(); ++j) {
      if (marked[j]) continue;
      const Point &p = x[i - 1], &q = x[j - 1];
      if (std::abs(p[0] - q[0]) <= eps && std::abs(p[1] - q[1]) <= eps && std::abs(p[2] - q[2]) <= eps) {
        marked[j] = 1;
        out.push_back({int32_t(i), int32_t(j)});
        break;
      }
    }
  }
  return out;
}

std::vector<OnSegment> onSegmentsInOrder(const std::vector<Point>& x, const std::vector<Segment>& s,
                                         const std::vector<int32_t>& cand, double eps) {
  std::vector<OnSegment> out;
  for (int32_t n : cand) {
    const Point& p = x[size_t(n - 1)];
    for (const Segment& g : s) {
      if (n == g.a || n == g.b) continue;
      const Point &a = x[size_t(g.a - 1)], &b = x[size_t(g.b - 1)];
      double pa[3], pb[3], ab[3];
      for (int c = 0; c < 3; ++c) pa[c] = p[c] - a[c], pb[c] = p[c] - b[c], ab[c] = b[c] - a[c];
      const double da = pa[0] * pa[0] + pa[1] * pa[1] + pa[2] * pa[2];
      const double db = pb[0] * pb[0] + pb[1] * pb[1] + pb[2] * pb[2];
      const double l2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
      const double f = (pa[0] * ab[0] + pa[1] * ab[1] + pa[2] * ab[2]) / l2;
      if (da > eps * eps && db > eps * eps && -eps < f && f < 1.0 + eps && da - f * f * l2 < eps * eps) {
        out.push_back({n, g.a, g.b});
        break;
      }
    }
  }
  return out;
}

TEST(TyingGeneration, CoincidentPairsAreThoseOfTheSearchInOrder) {
  // Points on a coarse lattice with jitter around EPS, some in threes, one not finite.
  const double eps = 0.001;
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> cell(0, 6);
    std::uniform_real_distribution<double> jitter(-1.5 * eps, 1.5 * eps);
    std::vector<Point> x(400);
    for (Point& p : x) p = {cell(gen) * 0.01 + jitter(gen), cell(gen) * 0.01 + jitter(gen), jitter(gen)};
    x[17] = {std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0};
    const auto a = coincidentPairs(x, eps), b = pairsInOrder(x, eps);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].tied, b[i].tied) << i;
      EXPECT_EQ(a[i].master, b[i].master) << i;
    }
    EXPECT_GT(a.size(), 50u);
  }
}

TEST(TyingGeneration, NodesOnSegmentsAreThoseOfTheSearchInOrder) {
  // A 12 x 12 grid of corner nodes with edge nodes between, some nudged off their edge
  // or past its end; segments of "elements" (a, b) of mixed length.
  const double eps = 0.001;
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> jitter(-2.0 * eps, 2.0 * eps);
  std::vector<Point> x;
  auto add = [&](double px, double py) {
    x.push_back({px, py, 0.0});
    return int32_t(x.size());
  };
  std::vector<int32_t> elem;  // rows of 6 entries: (1,4) (2,5) (3,6)
  const int m = 12;
  std::vector<int32_t> corner(size_t(m * m));
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) corner[size_t(i * m + j)] = add(i * 1.0, j * 1.0);
  std::vector<int32_t> cand;
  for (int i = 0; i + 1 < m; ++i)
    for (int j = 0; j + 1 < m; ++j) {
      const int32_t a = corner[size_t(i * m + j)], b = corner[size_t((i + 1) * m + j)],
                    c = corner[size_t(i * m + j + 1)];
      elem.insert(elem.end(), {a, b, c, b, c, a});
      cand.push_back(add(i + 0.5 + jitter(gen), j + jitter(gen)));
      cand.push_back(add(i + 1.0 + jitter(gen), j + jitter(gen)));  // near a corner
    }
  for (int32_t n = 1; n <= int32_t(x.size()); n += 7) cand.push_back(n);
  const auto segs = elementSegments(elem, 6, int32_t(x.size()));
  ASSERT_FALSE(segs.empty());
  const auto a = nodesOnSegments(x, segs, cand, eps), b = onSegmentsInOrder(x, segs, cand, eps);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].node, b[i].node);
    EXPECT_EQ(a[i].a, b[i].a);
    EXPECT_EQ(a[i].b, b[i].b);
  }
  EXPECT_GT(a.size(), 20u);
}

TEST(TyingGeneration, SegmentsOfTheConnectivity) {
  // A seventh node gives four pairs (k, k+4); a first node begins one segment only;
  // nodes beyond the mesh are skipped.
  const std::vector<int32_t> elem = {1, 2, 3, 4, 5, 6, 7, 8,  //
                                     1, 9, 3, 2, 4, 5, 0, 0,  //
                                     9, 99, 2, 3, 4, 5, 0, 0};
  const auto s = elementSegments(elem, 8, 10);
  const std::vector<std::pair<int32_t, int32_t>> expected = {{1, 5}, {2, 6}, {3, 7}, {4, 8}, {9, 4}};
  ASSERT_EQ(s.size(), expected.size());
  for (size_t i = 0; i < s.size(); ++i) {
    EXPECT_EQ(s[i].a, expected[i].first);
    EXPECT_EQ(s[i].b, expected[i].second);
  }
}

}  // namespace
}  // namespace kovran::load_steps
