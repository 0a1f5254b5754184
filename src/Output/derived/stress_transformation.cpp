// Stresses of the output copy OELGT pushed forward into the current configuration.
#include "Output/derived/stress_transformation.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Output/derived/result_kernels.h"
#include "ElementLoops/element_gather.h"
#include "ElementLoops/element_loops.h"
#include "Element/common/brick_shape.h"
#include "Element/element_block.h"
#include "Element/shell4/shell4_layout.h"
#include "Element/shell4/shell4_results.h"
#include "Model/element_family.h"
#include "Model/material_models.h"
#include "Model/through_thickness.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/floating_point_mode.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/datpost.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "messages/error_catalogue.h"

namespace kovran {

using K = ElementKind;

using namespace kovran::var;

namespace {

constexpr arrays::IntArray BLKINF{arrays::arrayAt("ELEMTYP:BLKINF")};
constexpr arrays::RealArray DSHP20R{arrays::arrayAt("ELEMTYP:DSHP20R")},
    DSHP20S{arrays::arrayAt("ELEMTYP:DSHP20S")}, DSHP20T{arrays::arrayAt("ELEMTYP:DSHP20T")};

struct Block {
  double* a;
  int32_t nv;
  double& operator()(int32_t e, int32_t c) const { return a[(e - 1) + int64_t(nv) * (c - 1)]; }
  double* col(int32_t c) const { return a + int64_t(nv) * (c - 1); }
};
struct CBlock {
  const double* a;
  int32_t nv;
  double operator()(int32_t e, int32_t c) const { return a[(e - 1) + int64_t(nv) * (c - 1)]; }
};

// Quadrilateral continuum elements: the in-plane 2 x 2 F of each point.
void TRAQUA(const ResultBlock& b, const int32_t* offsets) {
  const CBlock X{b.XE, b.NV}, U{b.U, b.NV};
  const int32_t n = b.GR.pointsPerLayer();
  const double g = kQuadGauss;
  const double xi[4] = {g, -g, -g, g}, eta[4] = {g, g, -g, -g};
  for (int32_t e = 1; e <= b.NEL; ++e) {
    double ref[2][3], cur[2][3];
    for (int32_t c = 0; c < 2; ++c) {
      double r[4], q[4];
      for (int32_t a = 0; a < 4; ++a) {
        r[a] = X(e, a + 1 + 4 * c);
        q[a] = r[a] + U(e, a + 1 + 4 * c);
      }
      ref[c][0] = (r[0] - r[1] - r[2] + r[3]) / 4.0;
      ref[c][1] = (r[0] + r[1] - r[2] - r[3]) / 4.0;
      ref[c][2] = (r[0] - r[1] + r[2] - r[3]) / 4.0;
      cur[c][0] = (q[0] - q[1] - q[2] + q[3]) / 4.0;
      cur[c][1] = (q[0] + q[1] - q[2] - q[3]) / 4.0;
      cur[c][2] = (q[0] - q[1] + q[2] - q[3]) / 4.0;
    }
    for (int32_t m = 1; m <= n; ++m) {
      double s = 0.0, t = 0.0;
      if (!FULRED.get() && m <= 4) {
        s = xi[m - 1];
        t = eta[m - 1];
      }
      const double Xx = ref[0][0] + ref[0][2] * t, Xe = ref[0][1] + ref[0][2] * s;
      const double Yx = ref[1][0] + ref[1][2] * t, Ye = ref[1][1] + ref[1][2] * s;
      const double xx = cur[0][0] + cur[0][2] * t, xe = cur[0][1] + cur[0][2] * s;
      const double yx = cur[1][0] + cur[1][2] * t, ye = cur[1][1] + cur[1][2] * s;
      const double det = Xx * Ye - Yx * Xe;
      const double f11 = (xx * Ye - xe * Yx) / det, f12 = (xe * Xx - xx * Xe) / det;
      const double f21 = (yx * Ye - ye * Yx) / det, f22 = (ye * Xx - yx * Xe) / det;
      double* r = b.SE + (e - 1) * b.spe + offsets[m - 1];
      const double s11 = r[0], s22 = r[1], s12 = r[3];
      auto form = [&](double a1, double a2, double c1, double c2) {
        return a1 * (s11 * c1 + s12 * c2) + a2 * (s12 * c1 + s22 * c2);
      };
      r[0] = form(f11, f12, f11, f12);
      r[1] = form(f21, f22, f21, f22);
      r[3] = form(f21, f22, f11, f12);
    }
  }
}

// Triangular shells with face nodes: F = [g1 g2 g3] of the shell base vectors, each
// element at its own thickness.
bool TRACA4(const ResultBlock& b, const int32_t* offsets) {
  const int32_t n = b.GR.pointsPerLayer(), layers = b.GR.layers();
  double z[kMaxGaussPoints + 11] = {}, w[kMaxGaussPoints + 11] = {};
  int32_t nl = layers;
  // Positions of the unit thickness, scaled per element.
  if (b.GR.thicknessRule() != 0)
    SIMINT(nl, 1.0, z, w);
  else
    GAUINT(nl, 1.0, z, w);
  std::vector<double> th(size_t(std::max(b.NEL, 1)), b.thickness);
  if (b.TH) std::copy_n(b.TH, b.NEL, th.begin());
  if (resultServices(b.type).TRIGEO(b.U, b.NV, b.GR, th.data(), b.OUT, b.NEL, b.first, b.WK)) return true;
  const Block W{b.WK, b.NV};
  const double lam[4][3] = {{2.0 / 3, 1.0 / 6, 1.0 / 6},
                            {1.0 / 6, 2.0 / 3, 1.0 / 6},
                            {1.0 / 6, 1.0 / 6, 2.0 / 3},
                            {1.0 / 3, 1.0 / 3, 1.0 / 3}};
  for (int32_t k = 1; k <= layers; ++k)
    for (int32_t j = 1; j <= n; ++j) {
      const double* l = n == 1 ? lam[3] : lam[j - 1];
      for (int32_t e = 1; e <= b.NEL; ++e) {
        const double t = th[size_t(e - 1)], zk = z[k - 1] * t, s = zk * zk - t * t / 4.0;
        double d[3] = {}, chi = 0.0;
        for (int32_t a = 0; a < 3; ++a) {
          for (int32_t c = 0; c < 3; ++c) d[c] += l[a] * W(e, 3 * a + c + 1);
          chi += l[a] * W(e, 10 + a);
        }
        for (int32_t c = 0; c < 3; ++c) {
          W(e, 30 + c) = W(e, 13 + c) + (zk + chi * s) * W(e, 19 + c) + s * W(e, 25) * d[c];
          W(e, 33 + c) = W(e, 16 + c) + (zk + chi * s) * W(e, 22 + c) + s * W(e, 26) * d[c];
          W(e, 36 + c) = (1.0 + 2.0 * chi * zk) * d[c];
        }
      }
      TRALOK(W.col(30), W.col(33), W.col(36), W.col(39), b.NV, b.NEL, b.SE, b.spe,
             offsets[(k - 1) * n + j - 1]);
    }
  return false;
}

// Nonlinear eight-node volume element: F of DEFGR6 at every point.
void TRAHEX(const ResultBlock& b, const int32_t* offsets) {
  const int32_t layers = std::clamp<int32_t>(b.GR.layers(), 1, kMaxGaussPoints);
  const BrickTable& table = brickTable(layers);
  const Block W{b.WK, b.NV};
  const CBlock X{b.XE, b.NV}, U{b.U, b.NV};
  const int32_t points = std::min(b.GR.pointsPerLayer() * layers, 4 * layers);
  // Each point's stresses are fetched while F is formed (the first point's while the
  // block is gathered): the records lie a state apart.
  for (int32_t c = 1; c <= 24; ++c)
    for (int32_t e = 1; e <= b.NEL; ++e) W(e, 37 + c) = X(e, c) + U(e, c);
  const DeformationGradient out{W.col(1), W.col(2), W.col(11), W.col(20), W.col(29)};
  for (int32_t p = 1; p <= points; ++p) {
    if (p < points) prefetchState(b, offsets[p], 6, true);
    DEFGR6(b.XE, b.NV, b.NEL, p, out, W.col(38), table.shape.data());
    TRALOK(W.col(11), W.col(14), W.col(17), W.col(62), b.NV, b.NEL, b.SE, b.spe, offsets[p - 1]);
  }
}

// F = I + sum_a u_a (x) grad N_a (GRAD column a + nodes (k - 1)) and det F into F's block.
void gradientF(const ResultBlock& b, int32_t nodes, const Block& grad, const Block& f, const Block& det) {
  const CBlock U{b.U, b.NV};
  for (int32_t i = 1; i <= 3; ++i)
    for (int32_t k = 1; k <= 3; ++k)
      for (int32_t e = 1; e <= b.NEL; ++e) {
        double s = i == k ? 1.0 : 0.0;
        for (int32_t a = 1; a <= nodes; ++a) s += U(e, a + nodes * (i - 1)) * grad(e, a + nodes * (k - 1));
        f(e, i + 3 * (k - 1)) = s;
      }
  for (int32_t e = 1; e <= b.NEL; ++e) {
    auto F = [&](int32_t i, int32_t k) { return f(e, i + 3 * (k - 1)); };
    det(e, 1) = F(1, 1) * (F(2, 2) * F(3, 3) - F(3, 2) * F(2, 3)) +
                F(2, 1) * (F(3, 2) * F(1, 3) - F(1, 2) * F(3, 3)) +
                F(3, 1) * (F(1, 2) * F(2, 3) - F(2, 2) * F(1, 3));
  }
}

void TRATE4(const ResultBlock& b, const int32_t* offsets) {
  const Block W{b.WK, b.NV};
  resultServices(b.type).ELMT4SHAPE(b.XE, b.NV, b.NEL, W.col(1));
  gradientF(b, 4, W, Block{W.col(13), b.NV}, Block{W.col(22), b.NV});
  PI2CAP(b.NV, b.NEL, b.SE + offsets[0], b.spe, W.col(22), W.col(13));
}

void TRAT10(const ResultBlock& b, const int32_t* offsets) {
  const Block W{b.WK, b.NV};
  for (int32_t j = 0; j < 4; ++j) {
    double l[4];
    for (int32_t i = 0; i < 4; ++i) l[i] = i == j ? kTetraA : kTetraB;
    resultServices(b.type).ELMT10SHAPE(b.XE, l, b.NV, b.NEL, W.col(1), W.col(31));
    gradientF(b, 10, W, Block{W.col(32), b.NV}, Block{W.col(41), b.NV});
    PI2CAP(b.NV, b.NEL, b.SE + offsets[j], b.spe, W.col(41), W.col(32));
  }
}

void TRAH20(const ResultBlock& b, const int32_t* offsets) {
  const Block W{b.WK, b.NV};
  for (int32_t p = 1; p <= 27; ++p) {
    double dr[20], ds[20], dt[20];
    for (int32_t a = 1; a <= 20; ++a) {
      dr[a - 1] = DSHP20R.get(a, p);
      ds[a - 1] = DSHP20S.get(a, p);
      dt[a - 1] = DSHP20T.get(a, p);
    }
    resultServices(b.type).ELMC20SHPD(b.XE, b.NV, b.NEL, dr, ds, dt, W.col(1));
    gradientF(b, 20, W, Block{W.col(61), b.NV}, Block{W.col(70), b.NV});
    PI2CAP(b.NV, b.NEL, b.SE + offsets[p - 1], b.spe, W.col(70), W.col(61));
  }
}

// Membrane: F~ = [g1 g2 0] of the element, the same at every point.
void TRAMEM(const ResultBlock& b, const int32_t* offsets) {
  const Block W{b.WK, b.NV};
  const CBlock X{b.XE, b.NV}, U{b.U, b.NV};
  const int32_t nb = std::max(b.NEL, 1);
  for (int32_t e = 1; e <= b.NEL; ++e) {
    auto out = [&](int32_t k) { return b.OUT[int64_t(k - 1) * nb + (e - 1)]; };
    double p[3][3];
    for (int32_t a = 0; a < 3; ++a)
      for (int32_t c = 0; c < 3; ++c)
        p[a][c] = (a == 0 ? 0.0 : X(e, a + 1 + 3 * c) - X(e, 1 + 3 * c)) + U(e, a + 1 + 3 * c);
    for (int32_t al = 0; al < 2; ++al) {
      double loc[3] = {};
      for (int32_t a = 0; a < 3; ++a) {
        const double dn = out(10 + 2 * a + al);
        for (int32_t r = 0; r < 3; ++r) {
          double rp = 0.0;
          for (int32_t c = 0; c < 3; ++c) rp += out(1 + 3 * r + c) * p[a][c];
          loc[r] += dn * rp;
        }
      }
      for (int32_t c = 0; c < 3; ++c) {
        double g = 0.0;
        for (int32_t r = 0; r < 3; ++r) g += out(1 + 3 * r + c) * loc[r];
        W(e, 1 + 3 * al + c) = g;
      }
    }
    for (int32_t c = 7; c <= 9; ++c) W(e, c) = 0.0;
  }
  const int64_t points = b.GR.pointsPerElement();
  for (int64_t m = 0; m < points; ++m)
    TRALOK(W.col(1), W.col(4), W.col(7), W.col(10), b.NV, b.NEL, b.SE, b.spe, offsets[m]);
}

// Four-node shell: the stored stresses into the points' current frames.
bool TRASHL(const ResultBlock& b) {
  const ElementBlock eb = elementBlock(b);
  const Block V{b.WK + int64_t(b.NV) * shell4::kWorkColumns, b.NV};
  if (shell4::currentStresses4(eb, V.a)) return true;
  const int32_t layers = b.GR.layers();
  const int64_t npv = b.GR.pointRecordLength(), nps = b.GR.stateLength();
  for (int32_t e = 1; e <= b.NEL; ++e)
    for (int32_t k = 1; k <= layers; ++k)
      for (int32_t g = 1; g <= 4; ++g) {
        double* r = b.SE + shell4::pointRecord(e, k, g, nps, npv) + shell4::kRecStress - 1;
        for (int32_t c = 0; c < shell4::kStressComponents; ++c)
          r[c] = V(e, 16 * (k - 1) + 4 * (g - 1) + c + 1);
      }
  return false;
}

}  // namespace

int32_t resultWorkColumns(int32_t type, int32_t layers) {
  const ElementKind kind = kindOf(type);
  if (kind == K::FourNodeShell && LCAUOK.get()) return shell4::kWorkColumns + 16 * std::max(layers, 1);
  return 0;
}

bool TRADSP(const ResultBlock& b, const int32_t* offsets) {
  const ElementKind k = b.kind();
  const int32_t t = b.type;
  if (k == K::FourNodeShell) return LCAUOK.get() ? TRASHL(b) : false;
  if (k == K::PlaneStrainQuad || k == K::AxisymmetricQuad)
    TRAQUA(b, offsets);
  else if (k == K::FaceNodeTriangle || k == K::GeneralTriangle)
    return TRACA4(b, offsets);
  else if (elementTraits(t).layeredShell) {
    return resultServices(t).layeredStress(layered(b));
  } else if (k == K::NonlinearBrick)
    TRAHEX(b, offsets);
  else if (k == K::Hexa20)
    TRAH20(b, offsets);
  else if (k == K::Tetra4)
    TRATE4(b, offsets);
  else if (k == K::Tetra10)
    TRAT10(b, offsets);
  else if (k == K::Membrane)
    TRAMEM(b, offsets);
  return false;
}

void TRASIG() {
  TraceScope trace("TRASIG");
  const int32_t nthr = teamSize(), nv = MXVREL.get();
  // The work columns of the widest block (the shell's geometry and its pushed values).
  int32_t cols = MXRWOK.get();
  for (int32_t g = 1; g <= groupCount(); ++g) {
    const ElementGroup grp(g);
    if (grp.elementCount() > 0) cols = std::max(cols, resultWorkColumns(grp.type(), grp.layers()));
  }
  const int64_t need = int64_t(nthr) * nv * cols;
  if (int64_t(vmemReals(vmem::VRWOK).size()) < need) {
    VDAFL(vmem::VRWOK, -need);
    if (TRCBCK("TRASIG")) return;
  }
  std::atomic<bool> failed{false};
  GroupCursor gc;
  for (int32_t g = 1; g <= groupCount(); ++g, gc.advance()) {
    gc.load(g);
    if (gc.count <= 0) continue;
    if (materialModel(gc.model).anisotropic) continue;
    const int32_t type = gc.type;
    const ElementKind kind = kindOf(type);
    if ((kind == K::FaceNodeTriangle || kind == K::GeneralTriangle) && BLKINF(3) != 1 && BLKINF(3) != 3 &&
        BLKINF(3) != 4)
      errorStop(111, "TRACA4", fmt::I(BLKINF(3), 2));
    const int32_t* offsets = pointOffsets(gc, "TRASIG");
    if (TRCBCK("TRASIG")) return;
    double* oelgt = vmemReals(vmem::OELGT).data();
    const auto output = realField(rfld::ElemOutputData);
    const double* out = output.size() > 0 ? output.span().data() : nullptr;
    const auto thick = realField(rfld::ElemThickness);
    const double* th = thick.size() > 0 ? thick.span().data() : nullptr;
    const int64_t thRows = thick.size();
    const GroupCursor c = gc;
    forEachResultBlock(c, GroupRecord(&BLKINF(1)), type, cols, oelgt, out,
                       [&](ResultBlock& b, int32_t v, int32_t t) {
                         if (kind == K::NonlinearBrick && offsets) prefetchState(b, offsets[0], 6, true);
                         ELGATH(c.nodes, b.first, type, b.NEL, t, 4);
                         const int64_t at = c.elementOffset(v) - 1;
                         b.thickness = th && at < thRows ? th[at] : 0.0;
                         b.TH = th && at + b.NEL <= thRows ? th + at : nullptr;
                         if (TRADSP(b, offsets)) failed.store(true);
                       });
    if (failed.load()) {
      setIstop(true);
      return;
    }
  }
}

}  // namespace kovran
