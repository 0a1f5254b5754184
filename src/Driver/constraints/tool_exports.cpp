// Tool geometry written for inspection: normals, patch classes, and the row map of tables.
#include "Driver/constraints/tool_exports.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Input/load_steps/step_description.h"
#include "Model/node_element_sets.h"
#include "Model/tools/hermite_patch.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"

namespace kovran {

namespace {

constexpr int u = kToolExportUnit;

void put(const std::string& line, int unit = u) { rio::writeLine(unit, line); }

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

void WKZSMO(std::span<const int32_t> tools, int32_t ntools, std::span<const int32_t> corners, int32_t napat,
            std::span<const double> points, int32_t s, std::span<const double> lengths,
            std::span<const double> tangents, std::span<const int32_t> flags) {
  const int u2 = kToolExportSecondUnit;
  if (!load_steps::openResultText("WKZSMO", "smo_3to4.t52", u)) return;
  if (!load_steps::openResultText("WKZSMO", "smo_ctrp.t52", u2)) {
    load_steps::closeResultText("WKZSMO", u);
    return;
  }
  put("GEOMETRY OF RIGID BODIES");
  put("GEOMETRY OF RIGID BODIES", u2);
  auto tool = [&](int32_t t, int c) { return tools[size_t((c - 1) * int64_t(ntools) + t - 1)]; };
  auto point = [&](int32_t q, double x[3]) {
    for (int j = 1; j <= 3; ++j) x[j - 1] = q >= 1 && q <= s ? at(points, s, q, j) : 0.0;
  };
  int32_t flagged = 0;
  for (int32_t t = 1; t <= ntools; ++t) {
    std::string name;
    GSETNAM(name, t, 2, kSetNameLength);
    name.resize(size_t(kSetNameLength), ' ');
    const size_t blank = name.find(' ');
    const std::string body = "SUB_" + (blank == std::string::npos ? std::string() : name.substr(0, blank));
    const int32_t fp = tool(t, 1), o = tool(t, 2), fq = tool(t, 3), np = tool(t, 4);
    put("BEGIN " + body);
    put("COORDINATES");
    put(fmt::I(int64_t(o) + 4 * int64_t(np), 8));
    put("LISTED");
    for (int32_t i = 1; i <= o; ++i) {
      double x[3];
      point(fp + i - 1, x);
      put(pointLine(i, x));
    }
    put("BEGIN " + body, u2);
    put("COORDINATES", u2);
    put(fmt::I(9 * int64_t(np), 8), u2);
    put("LISTED", u2);
    for (int32_t i = 0; i < np; ++i) {
      const int32_t p = fq + i;
      if (p >= 1 && p <= napat && size_t(p) <= flags.size() && flags[size_t(p - 1)] >= 1) ++flagged;
      tools::CurvedTriangle tri{};
      for (int k = 0; k < 3; ++k) point(corners[size_t(k * int64_t(napat) + p - 1)], tri.p[k]);
      for (int k = 0; k < 3; ++k) tri.len[k] = at(lengths, napat, p, k + 1);
      for (int k = 0; k < 6; ++k)
        for (int j = 0; j < 3; ++j) tri.k[k][j] = at(tangents, 6 * int64_t(napat), p + k * int64_t(napat), j + 1);
      double m23[3], m13[3], m12[3], c[3];
      for (int j = 0; j < 3; ++j) {
        const double b1 = tri.k[0][j] - tri.k[2][j], b2 = tri.k[3][j] - tri.k[5][j], b3 = tri.k[1][j] - tri.k[4][j];
        m23[j] = (tri.p[1][j] + tri.p[2][j]) / 2 + tri.len[1] * b2 / 8;
        m13[j] = (tri.p[0][j] + tri.p[2][j]) / 2 + tri.len[2] * b3 / 8;
        m12[j] = (tri.p[0][j] + tri.p[1][j]) / 2 + tri.len[0] * b1 / 8;
        c[j] = (tri.p[0][j] + tri.p[1][j] + tri.p[2][j]) / 3 + (tri.len[0] * b1 + tri.len[1] * b2 + tri.len[2] * b3) / 12;
      }
      const int64_t base = o + 4 * int64_t(i);
      put(pointLine(base + 1, m23));
      put(pointLine(base + 2, m13));
      put(pointLine(base + 3, m12));
      put(pointLine(base + 4, c));
      tools::MidEdge mid[3];
      tools::RPQTRI(tri, mid);
      const double* ms[3] = {m23, m13, m12};
      const double ls[3] = {tri.len[1], tri.len[2], tri.len[0]};
      for (int e = 0; e < 3; ++e) {
        double x[3][3];
        const double lam = mid[e].medianLength;
        for (int j = 0; j < 3; ++j) {
          x[0][j] = ms[e][j] + 0.1 * ls[e] * mid[e].edge[j];
          x[1][j] = ms[e][j] + 0.1 * lam * mid[e].cross[j];
          x[2][j] = c[j] + 0.1 * lam * mid[e].median[j];
        }
        for (int k = 0; k < 3; ++k) put(pointLine(9 * int64_t(i) + 3 * e + k + 1, x[k]), u2);
      }
    }
    put("CONNECTIVITIES");
    put(fmt::I(3 * int64_t(np), 8));
    put("LISTED");
    for (int32_t i = 0; i < np; ++i) {
      const int32_t p = fq + i;
      int64_t k[3];
      for (int j = 0; j < 3; ++j) k[j] = corners[size_t(j * int64_t(napat) + p - 1)] - fp + 1;
      const int64_t b = o + 4 * int64_t(i), mm23 = b + 1, mm13 = b + 2, mm12 = b + 3, cc = b + 4;
      const int64_t quads[3][4] = {{mm13, k[0], mm12, cc}, {mm12, k[1], mm23, cc}, {mm23, k[2], mm13, cc}};
      for (int q = 0; q < 3; ++q) {
        std::string line = fmt::I(3 * int64_t(i) + q + 1, 8) + fmt::I(2, 8);
        for (int64_t v : quads[q]) line += fmt::I(v, 8);
        put(line);
      }
    }
    put("END " + body);
    put("END " + body, u2);
  }
  load_steps::closeResultText("WKZSMO", u2);
  load_steps::closeResultText("WKZSMO", u);
  if (flagged == 0) return;

  tools::PatchSurfaceFields f;
  if (!f.load()) return;
  if (!load_steps::openResultText("WKZSMO", "smo_4to4.t52", u)) return;
  put("GEOMETRY OF RIGID BODIES");
  put("BEGIN SUB_QUAD");
  put("COORDINATES");
  put(fmt::I(int64_t(s) + 5 * int64_t(flagged), 8));
  put("LISTED");
  for (int32_t i = 1; i <= s; ++i) {
    double x[3];
    point(i, x);
    put(pointLine(i, x));
  }
  std::vector<int32_t> quads;
  for (int32_t p = 1; p <= std::min<int32_t>(napat, int32_t(flags.size())); ++p) {
    if (flags[size_t(p - 1)] < 1) continue;
    quads.push_back(p);
    tools::HermiteQuad q;
    tools::PATKOO(f, p, q);
    const double at2[5][2] = {{0.5, 0.0}, {1.0, 0.5}, {0.5, 1.0}, {0.0, 0.5}, {0.5, 0.5}};
    for (int k = 0; k < 5; ++k) {
      double x[3], tx[3], te[3], nn[3];
      tools::RPQVEC(q, at2[k][0], at2[k][1], x, tx, te, nn);
      put(pointLine(int64_t(s) + 5 * int64_t(quads.size()) - 4 + k, x));
    }
  }
  put("CONNECTIVITIES");
  put(fmt::I(4 * int64_t(quads.size()), 8));
  put("LISTED");
  for (size_t i = 0; i < quads.size(); ++i) {
    const int32_t p = quads[i], next = std::min(p + 1, napat);
    const int64_t k1 = corners[size_t(p - 1)], k2 = corners[size_t(napat + p - 1)];
    const int64_t k3 = corners[size_t(2 * int64_t(napat) + p - 1)], k4 = corners[size_t(napat + next - 1)];
    const int64_t e = int64_t(s) + 5 * int64_t(i);
    const int64_t sub[4][4] = {{k1, e + 1, e + 5, e + 4}, {e + 1, k2, e + 2, e + 5}, {e + 2, k3, e + 3, e + 5},
                               {e + 3, k4, e + 4, e + 5}};
    for (int q = 0; q < 4; ++q) {
      std::string line = fmt::I(4 * int64_t(i) + q + 1, 8) + fmt::I(2, 8);
      for (int64_t v : sub[q]) line += fmt::I(v, 8);
      put(line);
    }
  }
  put("END SUB_QUAD");
  load_steps::closeResultText("WKZSMO", u);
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
