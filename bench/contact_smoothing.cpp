// The projection onto the smoothed tool surface per (node, candidate patch).
//   A cylinder of radius 50 faceted into N x N quadrilaterals (default 64), each split into
//   a patch pair, with arc tangents and radial point normals; points within 0.5 of the
//   surface over random patches. Timed: FMTRAN in mode 0 as the distance search calls it,
//   on pairs and on the same patches as single triangles, NCONTP 1, 2, 8 and 500, one
//   call per timer reading (p50 and p99 in microseconds) and the whole batch on 1 and T
//   threads (default 8, seconds, best of 3); against it the flat measure (plane and side
//   values) per candidate. A sum of the distances checks that the thread counts agree.
//   bench_contact_smoothing [N] [POINTS] [T]
#include <omp.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "Driver/contact/smoothed_projection.h"
#include "Model/tools/hermite_patch.h"

using namespace kovran;

namespace {

using V = std::array<double, 3>;

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

V minus(const V& a, const V& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const V& a, const V& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V cross(const V& a, const V& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
V unitOf(const V& a) {
  const double r = std::sqrt(dot(a, a));
  return {a[0] / r, a[1] / r, a[2] / r};
}

// The fields of the faceted cylinder (half a turn, axis y).
struct Cylinder {
  int32_t n, napat;
  double r = 50.0, width = 2.0;
  std::vector<double> planes, points, normals, lengths, tangents;
  std::vector<int32_t> corners, flat, pair;
  tools::PatchSurfaceFields fields(bool pairs) {
    tools::PatchSurfaceFields f;
    f.napat = napat, f.napatv = pairs ? napat / 2 : 0;
    f.planes = planes.data(), f.ldPlanes = 4 * int64_t(napat);
    f.corners = corners.data();
    f.points = points.data(), f.ldPoints = int64_t((n + 1) * (n + 1));
    f.normals20 = f.normals21 = normals.data(), f.ldNormals = f.ldPoints;
    f.lengths = lengths.data(), f.tangents = tangents.data(), f.flatPatch = flat.data();
    f.pairFlag = pair.data();
    return f;
  }
  explicit Cylinder(int32_t cells) : n(cells), napat(2 * cells * cells) {
    const int32_t np = (n + 1) * (n + 1);
    const double phi = 3.141592653589793 / n;
    points.assign(3 * size_t(np), 0), normals.assign(3 * size_t(np), 0);
    auto id = [&](int32_t i, int32_t j) { return j * (n + 1) + i + 1; };
    for (int32_t j = 0; j <= n; ++j)
      for (int32_t i = 0; i <= n; ++i) {
        const double t = -1.5707963267948966 + i * phi;
        const int32_t p = id(i, j) - 1;
        points[size_t(p)] = r * std::sin(t), points[size_t(np + p)] = j * width,
                     points[size_t(2 * np + p)] = r * std::cos(t);
        normals[size_t(p)] = std::sin(t), normals[size_t(2 * np + p)] = std::cos(t);
      }
    auto at = [&](int32_t i) { return V{points[size_t(i - 1)], points[size_t(np + i - 1)], points[size_t(2 * np + i - 1)]}; };
    const size_t nf = size_t(napat);
    planes.assign(16 * nf, 0), corners.assign(3 * nf, 0), lengths.assign(3 * nf, 0), tangents.assign(18 * nf, 0);
    flat.assign(nf, 0), pair.assign(nf, 0);
    const double l = 4 * r * std::tan(phi / 4);
    int32_t p = 0;
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i < n; ++i) {
        const int32_t c1 = id(i, j), c2 = id(i + 1, j), c3 = id(i + 1, j + 1), c4 = id(i, j + 1);
        const double ta = -1.5707963267948966 + i * phi, tb = ta + phi;
        const V arcA = {std::cos(ta), 0, -std::sin(ta)}, arcB = {std::cos(tb), 0, -std::sin(tb)};
        const V y = {0, 1, 0}, my = {0, -1, 0};
        const std::array<int32_t, 3> tri[2] = {{c1, c2, c3}, {c3, c4, c1}};
        const V d1 = unitOf(minus(at(c3), at(c1))), d2 = unitOf(minus(at(c1), at(c3)));
        const double diag = std::sqrt(dot(minus(at(c3), at(c1)), minus(at(c3), at(c1))));
        const std::array<V, 6> k[2] = {{arcA, d1, arcB, y, d1, y},
                                       {V{-arcB[0], 0, -arcB[2]}, d2, V{-arcA[0], 0, -arcA[2]}, my, d2, my}};
        for (int h = 0; h < 2; ++h, ++p) {
          const V a = at(tri[h][0]), b = at(tri[h][1]), c = at(tri[h][2]);
          const V nn = unitOf(cross(minus(b, a), minus(c, a)));
          for (size_t m = 0; m < 3; ++m) planes[m * 4 * nf + size_t(p)] = nn[m], corners[m * nf + size_t(p)] = tri[h][m];
          planes[3 * 4 * nf + size_t(p)] = dot(nn, a);
          // Side planes for the flat measure.
          const V e[3] = {minus(b, a), minus(c, b), minus(a, c)};
          const V s[3] = {a, b, c};
          for (int q = 0; q < 3; ++q) {
            const V m = unitOf(cross(e[q], nn));
            for (size_t w = 0; w < 3; ++w) planes[w * 4 * nf + size_t((q + 1) * napat + p)] = m[w];
            planes[3 * 4 * nf + size_t((q + 1) * napat + p)] = dot(m, s[q]);
          }
          lengths[size_t(p)] = l, lengths[nf + size_t(p)] = width, lengths[2 * nf + size_t(p)] = diag;
          for (size_t m = 0; m < 6; ++m)
            for (size_t w = 0; w < 3; ++w) tangents[w * 6 * nf + m * nf + size_t(p)] = k[h][m][w];
          pair[size_t(p)] = h == 0 ? 1 : -1;
        }
      }
  }
};

struct Query {
  V x;
  int32_t patch;
};

double percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  const int32_t cells = argc > 1 ? std::atoi(argv[1]) : 64;
  const int32_t count = argc > 2 ? std::atoi(argv[2]) : 200000;
  const int32_t team = argc > 3 ? std::atoi(argv[3]) : 8;
  Cylinder cyl(cells);
  std::mt19937 gen(56);
  std::uniform_int_distribution<int32_t> cell(0, cells * cells - 1);
  std::uniform_real_distribution<double> u(0.05, 0.95), h(-0.5, 0.5);
  const double phi = 3.141592653589793 / cells;
  std::vector<Query> qs;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t c = cell(gen), i = c % cells, j = c / cells;
    const double a = u(gen), b = u(gen);
    const double t = -1.5707963267948966 + (i + a) * phi, rr = cyl.r + h(gen);
    const int32_t patch = 2 * c + (a > b ? 1 : 2);  // lower or upper triangle of the cell
    qs.push_back({{rr * std::sin(t), (j + b) * cyl.width, rr * std::cos(t)}, patch});
  }
  std::printf("cylinder %d x %d cells (%d patches), %d points\n", cells, cells, cyl.napat, count);
  std::printf("%-8s %6s %9s %9s %10s %10s %8s\n", "kind", "NCONTP", "p50 us", "p99 us", "1 thr s", "T thr s",
              "same sum");
  for (const bool pairs : {true, false}) {
    const tools::PatchSurfaceFields f = cyl.fields(pairs);
    for (const int32_t ncontp : {1, 2, 8, 500}) {
      std::vector<double> each(size_t(std::min(count, 20000)));
      for (size_t k = 0; k < each.size(); ++k) {
        double d = 0.0, limit = 1.0, frame[9] = {};
        const double t0 = now();
        contact::FMTRAN(f, ncontp, 1e-3, 1, qs[k].patch, qs[k].x.data(), d, limit, frame, 0);
        each[k] = (now() - t0) * 1e6;
      }
      double best[2] = {1e300, 1e300}, sum[2] = {0, 0};
      for (int t = 0; t < 2; ++t) {
        omp_set_num_threads(t == 0 ? 1 : team);
        for (int rep = 0; rep < 3; ++rep) {
          double s = 0.0;
          const double t0 = now();
#pragma omp parallel for schedule(dynamic, 256) reduction(+ : s)
          for (int32_t k = 0; k < count; ++k) {
            double d = 0.0, limit = 1.0, frame[9] = {};
            contact::FMTRAN(f, ncontp, 1e-3, 1, qs[size_t(k)].patch, qs[size_t(k)].x.data(), d, limit, frame, 0);
            s += std::abs(d);
          }
          best[t] = std::min(best[t], now() - t0);
          sum[t] = s;
        }
      }
      std::printf("%-8s %6d %9.3f %9.3f %10.4f %10.4f %8s\n", pairs ? "pairs" : "triangle", ncontp,
                  percentile(each, 0.5), percentile(each, 0.99), best[0], best[1],
                  std::abs(sum[0] - sum[1]) <= 1e-9 * sum[0] ? "yes" : "no");
    }
  }
  // The flat measure per candidate: plane and three side values.
  double flatBest = 1e300, sink = 0.0;
  const tools::PatchSurfaceFields f = cyl.fields(false);
  for (int rep = 0; rep < 3; ++rep) {
    const double t0 = now();
    for (const Query& q : qs)
      for (int row = 0; row < 4; ++row) {
        const int64_t r = int64_t(row) * f.napat + q.patch - 1;
        sink += f.planes[r] * q.x[0] + f.planes[f.ldPlanes + r] * q.x[1] + f.planes[2 * f.ldPlanes + r] * q.x[2] -
                f.planes[3 * f.ldPlanes + r];
      }
    flatBest = std::min(flatBest, now() - t0);
  }
  std::printf("flat measure (plane and sides), 1 thread: %.4f s (%.3f us per candidate; check %.3g)\n", flatBest,
              flatBest / count * 1e6, sink);
  return 0;
}
