#include "Driver/trimming/trim_grid.h"

#include <algorithm>
#include <cmath>

#include "Driver/trimming/cut_analysis.h"

namespace kovran::trim {

namespace {

constexpr int32_t kMaxCells = 2048;  // per direction

void flat(const TrimLine& l, int32_t i, const CutDirection& d, double out[2]) {
  const double x = l.x(i, 1), y = l.x(i, 2), z = l.x(i, 3);
  out[0] = x * d.n1[0] + y * d.n1[1] + z * d.n1[2];
  out[1] = x * d.n2[0] + y * d.n2[1] + z * d.n2[2];
}

}  // namespace

TrimLineGrid::TrimLineGrid(const TrimLine& line, const CutDirection& d) {
  if (line.n1 < 1) return;
  std::vector<double> p(size_t(2 * line.n1));
  for (int32_t i = 1; i <= line.n1; ++i) flat(line, i, d, &p[size_t(2 * (i - 1))]);
  double lo[2] = {p[0], p[1]}, hi[2] = {p[0], p[1]};
  for (int32_t i = 0; i < line.n1; ++i)
    for (int k = 0; k < 2; ++k) {
      lo[k] = std::min(lo[k], p[size_t(2 * i + k)]);
      hi[k] = std::max(hi[k], p[size_t(2 * i + k)]);
    }
  double mean = 0.0;
  for (int32_t s = 1; s <= line.n2; ++s) {
    const double* a = &p[size_t(2 * (line.a(s) - 1))];
    const double* b = &p[size_t(2 * (line.b(s) - 1))];
    mean += std::hypot(b[0] - a[0], b[1] - a[1]);
  }
  mean /= std::max(line.n2, 1);
  const double extent = std::max({hi[0] - lo[0], hi[1] - lo[1], 1e-30});
  // Every point lies inside: a margin of one cell around the line's box.
  h_ = std::max({mean, extent / (kMaxCells - 2), 1e-12 * (1.0 + extent)});
  u0_ = lo[0] - h_;
  v0_ = lo[1] - h_;
  nu_ = std::min(kMaxCells, int32_t((hi[0] - lo[0]) / h_) + 3);
  nv_ = std::min(kMaxCells, int32_t((hi[1] - lo[1]) / h_) + 3);  // the last cells take the rest
  auto fill = [&](Cells& c, int32_t count, auto box) {
    std::vector<int32_t> n(size_t(nu_) * size_t(nv_) + 1, 0);
    auto each = [&](int32_t k, auto f) {
      double blo[2], bhi[2];
      box(k, blo, bhi);
      int32_t i0, i1, j0, j1;
      if (!range(blo, bhi, i0, i1, j0, j1)) return;
      for (int32_t j = j0; j <= j1; ++j)
        for (int32_t i = i0; i <= i1; ++i) f(size_t(j) * size_t(nu_) + size_t(i));
    };
    for (int32_t k = 1; k <= count; ++k) each(k, [&](size_t cell) { ++n[cell + 1]; });
    for (size_t q = 1; q < n.size(); ++q) n[q] += n[q - 1];
    c.start = n;
    c.items.assign(size_t(n.back()), 0);
    for (int32_t k = 1; k <= count; ++k) each(k, [&](size_t cell) { c.items[size_t(n[cell]++)] = k; });
  };
  const double eps = 1e-9 * (1.0 + extent + std::fabs(lo[0]) + std::fabs(lo[1]));
  fill(segments_, line.n2, [&](int32_t s, double blo[2], double bhi[2]) {
    const double* a = &p[size_t(2 * (line.a(s) - 1))];
    const double* b = &p[size_t(2 * (line.b(s) - 1))];
    const double m = 2e-4 * std::hypot(b[0] - a[0], b[1] - a[1]) + eps;
    for (int k = 0; k < 2; ++k) {
      blo[k] = std::min(a[k], b[k]) - m;
      bhi[k] = std::max(a[k], b[k]) + m;
    }
  });
  fill(points_, line.n1, [&](int32_t i, double blo[2], double bhi[2]) {
    for (int k = 0; k < 2; ++k) blo[k] = bhi[k] = p[size_t(2 * (i - 1) + k)];
  });
}

bool TrimLineGrid::range(const double lo[2], const double hi[2], int32_t& i0, int32_t& i1, int32_t& j0,
                         int32_t& j1) const {
  if (nu_ == 0) return false;
  // Clamped to the grid, as the entries are: a box beyond the border looks at the
  // border's cells, which hold every entry reaching beyond it.
  auto cell = [&](double x, double x0, int32_t n) {
    const double c = std::floor((x - x0) / h_);
    return std::isfinite(c) ? int32_t(std::clamp(c, 0.0, double(n - 1))) : (x > x0 ? n - 1 : 0);
  };
  i0 = cell(lo[0], u0_, nu_), i1 = cell(hi[0], u0_, nu_);
  j0 = cell(lo[1], v0_, nv_), j1 = cell(hi[1], v0_, nv_);
  return true;
}

void TrimLineGrid::collect(const Cells& c, const double lo[2], const double hi[2], std::vector<int32_t>& out) const {
  out.clear();
  int32_t i0, i1, j0, j1;
  if (!range(lo, hi, i0, i1, j0, j1)) return;
  for (int32_t j = j0; j <= j1; ++j)
    for (int32_t i = i0; i <= i1; ++i) {
      const size_t cell = size_t(j) * size_t(nu_) + size_t(i);
      out.insert(out.end(), c.items.begin() + c.start[cell], c.items.begin() + c.start[cell + 1]);
    }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

void TrimLineGrid::segments(const double lo[2], const double hi[2], std::vector<int32_t>& out) const {
  collect(segments_, lo, hi, out);
}

void TrimLineGrid::points(const double lo[2], const double hi[2], std::vector<int32_t>& out) const {
  collect(points_, lo, hi, out);
}

}  // namespace kovran::trim
