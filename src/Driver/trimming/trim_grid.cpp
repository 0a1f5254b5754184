#include "Driver/trimming/trim_grid.h"

#include <algorithm>
#include <cmath>

#include "Driver/trimming/cut_analysis.h"

namespace kovran::trim {

namespace {

constexpr int32_t kMaxCells = 2048;  // per direction

}  // namespace

void planeOf(const double x[3], const CutDirection& d, double& u, double& v) {
  u = x[0] * d.n1[0] + x[1] * d.n1[1] + x[2] * d.n1[2];
  v = x[0] * d.n2[0] + x[1] * d.n2[1] + x[2] * d.n2[2];
}

BoxGrid::BoxGrid(const std::vector<double>& boxes, double h) {
  const size_t count = boxes.size() / 4;
  if (count == 0) return;
  double lo[2] = {boxes[0], boxes[1]}, hi[2] = {boxes[2], boxes[3]};
  for (size_t k = 0; k < count; ++k)
    for (int c = 0; c < 2; ++c) {
      lo[c] = std::min(lo[c], boxes[4 * k + size_t(c)]);
      hi[c] = std::max(hi[c], boxes[4 * k + 2 + size_t(c)]);
    }
  const double extent = std::max({hi[0] - lo[0], hi[1] - lo[1], 1e-30});
  // Every box lies inside: a margin of one cell around their union.
  h_ = std::max({h, extent / (kMaxCells - 2), 1e-12 * (1.0 + extent)});
  u0_ = lo[0] - h_;
  v0_ = lo[1] - h_;
  nu_ = std::min(kMaxCells, int32_t((hi[0] - lo[0]) / h_) + 3);
  nv_ = std::min(kMaxCells, int32_t((hi[1] - lo[1]) / h_) + 3);  // the last cells take the rest
  std::vector<int32_t> n(size_t(nu_) * size_t(nv_) + 1, 0);
  auto each = [&](size_t k, auto f) {
    int32_t i0, i1, j0, j1;
    range(&boxes[4 * k], &boxes[4 * k + 2], i0, i1, j0, j1);
    for (int32_t j = j0; j <= j1; ++j)
      for (int32_t i = i0; i <= i1; ++i) f(size_t(j) * size_t(nu_) + size_t(i));
  };
  for (size_t k = 0; k < count; ++k) each(k, [&](size_t cell) { ++n[cell + 1]; });
  for (size_t q = 1; q < n.size(); ++q) n[q] += n[q - 1];
  start_ = n;
  items_.assign(size_t(n.back()), 0);
  for (size_t k = 0; k < count; ++k) each(k, [&](size_t cell) { items_[size_t(n[cell]++)] = int32_t(k + 1); });
}

bool BoxGrid::range(const double lo[2], const double hi[2], int32_t& i0, int32_t& i1, int32_t& j0, int32_t& j1) const {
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

bool BoxGrid::holdsAll(const double lo[2], const double hi[2]) const {
  int32_t i0, i1, j0, j1;
  return !range(lo, hi, i0, i1, j0, j1) || (i0 == 0 && j0 == 0 && i1 == nu_ - 1 && j1 == nv_ - 1);
}

void BoxGrid::collect(const double lo[2], const double hi[2], std::vector<int32_t>& out) const {
  out.clear();
  int32_t i0, i1, j0, j1;
  if (!range(lo, hi, i0, i1, j0, j1)) return;
  for (int32_t j = j0; j <= j1; ++j)
    for (int32_t i = i0; i <= i1; ++i) {
      const size_t cell = size_t(j) * size_t(nu_) + size_t(i);
      out.insert(out.end(), items_.begin() + start_[cell], items_.begin() + start_[cell + 1]);
    }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

TrimLineGrid::TrimLineGrid(const TrimLine& line, const CutDirection& d) {
  if (line.n1 < 1) return;
  std::vector<double> p(size_t(2 * line.n1));
  for (int32_t i = 1; i <= line.n1; ++i) {
    const double x[3] = {line.x(i, 1), line.x(i, 2), line.x(i, 3)};
    planeOf(x, d, p[size_t(2 * (i - 1))], p[size_t(2 * (i - 1) + 1)]);
  }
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
  const double eps = 1e-9 * (1.0 + extent + std::fabs(lo[0]) + std::fabs(lo[1]));
  std::vector<double> boxes;
  for (int32_t s = 1; s <= line.n2; ++s) {
    const double* a = &p[size_t(2 * (line.a(s) - 1))];
    const double* b = &p[size_t(2 * (line.b(s) - 1))];
    const double m = 2e-4 * std::hypot(b[0] - a[0], b[1] - a[1]) + eps;
    boxes.insert(boxes.end(), {std::min(a[0], b[0]) - m, std::min(a[1], b[1]) - m, std::max(a[0], b[0]) + m,
                               std::max(a[1], b[1]) + m});
  }
  segments_ = BoxGrid(boxes, mean);
  boxes.clear();
  for (int32_t i = 0; i < line.n1; ++i)
    boxes.insert(boxes.end(), {p[size_t(2 * i)], p[size_t(2 * i + 1)], p[size_t(2 * i)], p[size_t(2 * i + 1)]});
  points_ = BoxGrid(boxes, mean);
}

}  // namespace kovran::trim
