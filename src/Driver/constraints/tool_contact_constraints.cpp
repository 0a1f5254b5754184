// Contact boundary conditions of the nodes on tool patches.
#include "Driver/constraints/tool_contact_constraints.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Dafeld/data_fields.h"
#include "Driver/contact/tool_projection.h"
#include "Driver/equations/nodal_transforms.h"
#include "Model/mesh_points.h"
#include "Model/node_element_sets.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/numeric_helpers.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/werkzeug.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr int32_t kSmoothFrame = 8, kGapFirst = 9, kGapSecond = 10;
// The thresholds of GLANOR are single-precision constants.
const double kNearCorner = double(0.99f), kNearEdge = double(0.001f);

[[noreturn]] void nodeError(int32_t nr, int32_t node) {
  int32_t set = 0, user = 0;
  QSETNOD(set, user, node, 1);
  std::string name;
  GSETNAM(name, set, 1, kSetNameLength);
  errorStop(nr, "RBKON ", fmt::I(user, 8) + name);
}

void patchNormal(const FieldView<double>& planes, int32_t row, double n[3]) {
  for (int c = 0; c < 3; ++c) n[c] = planes(row, c + 1);
}

// The offset of mid-surface contact: half the contact thickness along the director of
// every node on a patch, to the side of the sheet the node is on.
void midSurfaceOffset(double* off, int32_t nsysfr, int32_t nakkn) {
  std::fill(off, off + nsysfr, 0.0);
  const FieldView<int32_t> faces = intField(ifld::NodeContactFaces);
  const FieldView<int32_t> start = intField(ifld::NodeDofStart);
  const FieldView<int32_t> side = intField(ifld::NodeI166);
  const bool rotations = SHELLM.get();
  const FieldView<double> dir = realField(rotations ? rfld::NodeRotations : rfld::NodeR184);
  const double half = MBDICK.get() * 0.5;
  for (int32_t i = 1; i <= nakkn; ++i) {
    if (faces(i, 1) == 0) continue;
    double n[3];
    if (rotations) {
      for (int c = 0; c < 3; ++c) n[c] = dir(i, 7 + c);
    } else {
      const double a = dir(i, 1), b = dir(i, 2);
      n[0] = std::sin(b);
      n[1] = -std::sin(a) * std::cos(b);
      n[2] = std::cos(a) * std::cos(b);
    }
    const double s = side(i) * half;
    const int32_t k = start(i);
    for (int c = 0; c < 3; ++c)
      if (k + c < nsysfr) off[k + c] = s * n[c];
  }
}

}  // namespace

void GLANOR(int32_t f, const double x[3], double e1[3], double e2[3], double e3[3], int32_t mode) {
  const FieldView<int32_t> corners = intField(ifld::ToolFacetNodes);
  const FieldView<double> pts = realField(rfld::ToolPointCoords);
  const FieldView<double> planes = realField(rfld::FieldR62);
  const int32_t code = intField(ifld::PatchI100)(f);
  double p[3][3], v[3][3], n[3];
  patchNormal(planes, f, n);
  const FieldView<double> vertex = realField(code == -1 ? rfld::PointR20 : rfld::PointR21);
  for (int j = 0; j < 3; ++j) {
    const int32_t q = corners(f, j + 1);
    for (int c = 0; c < 3; ++c) {
      p[j][c] = pts(q, c + 1);
      v[j][c] = code == 1 ? n[c] : vertex(q, c + 1);
    }
  }
  const double h = mesh::dot3(n, x) - planes(f, 4);
  double xp[3];
  for (int c = 0; c < 3; ++c) xp[c] = x[c] - h * n[c];
  const double a1 = DREIFL(p[1], p[2], xp), a2 = DREIFL(p[2], p[0], xp), a3 = DREIFL(p[0], p[1], xp);
  const double s = a1 + a2 + a3;
  for (int c = 0; c < 3; ++c) e1[c] = (a1 * v[0][c] + a2 * v[1][c] + a3 * v[2][c]) / s;
  if (mode == 3) {
    VECNRM(e1, 3);
    return;
  }
  double t[3];
  if (mode == 2) {
    const int j = a1 / s < kNearCorner ? 0 : 2;
    for (int c = 0; c < 3; ++c) t[c] = x[c] - p[j][c];
  } else {
    const double b[3] = {a1 / s, a2 / s, a3 / s};
    // The edge opposite a weight below the threshold; when none is, the edge opposite
    // the smallest weight (the point is inside, the edge still the nearest).
    int e = b[0] < kNearEdge ? 0 : b[1] < kNearEdge ? 1 : b[2] < kNearEdge ? 2 : -1;
    if (e < 0) e = b[0] <= b[1] && b[0] <= b[2] ? 0 : b[1] <= b[2] ? 1 : 2;
    const int from = (e + 1) % 3, to = (e + 2) % 3;  // edge e runs from corner e+1 to e+2
    for (int c = 0; c < 3; ++c) t[c] = p[to][c] - p[from][c];
  }
  KREUZP(t, e1, e2);
  KREUZP(e1, e2, e3);
  VECNRM(e2, 3);
  VECNRM(e3, 3);
  VECNRM(e1, 3);
}

void RBKON() {
  const int32_t nakkn = NAKKN.get(), nsysfr = NSYSFR.get(), napat = NAPAT.get(), ncontp = NCONTP.get();
  const bool clamp = MOOSI.get() != 0 && LKLEMM.get() && SHELLM.get();
  const bool mid = MKMITF.get();
  if (mid && tempRealField(tfld::ElemD16).size() < nsysfr) {
    TDAFL(1, tfld::ElemD16, nsysfr, 1);
    if (TRCBCK("RBKON")) return;
  }
  const FieldView<int32_t> bc = intField(ifld::DofI18);
  const FieldView<double> d13 = tempRealField(tfld::DofD13);
  const FieldView<double> incr = realField(rfld::DofIncrDisp);
  const FieldView<double> r182 = realField(rfld::DofR182);
  const int32_t nclamp = clamp ? int32_t(std::min<int64_t>({nsysfr, r182.size(), bc.size()})) : 0;

  // Unknowns clamped by projected lines are held for the call.
  for (int32_t k = 1; k <= nclamp; ++k)
    if (r182(k) != 0.0) bc(k) = 0, d13(k) = 0.0;

  // Mid-surface contact: the nodes move to the sheet's face for the call. The offset
  // keeps the prescribed values of the input frames; ElemD16 then keeps the entering
  // displacements, which come back whole at the end.
  if (mid) {
    double* off = tempRealField(tfld::ElemD16).span().data();
    midSurfaceOffset(off, nsysfr, nakkn);
    double* pd = d13.span().data();
    KTRAF3(off, nsysfr);
    KTRAF3(pd, nsysfr);
    for (int32_t k = 1; k <= nsysfr; ++k)
      if (bc(k) == 0) off[k - 1] = pd[k - 1];
    KTRAT3(off, nsysfr);
    KTRAT3(pd, nsysfr);
    double* u = incr.span().data();
    for (int32_t k = 0; k < nsysfr; ++k) {
      const double entering = u[k];
      u[k] = entering + off[k];
      off[k] = entering;
    }
  }

  const ScratchView<double> smooth('R', kSmoothFrame), gap1('R', kGapFirst), gap2('R', kGapSecond);
  const int32_t ldSmooth = ncontp >= 0 ? std::max(nakkn, 1) : 1;
  {
    const FieldView<double> coords = realField(rfld::NodeCoords);
    const FieldView<double> planes = realField(rfld::FieldR62);
    const FieldView<int32_t> faces = intField(ifld::NodeContactFaces);
    bool any = false;
    KNPROJ(coords.span().data(), coords.rows(), intField(ifld::NodeDofStart).span().data(), incr.span().data(),
           realField(rfld::DofR36).span().data(), planes.span().data(), planes.rows(), faces.span().data(),
           faces.rows(), gap1.span().data(), nakkn, any, gap2.span().data(), true, smooth.span().data(), ldSmooth,
           true);
  }

  const FieldView<int32_t> start = intField(ifld::NodeDofStart);
  const FieldView<int32_t> eq = intField(ifld::DofEqnNo);
  const FieldView<int32_t> faces = intField(ifld::NodeContactFaces);
  const FieldView<int32_t> held = intField(ifld::NodeI69);
  const FieldView<int32_t> flags = intField(ifld::NodeI50);
  const FieldView<double> frames = realField(rfld::NodeFrames);
  const FieldView<double> planes = realField(rfld::FieldR62);
  const FieldView<double> coords = realField(rfld::NodeCoords);
  const FieldView<double> r36 = realField(rfld::DofR36);
  const FieldView<double> r45 = realField(rfld::DofR45);
  const bool holder = IFKB.get() > 0 && held.rows() >= nakkn;
  const bool twoPatches = faces.cols() >= 2;
  const double eps3 = EPS3.get(), epsds = EPSDS.get();
  const bool reduceByIncrement = BMFLAG.get(), membrane = MEMTYP.get() != 0;

  for (int32_t i = 1; i <= nakkn; ++i) {
    const int32_t f1 = faces(i, 1), h = holder ? held(i) : 0;
    if (f1 == 0 && h <= 0) continue;
    int32_t f2 = twoPatches ? faces(i, 2) : 0;
    const int32_t k = start(i);
    const int32_t g = bc(k + 1) + bc(k + 2) + bc(k + 3);
    if (g == 0) nodeError(130, i);
    if (f2 != 0 && g == 1) nodeError(131, i);
    int32_t p = f1;
    double d = 0.0;
    if (f1 != 0) {
      d = -gap1(i);
    } else {
      p = h;
      if (g == 3 && twoPatches) f2 = 0, faces(i, 2) = 0;
    }
    flags(i) = 1;
    double x[3] = {0.0, 0.0, 0.0};
    if (ncontp >= 0)
      for (int c = 0; c < 3; ++c) x[c] = coords(i, c + 1) + r36(k + 1 + c) + incr(k + 1 + c);
    // The frame and prescribed values as the input left them.
    double before[9], q0[3];
    for (int c = 0; c < 9; ++c) before[c] = frames(i, c + 1);
    for (int j = 0; j < 3; ++j) q0[j] = d13(k + 1 + j);
    auto axis = [&](int j, double a[3]) {
      for (int c = 0; c < 3; ++c) a[c] = before[3 * j + c];
    };
    auto smoothed = [&](int values, double* e) {
      double sq = 0.0;
      for (int c = 0; c < values; ++c) {
        e[c] = smooth(int64_t(c) * ldSmooth + i);
        sq += e[c] * e[c];
      }
      return ncontp > 0 && sq > 1.0e-8;
    };
    double e[9] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    double* e1 = e;
    double* e2 = e + 3;
    double* e3 = e + 6;

    if (f2 != 0 && f2 != p) {
      // On the edge of P and F2: the normal of P and the direction across the edge.
      double n1[3], n2[3], v[3];
      patchNormal(planes, p, n1);
      patchNormal(planes, f2, n2);
      const double c = mesh::dot3(n1, n2);
      for (int m = 0; m < 3; ++m) v[m] = n2[m] - c * n1[m];
      const double len = std::sqrt(mesh::dot3(v, v));
      if (!(len >= eps3)) nodeError(132, i);  // also keeps 1 - c^2 below from 0
      if (ncontp < 0) {
        for (int m = 0; m < 3; ++m) e1[m] = n1[m], e2[m] = v[m] / len;
        KREUZP(e1, e2, e3);
      } else {
        GLANOR(p, x, e1, e2, e3, 4);
      }
      const double d2 = (-gap2(i) - d * c) / std::sqrt(1.0 - c * c);
      d13(k + 1) = d, d13(k + 2) = d2;
      eq(k + 1) = 0, eq(k + 2) = 0;
      if (g == 2) {
        const int j = bc(k + 1) == 0 ? 0 : bc(k + 2) == 0 ? 1 : 2;
        double a[3];
        axis(j, a);
        const double e3a = mesh::dot3(e3, a);
        if (!(std::abs(e3a) >= epsds)) nodeError(133, i);
        d13(k + 3) = (q0[j] - d * mesh::dot3(e1, a) - d2 * mesh::dot3(e2, a)) / e3a;
        eq(k + 3) = 0;
      }
    } else if (g == 3) {
      if (ncontp < 0) {
        patchNormal(planes, p, e1);
        patchNormal(planes, p + napat, e2);
        KREUZP(e1, e2, e3);
      } else if (!smoothed(9, e)) {
        GLANOR(p, x, e1, e2, e3, 2);
      }
      if (f1 != 0) {
        d13(k + 1) = d, eq(k + 1) = 0;
      } else {
        d13(k + 1) = 0.0, eq(k + 1) = 1;
      }
    } else {
      // One or two translations prescribed by the input: the contact normal first, the
      // second axis in the plane of the normal and the lowest prescribed direction.
      int ja = 0, jb = 2;
      while (bc(k + 1 + ja) != 0) ++ja;
      while (bc(k + 1 + jb) != 0) --jb;
      double a[3], b[3];
      axis(ja, a);
      axis(jb, b);
      double q = q0[ja], r = q0[jb];
      if (reduceByIncrement) q -= incr(k + 1 + ja), r -= incr(k + 1 + jb);
      if (ncontp < 0)
        patchNormal(planes, p, e1);
      else if (!smoothed(3, e1))
        GLANOR(p, x, e1, e2, e3, 3);
      const double cc = mesh::dot3(e1, a);
      double v[3];
      for (int m = 0; m < 3; ++m) v[m] = a[m] - cc * e1[m];
      const double len = std::sqrt(mesh::dot3(v, v));
      if (!(len >= eps3)) nodeError(133, i);
      for (int m = 0; m < 3; ++m) e2[m] = v[m] / len;
      KREUZP(e1, e2, e3);
      const double d2 = (q - cc * d) / mesh::dot3(e2, a);
      double d3 = 0.0;
      if (g == 1) {
        const double e3b = mesh::dot3(e3, b);
        if (!(std::abs(e3b) >= epsds)) nodeError(133, i);
        d3 = (r - d * mesh::dot3(e1, b) - d2 * mesh::dot3(e2, b)) / e3b;
      }
      if (f1 != 0) {
        d13(k + 1) = d, eq(k + 1) = 0;
      } else if (membrane || (r45.size() >= k + 1 ? r45(k + 1) : 0.0) < 10.0) {
        d13(k + 1) = 0.0, eq(k + 1) = 0;  // held by the blank holder in the normal
      } else {
        d13(k + 1) = 0.0, eq(k + 1) = 1;
      }
      d13(k + 2) = d2, eq(k + 2) = 0;
      if (g == 2)
        d13(k + 3) = 0.0, eq(k + 3) = 1;
      else
        d13(k + 3) = d3, eq(k + 3) = 0;
    }
    for (int c = 0; c < 9; ++c) frames(i, c + 1) = e[c];
  }

  if (mid) {
    const double* entering = tempRealField(tfld::ElemD16).span().data();
    double* u = incr.span().data();
    for (int32_t k = 0; k < nsysfr; ++k) u[k] = entering[k];
  }
  for (int32_t k = 1; k <= nclamp; ++k)
    if (r182(k) != 0.0) bc(k) = 1;
}

void toolContactStep() {
  const int32_t rows = std::max(NAKKN.get(), 1);
  const bool smoothing = NCONTP.get() >= 0;
  ScratchField frames('R', kSmoothFrame, smoothing ? rows : 1, smoothing ? 9 : 1);
  ScratchField first('R', kGapFirst, rows, 1);
  ScratchField second('R', kGapSecond, rows, 1);
  if (TRCBCK("NEUTRA")) return;
  for (const ScratchField* f : {&frames, &first, &second})
    for (double& v : f->view<double>().span()) v = 0.0;
  RBKON();
}

}  // namespace kovran
