// Tool geometry written for inspection: normals, patch classes, and the row map of tables.
#include "Driver/constraints/tool_exports.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Input/load_steps/step_description.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"

namespace kovran {

namespace {

constexpr int u = kToolExportUnit;

void put(const std::string& line) { rio::writeLine(u, line); }

std::string pointLine(int64_t n, const double x[3]) {
  return fmt::I(n, 8) + fmt::PE(x[0], 16, 8) + fmt::PE(x[1], 16, 8) + fmt::PE(x[2], 16, 8);
}

double at(std::span<const double> t, int64_t rows, int64_t i, int c) { return t[size_t((c - 1) * rows + i - 1)]; }

// A body of line segments: points 2k - 1 = FROM(k), 2k = TO(k), segment k between them.
void segments(const std::string& name, const std::vector<std::array<double, 6>>& lines) {
  put("BEGIN " + name);
  put("COORDINATES");
  put(fmt::I(2 * int64_t(lines.size()), 8));
  put("LISTED");
  for (size_t k = 0; k < lines.size(); ++k) {
    put(pointLine(2 * int64_t(k) + 1, lines[k].data()));
    put(pointLine(2 * int64_t(k) + 2, lines[k].data() + 3));
  }
  put("CONNECTIVITIES");
  put(fmt::I(int64_t(lines.size()), 8));
  put("LISTED");
  for (size_t k = 0; k < lines.size(); ++k)
    put(fmt::I(int64_t(k) + 1, 8) + fmt::I(39, 8) + fmt::I(2 * int64_t(k) + 1, 8) + fmt::I(2 * int64_t(k) + 2, 8));
  put("END " + name);
}

}  // namespace

void WKZNRM(std::span<const double> normals, std::span<const int32_t> corners, int32_t napat,
            std::span<const double> points, int32_t s, std::span<const double> first, std::span<const double> second) {
  if (!load_steps::openResultText("WKZNRM", "smo_pnorm.t53", u)) return;
  put("GEOMETRY OF PROJECTED LINES");
  const char* names[2] = {"NORMAL", "NUNDER"};
  const std::span<const double> tables[2] = {first, second};
  for (int b = 0; b < 2; ++b) {
    std::vector<std::array<double, 6>> lines;
    for (int32_t i = 1; i <= s && tables[b].size() >= size_t(3) * size_t(s); ++i) {
      double v[3], x[3];
      for (int c = 1; c <= 3; ++c) v[c - 1] = at(tables[b], s, i, c), x[c - 1] = at(points, s, i, c);
      if (std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]) <= 0.0) continue;
      lines.push_back({x[0], x[1], x[2], x[0] + 10 * v[0], x[1] + 10 * v[1], x[2] + 10 * v[2]});
    }
    if (!lines.empty()) segments(names[b], lines);
  }
  std::vector<std::array<double, 6>> lines;
  for (int32_t p = 1; p <= napat; ++p) {
    double c[3] = {0.0, 0.0, 0.0};
    for (int k = 1; k <= 3; ++k) {
      const int32_t q = corners[size_t((k - 1) * int64_t(napat) + p - 1)];
      for (int j = 1; j <= 3; ++j) c[j - 1] += q >= 1 && q <= s ? at(points, s, q, j) / 3.0 : 0.0;
    }
    double n[3];
    for (int j = 1; j <= 3; ++j) n[j - 1] = at(normals, napat, p, j);
    lines.push_back({c[0], c[1], c[2], c[0] + 10 * n[0], c[1] + 10 * n[1], c[2] + 10 * n[2]});
  }
  segments("NPATCH", lines);
  load_steps::closeResultText("WKZNRM", u);
}

void WKZPKL(std::span<const int32_t> corners, int32_t napat, std::span<const double> points, int32_t s,
            std::span<const int32_t> classes) {
  if (!load_steps::openResultText("WKZPKL", "smo_patch.t52", u)) return;
  put("GEOMETRY OF RIGID BODIES");
  const char* names[3] = {"PUNDER", "PSONST", "PPLANE"};
  for (int cls = -1; cls <= 1; ++cls) {
    std::vector<int32_t> of;
    for (int32_t p = 1; p <= std::min<int32_t>(napat, int32_t(classes.size())); ++p)
      if (classes[size_t(p - 1)] == cls) of.push_back(p);
    if (of.empty()) continue;
    const std::string name = names[cls + 1];
    put("BEGIN " + name);
    put("COORDINATES");
    put(fmt::I(s, 8));
    put("LISTED");
    for (int32_t i = 1; i <= s; ++i) {
      const double x[3] = {at(points, s, i, 1), at(points, s, i, 2), at(points, s, i, 3)};
      put(pointLine(i, x));
    }
    put("CONNECTIVITIES");
    put(fmt::I(int64_t(of.size()), 8));
    put("LISTED");
    for (size_t k = 0; k < of.size(); ++k) {
      std::string line = fmt::I(int64_t(k) + 1, 8) + fmt::I(1, 8);
      for (int c = 1; c <= 3; ++c) line += fmt::I(corners[size_t((c - 1) * int64_t(napat) + of[k] - 1)], 8);
      put(line);
    }
    put("END " + name);
  }
  load_steps::closeResultText("WKZPKL", u);
}

void RCPMAP(std::span<double> a, std::span<double> b, int32_t n2, double fill, std::span<const int32_t> map,
            int32_t n1, int32_t m) {
  const size_t n = std::min({a.size(), b.size(), size_t(std::max(n1, 0)) * size_t(std::max(n2, 0))});
  std::copy_n(a.begin(), n, b.begin());
  std::fill_n(a.begin(), n, fill);
  const int32_t rows = std::min<int32_t>(m, n1);
  for (int32_t i = 1; i <= n2; ++i)
    for (int32_t j = 1; j <= rows; ++j) {
      if (size_t(n1) + size_t(j - 1) >= map.size()) break;
      const int32_t from = map[size_t(n1) + size_t(j - 1)];
      // A row map pointing outside the table leaves the fill value.
      if (map[size_t(j - 1)] != 0 || from < 1 || from > n1) continue;
      a[size_t(i - 1) * size_t(n1) + size_t(j - 1)] = b[size_t(i - 1) * size_t(n1) + size_t(from - 1)];
    }
}

}  // namespace kovran
