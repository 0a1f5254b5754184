// Generated tyings on a sheet of N nodes (default 10^5): the coincident pairs of type N
// (a mesh of quadrilateral patches whose seam nodes are doubled) and the nodes on
// segments of type S (six-node triangles, a hanging node on a half edge of every tenth
// element; every node a candidate), by the spatial hash, first call and
// the best of 3; with the counts. The search in order of the card's own statement is
// quadratic and is not timed beyond 2 * 10^4 nodes.
//   bench_tyings [N ...]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Input/load_steps/tying_generation.h"

using namespace kovran::load_steps;

namespace {

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

template <class F>
void timed(const char* what, F f) {
  double first = 0.0, best = 1e30;
  size_t count = 0;
  for (int r = 0; r < 4; ++r) {
    const double t0 = now();
    count = f();
    const double t = now() - t0;
    if (r == 0)
      first = t;
    else
      best = std::min(best, t);
  }
  std::printf("  %-28s %9zu found   first %8.4f s   best of 3 %8.4f s\n", what, count, first, best);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {100000};
  const double eps = 0.001;
  for (int n : sizes) {
    // Coincident: a side x side grid, every fifth column doubled at the seam.
    const int side = std::max(2, int(std::sqrt(n / 1.2)));
    std::vector<Point> x;
    for (int i = 0; i < side; ++i)
      for (int j = 0; j < side; ++j) {
        const Point p{1.0 * j, 1.0 * i, 0.01 * std::sin(0.1 * i + 0.2 * j)};
        x.push_back(p);
        if (j % 5 == 0) x.push_back({p[0] + 0.3 * eps, p[1], p[2]});
      }
    std::printf("%zu nodes\n", x.size());
    timed("coincident pairs (TYPN)", [&] { return coincidentPairs(x, eps).size(); });
    if (x.size() <= 20000) {
      const double t0 = now();
      std::vector<char> marked(x.size() + 1, 0);
      std::vector<TiedPair> ref;
      for (size_t i = 1; i <= x.size(); ++i) {
        if (marked[i]) continue;
        for (size_t j = i + 1; j <= x.size(); ++j) {
          const Point &p = x[i - 1], &q = x[j - 1];
          if (!marked[j] && std::abs(p[0] - q[0]) <= eps && std::abs(p[1] - q[1]) <= eps &&
              std::abs(p[2] - q[2]) <= eps) {
            marked[j] = 1;
            ref.push_back({int32_t(i), int32_t(j)});
            break;
          }
        }
      }
      const double t = now() - t0;
      const auto hashed = coincidentPairs(x, eps);
      bool same = hashed.size() == ref.size();
      for (size_t i = 0; same && i < ref.size(); ++i) same = hashed[i].tied == ref[i].tied && hashed[i].master == ref[i].master;
      std::printf("  %-28s %9zu found   once  %8.4f s   %s\n", "pairwise search in order", ref.size(), t,
                  same ? "same pairs" : "PAIRS DIFFER");
    }

    // On segments: six-node triangles on a grid; candidates are all nodes.
    std::vector<Point> y;
    std::vector<int32_t> elem;
    const int m = std::max(2, int(std::sqrt(n / 3.0)));
    auto add = [&](double px, double py) {
      y.push_back({px, py, 0.0});
      return int32_t(y.size());
    };
    std::vector<int32_t> corner(size_t(m) * m);
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < m; ++j) corner[size_t(i) * m + j] = add(j, i);
    int e = 0;
    for (int i = 0; i + 1 < m; ++i)
      for (int j = 0; j + 1 < m; ++j, ++e) {
        const int32_t a = corner[size_t(i) * m + j], b = corner[size_t(i) * m + j + 1],
                      c = corner[size_t(i + 1) * m + j];
        const double off = e % 10 == 0 ? 0.0 : 0.1;
        const int32_t ab = add(j + 0.5, i + off), bc = add(j + 0.5, i + 0.5 + off), ca = add(j + off, i + 0.5);
        elem.insert(elem.end(), {a, b, c, ab, bc, ca});
        if (e % 10 == 0) add(j, i + 0.75);  // a hanging node on the half edge c-ca
      }
    const auto segs = elementSegments(elem, 6, int32_t(y.size()));
    std::vector<int32_t> cand(y.size());
    for (size_t i = 0; i < cand.size(); ++i) cand[i] = int32_t(i + 1);
    std::printf("%zu nodes, %zu segments\n", y.size(), segs.size());
    timed("nodes on segments (TYPS)", [&] { return nodesOnSegments(y, segs, cand, eps).size(); });
  }
  return 0;
}
