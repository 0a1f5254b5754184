// Nodal frames: translations of a node between global and local components.
#include "Driver/equations/nodal_frames.h"

#include <algorithm>
#include <cmath>

#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/equations/element_sort.h"
#include "Model/mesh_points.h"
#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/werkzeug.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr double kFlip = -0.7071067811865475;  // cos 135 degrees

int32_t nodeCount() { return NAKKN.get(); }

}  // namespace

void turnNode(const double* a, int32_t ld, int32_t i, bool transposed, const double* x, double* y) {
  double m[9];
  for (int k = 0; k < 9; ++k) m[k] = a[(int64_t)k * ld + (i - 1)];
  const double x0 = x[0], x1 = x[1], x2 = x[2];
  if (!transposed) {
    y[0] = m[0] * x0 + m[1] * x1 + m[2] * x2;
    y[1] = m[3] * x0 + m[4] * x1 + m[5] * x2;
    y[2] = m[6] * x0 + m[7] * x1 + m[8] * x2;
  } else {
    y[0] = m[0] * x0 + m[3] * x1 + m[6] * x2;
    y[1] = m[1] * x0 + m[4] * x1 + m[7] * x2;
    y[2] = m[2] * x0 + m[5] * x1 + m[8] * x2;
  }
}

namespace {

void framesTo(const double* frames, int32_t ldf, const int32_t* flags, const int32_t* dofStart,
              const double* src, double* dst, bool transposed) {
  const int32_t n = nodeCount();
  for (int32_t i = 1; i <= n; ++i) {
    const int64_t s = dofStart[i - 1];
    const bool on = transposed ? flags[i - 1] == 1 : flags[i - 1] != 0;
    if (on) {
      turnNode(frames, ldf, i, transposed, src + s, dst + s);
    } else if (dst != src) {
      for (int k = 0; k < 3; ++k) dst[s + k] = src[s + k];
    }
  }
}

void table3(const double* table, int32_t ldt, const int32_t* number, const int32_t* dofStart, double* v,
            bool transposed) {
  const int32_t n = nodeCount();
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t k = number[i - 1];
    if (k == 0) continue;
    const int64_t s = dofStart[i - 1];
    turnNode(table, ldt, k, transposed, v + s, v + s);
  }
}

}  // namespace

void KTRAF1(const double* frames, int32_t ldf, const int32_t* flags, const int32_t* dofStart,
            const double* src, double* dst) {
  framesTo(frames, ldf, flags, dofStart, src, dst, false);
}
void KTRAT1(const double* frames, int32_t ldf, const int32_t* flags, const int32_t* dofStart,
            const double* src, double* dst) {
  framesTo(frames, ldf, flags, dofStart, src, dst, true);
}
void KTRAF2(const double* frames, int32_t ldf, const int32_t* flags, const int32_t* dofStart, double* v) {
  framesTo(frames, ldf, flags, dofStart, v, v, false);
}
void KTRAT2(const double* frames, int32_t ldf, const int32_t* flags, const int32_t* dofStart, double* v) {
  framesTo(frames, ldf, flags, dofStart, v, v, true);
}
void KTRAF3(const double* table, int32_t ldt, const int32_t* number, const int32_t* dofStart, double* v) {
  table3(table, ldt, number, dofStart, v, false);
}
void KTRAT3(const double* table, int32_t ldt, const int32_t* number, const int32_t* dofStart, double* v) {
  table3(table, ldt, number, dofStart, v, true);
}

void KNONOR(const double* coords, int32_t ldc, const int32_t* elem, int32_t lde, const int32_t* dofStart,
            const double* incr, const double* start, const int32_t* side, double* angles, int32_t lda,
            double* normals, int32_t ldn, int32_t nakkn, const int32_t* order) {
  auto nrm = [&](int32_t i, int k) -> double& { return normals[(int64_t)k * ldn + (i - 1)]; };
  auto ang = [&](int32_t i, int k) -> double& { return angles[(int64_t)k * lda + (i - 1)]; };
  for (int32_t i = 1; i <= nakkn; ++i)
    for (int k = 0; k < 3; ++k) nrm(i, k) = 0.0;

  auto position = [&](int32_t p, double* x) {
    const int64_t s = dofStart[p - 1];
    for (int k = 0; k < 3; ++k) x[k] = coords[(int64_t)k * ldc + (p - 1)] + start[s + k] + incr[s + k];
  };
  const int32_t nakel = NAKEL.get();
  for (int32_t q = 1; q <= nakel; ++q) {
    const int32_t e = order ? order[q - 1] : q;
    if (e < 1 || e > nakel) continue;
    int32_t p[3];
    for (int c = 0; c < 3; ++c) p[c] = elem[(int64_t)c * lde + (e - 1)];
    if (p[0] < 1 || p[1] < 1 || p[2] < 1) continue;
    double x1[3], x2[3], x3[3];
    position(p[0], x1);
    position(p[1], x2);
    position(p[2], x3);
    const double a[3] = {x2[0] - x1[0], x2[1] - x1[1], x2[2] - x1[2]};
    const double b[3] = {x3[0] - x1[0], x3[1] - x1[1], x3[2] - x1[2]};
    double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double len = std::sqrt(mesh::dot3(n, n));
    // A degenerate element (collinear first nodes) has no normal.
    if (!(len > 0.0) || !std::isfinite(len)) continue;
    for (double& c : n) c /= len;
    // The 135-degree test on the cosine at all three nodes.
    for (int c = 0; c < 3; ++c) {
      double sum[3] = {nrm(p[c], 0), nrm(p[c], 1), nrm(p[c], 2)};
      double l = std::sqrt(mesh::dot3(sum, sum));
      if (l < 1e-6) l = 1.0;
      const double sign = mesh::dot3(n, sum) / l < kFlip ? -1.0 : 1.0;
      for (int k = 0; k < 3; ++k) nrm(p[c], k) += sign * n[k];
    }
  }

  std::vector<char> none(nakkn, 0);
  for (int32_t i = 1; i <= nakkn; ++i) {
    double s[3] = {nrm(i, 0), nrm(i, 1), nrm(i, 2)};
    const double l = std::sqrt(mesh::dot3(s, s));
    if (l > 0.0 && std::isfinite(l)) {
      for (int k = 0; k < 3; ++k) nrm(i, k) = s[k] / l;
    } else {
      // No element gives this node a normal: it keeps its angles, and its normal is the
      // director of those angles.
      none[i - 1] = 1;
      const double a = ang(i, 0), b = ang(i, 1);
      nrm(i, 0) = std::sin(b);
      nrm(i, 1) = -std::sin(a) * std::cos(b);
      nrm(i, 2) = std::cos(a) * std::cos(b);
    }
  }

  const int32_t inki = INKI.get();
  if (MKMITF.get() && side != nullptr && inki != 0 && (int64_t)inki * ITEI.get() * ITEIK.get() != 1) {
    for (int32_t i = 1; i <= nakkn; ++i) {
      if (side[i - 1] == 0) continue;
      const double a = ang(i, 0), b = ang(i, 1);
      const double d[3] = {std::sin(b), -std::sin(a) * std::cos(b), std::cos(a) * std::cos(b)};
      double n[3] = {nrm(i, 0), nrm(i, 1), nrm(i, 2)};
      if (mesh::dot3(n, d) < 0.0)
        for (int k = 0; k < 3; ++k) nrm(i, k) = -n[k];
    }
  }

  const int32_t nverbe = NVERBE.get();
  if (nverbe > 0) {
    FieldView<int32_t> links = intField(ifld::FieldI112);
    VERNOR(links.span().data(), links.rows(), normals, ldn, std::min<int32_t>(nverbe, links.rows()));
  }

  const double pi = PI.get();
  for (int32_t i = 1; i <= nakkn; ++i) {
    if (none[i - 1]) continue;
    const double n1 = nrm(i, 0), n2 = nrm(i, 1), n3 = nrm(i, 2);
    if (std::abs(n2) < 0.0175 && std::abs(n3) < 0.0175) {
      ang(i, 0) = 0.0;
      ang(i, 1) = n1 > 0.0 ? pi / 2 : -pi / 2;
    } else {
      ang(i, 0) = std::atan2(-n2, n3);
      ang(i, 1) = std::asin(std::clamp(n1, -1.0, 1.0));
    }
  }
}

void VERNOR(const int32_t* links, int32_t ldl, double* normals, int32_t ldn, int32_t nverbe) {
  auto nrm = [&](int32_t i, int k) -> double& { return normals[(int64_t)k * ldn + (i - 1)]; };
  for (int32_t l = 1; l <= nverbe; ++l) {
    if (links[2 * (int64_t)ldl + (l - 1)] != 0) continue;
    const int32_t a = links[l - 1], b = links[(int64_t)ldl + (l - 1)];
    const double na[3] = {nrm(a, 0), nrm(a, 1), nrm(a, 2)}, nb[3] = {nrm(b, 0), nrm(b, 1), nrm(b, 2)};
    const double sign = mesh::dot3(na, nb) < kFlip ? -1.0 : 1.0;
    double s[3] = {na[0] + sign * nb[0], na[1] + sign * nb[1], na[2] + sign * nb[2]};
    const double len = std::sqrt(mesh::dot3(s, s));
    if (!(len > 0.0)) continue;
    for (int k = 0; k < 3; ++k) nrm(a, k) = nrm(b, k) = s[k] / len;
  }
}

void VERKRB(const int32_t* links, int32_t ldl, int32_t* faces, int32_t ldf, int32_t* hold, int32_t* side,
            int32_t nverbe) {
  const int32_t memtyp = MEMTYP.get();
  if (memtyp != 0 && memtyp != 1) return;
  const bool mid = MKMITF.get() && side != nullptr;
  const bool holding = IFKB.get() > 0 && hold != nullptr;
  auto f = [&](int32_t node, int c) -> int32_t& { return faces[(int64_t)(c - 1) * ldf + (node - 1)]; };
  auto take = [&](int32_t to, int32_t from) {
    f(to, 1) = f(from, 1);
    f(to, 2) = f(from, 2);
    if (mid) side[to - 1] = side[from - 1];
  };
  for (int32_t l = 1; l <= nverbe; ++l) {
    if (links[2 * (int64_t)ldl + (l - 1)] != 0) continue;
    const int32_t a = links[l - 1], b = links[(int64_t)ldl + (l - 1)];
    if (memtyp == 1) {
      if (f(a, 1) != 0)
        take(b, a);
      else if (f(b, 1) != 0)
        take(a, b);
      if (holding) {
        if (hold[a - 1] > 0)
          hold[b - 1] = hold[a - 1];
        else if (hold[b - 1] > 0)
          hold[a - 1] = hold[b - 1];
      }
    } else {
      if (f(a, 1) != 0 && f(b, 1) != 0) take(a, b);
      if (holding && hold[a - 1] > 0 && hold[b - 1] > 0) hold[a - 1] = hold[b - 1];
    }
  }
}

void sheetNormals() {
  const int32_t nakkn = NAKKN.get(), nsys = NSYSFR.get();
  if (nakkn < 1) return;
  const FieldView<double> incr = realField(rfld::DofIncrDisp), start = realField(rfld::DofR36);
  if (nsys < 1 || incr.size() < nsys || start.size() < nsys) return;
  if (realField(rfld::NodeR184).rows() < nakkn || realField(rfld::NodeR184).cols() < 2)
    RDAFL(1, rfld::NodeR184, nakkn, 2);
  const FieldView<double> x = realField(rfld::NodeCoords), angles = realField(rfld::NodeR184);
  const FieldView<int32_t> en = intField(ifld::ElemNodes), st = intField(ifld::NodeDofStart),
                           side = intField(ifld::NodeI166);
  std::vector<double> normals(size_t(nakkn) * 3);
  KNONOR(x.span().data(), x.rows(), en.span().data(), en.rows(), st.span().data(), incr.span().data(),
         start.span().data(), side.size() >= nakkn ? side.span().data() : nullptr, angles.span().data(),
         angles.rows(), normals.data(), nakkn, nakkn, InputOrder::current().elements());
}

}  // namespace kovran
