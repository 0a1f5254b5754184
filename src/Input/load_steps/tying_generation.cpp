// Generated tyings on a spatial hash (coincident nodes, nodes on element segments).
#include "Input/load_steps/tying_generation.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

namespace kovran::load_steps {

namespace {

struct Cell {
  int64_t i, j, k;
  bool operator==(const Cell&) const = default;
};
struct CellHash {
  size_t operator()(const Cell& c) const {
    uint64_t h = uint64_t(c.i) * 0x9E3779B97F4A7C15ull;
    h ^= uint64_t(c.j) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= uint64_t(c.k) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return size_t(h);
  }
};
using Grid = std::unordered_map<Cell, std::vector<int32_t>, CellHash>;

constexpr double kFar = double(int64_t(1) << 40);

int64_t slab(double v, double h) { return int64_t(std::floor(std::clamp(v / h, -kFar, kFar))); }
Cell cellOf(const Point& p, double h) { return {slab(p[0], h), slab(p[1], h), slab(p[2], h)}; }
bool finite(const Point& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

}  // namespace

std::vector<TiedPair> coincidentPairs(std::span<const Point> x, double eps) {
  std::vector<TiedPair> pairs;
  const int32_t n = int32_t(x.size());
  // With a cell no smaller than EPS a partner lies in one of the 27 cells around.
  const double h = eps > 0.0 ? eps : 1.0;
  Grid grid;
  for (int32_t i = 1; i <= n; ++i)
    if (finite(x[size_t(i - 1)])) grid[cellOf(x[size_t(i - 1)], h)].push_back(i);
  std::vector<char> marked(size_t(n) + 1, 0);
  for (int32_t i = 1; i <= n; ++i) {
    const Point& p = x[size_t(i - 1)];
    if (marked[size_t(i)] || !finite(p)) continue;
    const Cell c = cellOf(p, h);
    int32_t best = INT32_MAX;
    for (int64_t di = -1; di <= 1; ++di)
      for (int64_t dj = -1; dj <= 1; ++dj)
        for (int64_t dk = -1; dk <= 1; ++dk) {
          const auto it = grid.find({c.i + di, c.j + dj, c.k + dk});
          if (it == grid.end()) continue;
          const std::vector<int32_t>& v = it->second;
          for (auto q = std::upper_bound(v.begin(), v.end(), i); q != v.end() && *q < best; ++q) {
            const Point& r = x[size_t(*q - 1)];
            if (marked[size_t(*q)]) continue;
            if (std::abs(r[0] - p[0]) <= eps && std::abs(r[1] - p[1]) <= eps && std::abs(r[2] - p[2]) <= eps) {
              best = *q;
              break;
            }
          }
        }
    if (best == INT32_MAX) continue;
    marked[size_t(best)] = 1;
    pairs.push_back({i, best});
  }
  return pairs;
}

std::vector<Segment> elementSegments(std::span<const int32_t> elem, int32_t cols, int32_t nodes) {
  std::vector<Segment> s;
  if (cols <= 0) return s;
  std::vector<char> begun(size_t(std::max(nodes, 0)) + 1, 0);
  const size_t count = elem.size() / size_t(cols);
  auto node = [&](size_t e, int32_t c) { return c <= cols ? elem[e * size_t(cols) + size_t(c - 1)] : 0; };
  for (size_t e = 0; e < count; ++e) {
    const bool seven = node(e, 7) != 0;
    const int32_t pairs = seven ? 4 : 3;
    for (int32_t k = 1; k <= pairs; ++k) {
      const int32_t a = node(e, k), b = node(e, k + pairs);
      if (a < 1 || a > nodes || b < 1 || b > nodes || begun[size_t(a)]) continue;
      begun[size_t(a)] = 1;
      s.push_back({a, b});
    }
  }
  return s;
}

std::vector<OnSegment> nodesOnSegments(std::span<const Point> x, std::span<const Segment> segments,
                                       std::span<const int32_t> candidates, double eps) {
  std::vector<OnSegment> found;
  const int32_t n = int32_t(x.size());
  auto pos = [&](int32_t v) -> const Point& { return x[size_t(v - 1)]; };
  std::vector<double> length(segments.size(), 0.0);
  double sum = 0.0, longest = 0.0;
  size_t counted = 0;
  for (size_t s = 0; s < segments.size(); ++s) {
    const Point &a = pos(segments[s].a), &b = pos(segments[s].b);
    if (!finite(a) || !finite(b)) continue;
    length[s] = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
    sum += length[s];
    longest = std::max(longest, length[s]);
    ++counted;
  }
  const double h = std::max({counted ? sum / double(counted) : 1.0, longest / 32.0, eps, 1e-300});
  // Each segment in every cell its box touches, widened by what the test admits.
  Grid grid;
  for (size_t s = 0; s < segments.size(); ++s) {
    const Point &a = pos(segments[s].a), &b = pos(segments[s].b);
    if (!finite(a) || !finite(b)) continue;
    const double w = std::abs(eps) * (length[s] + 1.0) * (1.0 + 1e-9) + 1e-12 * length[s];
    int64_t lo[3], hi[3];
    for (int c = 0; c < 3; ++c) {
      lo[c] = slab(std::min(a[c], b[c]) - w, h);
      hi[c] = slab(std::max(a[c], b[c]) + w, h);
    }
    for (int64_t i = lo[0]; i <= hi[0]; ++i)
      for (int64_t j = lo[1]; j <= hi[1]; ++j)
        for (int64_t k = lo[2]; k <= hi[2]; ++k) grid[{i, j, k}].push_back(int32_t(s));
  }
  const double e2 = eps * eps;
  for (int32_t node : candidates) {
    if (node < 1 || node > n || !finite(pos(node))) continue;
    const Point& p = pos(node);
    const auto it = grid.find(cellOf(p, h));
    if (it == grid.end()) continue;
    for (int32_t s : it->second) {
      const Segment& g = segments[size_t(s)];
      if (node == g.a || node == g.b) continue;
      const Point &a = pos(g.a), &b = pos(g.b);
      double pa[3], pb[3], ab[3];
      for (int c = 0; c < 3; ++c) {
        pa[c] = p[c] - a[c];
        pb[c] = p[c] - b[c];
        ab[c] = b[c] - a[c];
      }
      const double da = pa[0] * pa[0] + pa[1] * pa[1] + pa[2] * pa[2];
      const double db = pb[0] * pb[0] + pb[1] * pb[1] + pb[2] * pb[2];
      const double l2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
      const double f = (pa[0] * ab[0] + pa[1] * ab[1] + pa[2] * ab[2]) / l2;
      if (da > e2 && db > e2 && -eps < f && f < 1.0 + eps && da - f * f * l2 < e2) {
        found.push_back({node, g.a, g.b});
        break;
      }
    }
  }
  return found;
}

}  // namespace kovran::load_steps
