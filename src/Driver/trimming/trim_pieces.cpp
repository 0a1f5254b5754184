#include "Driver/trimming/trim_pieces.h"

#include <algorithm>
#include <cmath>

#include "Dafeld/data_fields.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/run_utilities.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variables/beschnit.h"

namespace kovran::trim {

namespace {

constexpr int32_t kListingUnit = 96;
constexpr int32_t kLineElement = 39;  // element type of a projected-line piece

Piece piece(const double p[3], const double q[3]) { return {p[0], p[1], p[2], q[0], q[1], q[2]}; }

}  // namespace

void SEKLIN(const TrimLine& line, const CutMesh& mesh, int32_t s, int32_t e, const CutDirection& d,
            std::vector<Piece>& pieces) {
  double a[3], b[3];
  for (int k = 0; k < 3; ++k) {
    a[k] = line.x(line.a(s), k + 1);
    b[k] = line.x(line.b(s), k + 1);
  }
  double q[2][3];
  int l = 0;
  for (int c = 0; c < 3 && l < 2; ++c) {
    double o[3], t[3], lambda;
    for (int k = 0; k < 3; ++k) {
      o[k] = mesh.x(mesh.tri(e, c + 1), k + 1);
      t[k] = mesh.x(mesh.tri(e, (c + 1) % 3 + 1), k + 1);
    }
    if (!crossing(o, t, a, b, d, lambda)) continue;
    for (int k = 0; k < 3; ++k) q[l][k] = o[k] + lambda * (t[k] - o[k]);
    ++l;
  }
  double la[3], lb[3];
  const bool ain = liftedInside(mesh, e, a, d, la), bin = liftedInside(mesh, e, b, d, lb);
  if (l == 2) {
    pieces.push_back(piece(q[0], q[1]));
  } else if (l == 1) {
    const double* end = nullptr;
    if (ain && bin)
      end = squaredDistance(la, q[0]) > squaredDistance(lb, q[0]) ? la : lb;
    else if (ain)
      end = la;
    else if (bin)
      end = lb;
    if (end && !(end[0] == q[0][0] && end[1] == q[0][1] && end[2] == q[0][2])) pieces.push_back(piece(q[0], end));
  } else if (ain && bin) {
    pieces.push_back(piece(la, lb));
  }
}

std::string secantName(int32_t j) { return "SECANT_" + std::to_string(j); }

std::vector<std::string> secantBlock(const std::string& name, const std::vector<Piece>& pieces) {
  std::vector<std::string> out = {"GEOMETRY OF PROJECTED LINES", "BEGIN " + name, "COORDINATES",
                                  fmt::I(int64_t(2 * pieces.size()), 8), "LISTED"};
  int64_t i = 0;
  for (const Piece& p : pieces)
    for (int end = 0; end < 2; ++end) {
      ++i;
      out.push_back(fmt::I(i, 8) + "," + fmt::F(p[size_t(3 * end)], 10, 3) + "," + fmt::F(p[size_t(3 * end + 1)], 10, 3) +
                    "," + fmt::F(p[size_t(3 * end + 2)], 10, 3) + ",");
    }
  out.insert(out.end(), {"CONNECTIVITIES", fmt::I(int64_t(pieces.size()), 8), "LISTED"});
  for (int64_t k = 1; k <= int64_t(pieces.size()); ++k)
    out.push_back(fmt::I(k, 8) + "," + fmt::I(kLineElement, 8) + "," + fmt::I(2 * k - 1, 8) + "," + fmt::I(2 * k, 8) +
                  ",");
  out.push_back("END " + name);
  return out;
}

void SEKOUT(const TrimLine& line, int64_t ncut, int32_t j) {
  const CutMesh mesh{rez::fieldTable(realField(rfld::TrimR193)), rez::fieldTable(intField(ifld::TrimI203)),
                     intField(ifld::TrimI214).span(), var::NKN3, var::NEL3};
  const CutDirection d = cutDirection();
  const auto inside = intField(ifld::TrimI211).pinned();
  const std::span<int32_t> flags = ScratchView<int32_t>('L', 10).span();
  // The triangles with pieces, in ascending order: the loop over segments, then
  // triangles, visits them alone.
  std::vector<int32_t> crossed;
  for (int32_t e = 1; e <= mesh.nel; ++e) {
    const int32_t sum = inside(mesh.tri(e, 1)) + inside(mesh.tri(e, 2)) + inside(mesh.tri(e, 3));
    if (sum == 1 || sum == 2 || flags[size_t(e - 1)] != 0) crossed.push_back(e);
  }
  std::vector<Piece> pieces;
  for (int32_t s = 1; s <= line.n2 && int64_t(pieces.size()) < ncut; ++s)
    for (size_t i = 0; i < crossed.size() && int64_t(pieces.size()) < ncut; ++i)
      SEKLIN(line, mesh, s, crossed[i], d, pieces);
  const int32_t unit = int32_t(DMGET("IKCUT3"));
  for (const std::string& l : secantBlock(secantName(j), pieces)) rio::writeLine(unit, l);
  UFLUSH(unit);
  if (var::CUTOUT < 2) return;
  rio::writeLine(kListingUnit, "");
  rio::writeLine(kListingUnit, std::string(80, '='));
  rio::writeLine(kListingUnit, "OUTPUT OF THE TRIMMED ELEMENTS IN A DEFORMABLE BODY");
  rio::writeLine(kListingUnit, std::string(80, '-'));
  const auto cut = intField(ifld::TrimI210).pinned();
  std::string row;
  for (int32_t i = 1; i <= var::NAKCTE; ++i) {
    row += fmt::I(cut(i), 8);
    if (i % 10 == 0 || i == var::NAKCTE) {
      rio::writeLine(kListingUnit, row);
      row.clear();
    }
  }
}

void NORWIN(RealTable angles, CRealTable x, int32_t nkn, CIntTable tri, int32_t nel, double pi) {
  std::vector<double> sum(size_t(3 * std::max(nkn, 1)), 0.0);
  for (int32_t e = 1; e <= nel; ++e) {
    const int32_t k1 = tri(e, 1), k2 = tri(e, 2), k3 = tri(e, 3);
    double a[3], b[3];
    for (int k = 0; k < 3; ++k) {
      a[k] = x(k2, k + 1) - x(k1, k + 1);
      b[k] = x(k3, k + 1) - x(k1, k + 1);
    }
    double u[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double r = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    if (!(r > 0.0)) continue;  // a triangle without area has no normal
    for (double& c : u) c /= r;
    for (const int32_t n : {k1, k2, k3}) {
      double* s = &sum[size_t(3 * (n - 1))];
      const double sign = u[0] * s[0] + u[1] * s[1] + u[2] * s[2] >= 0.0 ? 1.0 : -1.0;
      for (int k = 0; k < 3; ++k) s[k] += sign * u[k];
    }
  }
  for (int32_t n = 1; n <= nkn; ++n) {
    const double* s = &sum[size_t(3 * (n - 1))];
    const double r = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    double phi = 0.0, theta = 0.0;
    if (r > 0.0) {
      const double cx = s[0] / r, cy = s[1] / r, cz = s[2] / r;
      if (std::fabs(cx) < 1e-5 && std::fabs(cy) < 1e-5) {
        theta = cz > 0.0 ? 0.0 : pi;
      } else {
        phi = std::atan2(cy, cx);
        theta = std::acos(std::clamp(cz, -1.0, 1.0));
      }
    }
    angles(n, 1) = phi;
    angles(n, 2) = theta;
  }
}

}  // namespace kovran::trim
