// Principal values and directions of stresses and strains at the element points.
#include "Output/derived/principal_values.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <span>

#include "Dafeld/data_fields.h"
#include "Output/derived/log_strains.h"
#include "Output/derived/result_kernels.h"
#include "ElementLoops/element_gather.h"
#include "ElementLoops/element_loops.h"
#include "Model/element_family.h"
#include "Model/mesh_points.h"
#include "Output/derived/element_state_tables.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/run_state.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/datpost.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/machzahl.h"
#include "messages/error_catalogue.h"

namespace kovran {

using K = ElementKind;

using namespace kovran::var;

namespace {

constexpr arrays::RealArray HS1S2{arrays::arrayAt("ELEMTYP:HS1S2")};
constexpr arrays::IntArray BLKINF{arrays::arrayAt("ELEMTYP:BLKINF")};

// The limits are single-precision constants.
constexpr double kDiagonalLimit = double(1.0e-24f);
constexpr double kChangeLimit = double(1.0e-12f);
constexpr double kHalfRoot2 = 0.707106781;


// Column C (1-based) of a block array.
struct Cols {
  double* a;
  int32_t nv;
  double* operator()(int32_t c) const { return a + int64_t(nv) * (c - 1); }
  double& operator()(int32_t e, int32_t c) const { return a[(e - 1) + int64_t(nv) * (c - 1)]; }
};

void normalise(double a[3]) {
  const double l = std::sqrt(mesh::dot3(a, a));
  for (int i = 0; i < 3; ++i) a[i] = l > 0.0 ? a[i] / l : 0.0;
}
void triple(const Cols& c, int32_t e, int32_t first, double v[3]) {
  v[0] = c(e, first);
  v[1] = c(e, first + 1);
  v[2] = c(e, first + 2);
}
void put(const Cols& c, int32_t e, int32_t first, const double v[3]) {
  c(e, first) = v[0];
  c(e, first + 1) = v[1];
  c(e, first + 2) = v[2];
}

// S (11, 22, 33, 12, 13, 23) times v.
void apply(const double s[6], const double v[3], double r[3]) {
  r[0] = s[0] * v[0] + s[3] * v[1] + s[4] * v[2];
  r[1] = s[3] * v[0] + s[1] * v[1] + s[5] * v[2];
  r[2] = s[4] * v[0] + s[5] * v[1] + s[2] * v[2];
}

// e3 = n, e1 = (a x n) / |a x n|, e2 = (n x e1) / |n x e1|.
void pointFrame(const double n[3], const double a[3], double e1[3], double e2[3], double e3[3]) {
  for (int i = 0; i < 3; ++i) e3[i] = n[i];
  mesh::cross3(a, n, e1);
  normalise(e1);
  mesh::cross3(n, e1, e2);
  normalise(e2);
}

bool isTriangularShell(int32_t t) { return elementTraits(t).triangularShell; }

// Values and directions of point j (1-based) of element e.
void store(const PrincipalParts& p, int32_t e, int32_t j, const double v[5], const double d1[3], const double d2[3]) {
  const Cols V{p.values, p.nv}, F{p.first, p.nv}, S{p.second, p.nv};
  for (int32_t r = 0; r < 5; ++r) V(e, 5 * (j - 1) + 1 + r) = v[r];
  put(F, e, 3 * (j - 1) + 1, d1);
  put(S, e, 3 * (j - 1) + 1, d2);
}

// Offset of the record (0-based index REC) in an element's state at the kind's words.
int64_t recordOffset(const ResultBlock& b, int64_t rec, int32_t kind) {
  const int64_t c = b.GR.stressComponents(), r = b.GR.pointRecordLength();
  return rec * r + (kind == 2 ? c : 0);
}
const double* record(const ResultBlock& b, int32_t e, int64_t rec, int32_t kind) {
  return b.SE + (e - 1) * b.spe + recordOffset(b, rec, kind);
}

// Six components of a record: four for the quadrilaterals, halved shears for IHEXA2 strains.
void tensorOf(const ResultBlock& b, const double* r, int32_t kind, double s[6]) {
  const int32_t c = b.GR.stressComponents();
  for (int i = 0; i < 6; ++i) s[i] = i < c ? r[i] : 0.0;
  if (kind == 2 && b.kind() == K::LinearBrick)
    for (int i = 3; i < 6; ++i) s[i] *= 0.5;
}

// Frames of one pass of the volume and quadrilateral elements.
struct Pass {
  double* normals;  // 3 columns a point
  double* edges;    // 3 columns an edge
};

// The in-plane kernels on point vectors and edges (HWCQDP, HWCVNP, HWCVLP): NPTS points,
// record of point j REC0 + j - 1, edge of point j EDGE(j).
template <class Edge>
void inPlaneKernel(const ResultBlock& b, const PrincipalParts& p, const Pass& tensor, const Pass& direction,
                   int32_t npts, int64_t rec0, int32_t kind, Edge edge) {
  const double rechgn = RECHGN.get();
  const int32_t words = std::min(b.GR.stressComponents(), 6);
  for (int32_t j = 1; j <= npts; ++j) {
    // The next point's records are fetched while this one is formed.
    if (j < npts) prefetchState(b, recordOffset(b, rec0 + j, kind), words, false);
    for (int32_t e = 1; e <= b.NEL; ++e) {
      const Cols TN{tensor.normals, p.nv}, TA{tensor.edges, p.nv}, DN{direction.normals, p.nv},
          DA{direction.edges, p.nv};
      double n[3], a[3], e1[3], e2[3], e3[3], dn[3], da[3], d1[3], d2[3], d3[3];
      triple(TN, e, 3 * (j - 1) + 1, n);
      triple(TA, e, 3 * (edge(j) - 1) + 1, a);
      pointFrame(n, a, e1, e2, e3);
      triple(DN, e, 3 * (j - 1) + 1, dn);
      triple(DA, e, 3 * (edge(j) - 1) + 1, da);
      pointFrame(dn, da, d1, d2, d3);
      double s[6], v[5], pv[3], qv[3];
      tensorOf(b, record(b, e, rec0 + j - 1, kind), kind, s);
      inPlanePrincipal(s, e1, e2, e3, d1, d2, rechgn, v, pv, qv);
      store(p, e, j, v, pv, qv);
    }
  }
}

// HWCD3K triad of element e (components in ORDER) back in x, y, z.
void shellTriad(const double* pos, const ResultBlock& b, int32_t e, const int32_t order[3], double* triad,
                double* inv, double t[3][3]) {
  const int64_t off = e - 1;
  HWCD3K(pos + off, b.NV, 1, order[0], order[1], order[2], triad + off, inv + off);
  const Cols T{triad, b.NV};
  for (int32_t v = 0; v < 3; ++v)
    for (int32_t i = 0; i < 3; ++i) t[v][order[i] - 1] = T(e, 3 * v + i + 1);
}

// HWCD3P: ITSHL1, ITSHL2.
int32_t shellKernel(const ResultBlock& b, const PrincipalParts& p, int32_t kind, int32_t layer) {
  const int32_t npl = b.GR.pointsPerLayer(), npts = std::min(npl, 3);
  double* triad = p.scratch;
  double* inv = p.scratch + int64_t(p.nv) * 9;
  const double rechgn = RECHGN.get();
  for (int32_t e = 1; e <= b.NEL; ++e) {
    int32_t order[3];
    shellAxisOrder(b, e, order);
    double cur[3][3], ref[3][3];
    shellTriad(b.U, b, e, order, triad, inv, cur);
    if (kind == 2)
      shellTriad(b.XE, b, e, order, triad, inv, ref);
    else
      std::copy(&cur[0][0], &cur[0][0] + 9, &ref[0][0]);
    for (int32_t j = 1; j <= npts; ++j) {
      double s[6], v[5], pv[3], qv[3];
      tensorOf(b, record(b, e, int64_t(layer - 1) * npl + j - 1, kind), kind, s);
      inPlanePrincipal(s, ref[0], ref[1], ref[2], cur[0], cur[1], rechgn, v, pv, qv);
      store(p, e, j, v, pv, qv);
    }
  }
  return npts;
}

// HWCMBP: ITRIA1, the tensor turned into the element frame (ORTHDT).
// Strains still in the stored element axes (not TURNED to global by the strain
// preparation, or without the stored frame) are taken as they stand.
int32_t membraneKernel(const ResultBlock& b, const PrincipalParts& p, int32_t kind, int32_t layer, bool turned) {
  const Cols W{p.scratch, p.nv};
  double* triad = W(1);
  ORTHDM(b.XE, b.NV, b.U, b.NEL, triad, W(10), W(13), W(16), 1);
  double* matrix = W(18);
  const bool local = kind == 2 && (!turned || b.OUT == nullptr);
  if (kind == 1)
    ORTHDV(triad, b.NEL, matrix, b.NV, 1);
  else if (!local)
    ORTHDU(b.OUT, b.NEL, matrix, b.NV, 3);
  const int32_t a = b.GR.stateVariables(), c = b.GR.stressComponents();
  const int64_t rec = int64_t(layer - 1) * b.GR.pointsPerLayer();
  for (int32_t e = 1; e <= b.NEL; ++e) {
    const double* r = b.SE + (e - 1) * b.spe + rec * b.GR.pointRecordLength();
    if (local)
      for (int32_t k = 0; k < 6; ++k) W(e, 27 + k) = k < c ? r[c + k] : 0.0;
    else
      ORTHDT(r, a, c, kind, W(27) + (e - 1), b.NV, matrix + (e - 1), 1);
  }
  const double rechgn = RECHGN.get();
  const double e1[3] = {1, 0, 0}, e2[3] = {0, 1, 0}, e3[3] = {0, 0, 1};
  for (int32_t e = 1; e <= b.NEL; ++e) {
    double s[6], d1[3], d2[3], v[5], pv[3], qv[3];
    for (int32_t k = 0; k < 6; ++k) s[k] = W(e, 27 + k);
    triple(W, e, 1, d1);
    triple(W, e, 4, d2);
    inPlanePrincipal(s, e1, e2, e3, d1, d2, rechgn, v, pv, qv);
    v[3] = v[4] = 0.0;
    store(p, e, 1, v, pv, qv);
  }
  return 1;
}

// HWCT4P, HWCT10P, HWCH20P: JACEIG on records (11, 22, 33, 12, 23, 13) of layer LAYER.
int32_t jacobiKernel(const ResultBlock& b, const PrincipalParts& p, int32_t kind, int32_t layer, int32_t npts,
                     PrincipalStatus& st) {
  const int64_t npl = b.GR.pointsPerLayer(), records = npl * b.GR.layers();
  const int64_t rec0 = int64_t(layer - 1) * npl;
  if (rec0 + npts > records) {
    st.layerBeyond = true;
    return 0;
  }
  for (int32_t j = 1; j <= npts; ++j)
    for (int32_t e = 1; e <= b.NEL; ++e) {
      const double* r = record(b, e, rec0 + j - 1, kind);
      double l[3], v1[3], v2[3];
      if (!jacobiEigen(r, l, v1, v2)) ++st.unconverged;
      const double v[5] = {l[0], l[1], l[2], 0.0, 0.0};
      store(p, e, j, v, v1, v2);
    }
  return npts;
}

}  // namespace

// Axis order of a triangular shell from its corners: the axis of least extent last.
void shellAxisOrder(const ResultBlock& b, int32_t e, int32_t order[3]) {
  const int32_t n = b.GR.nodes() > 0 ? b.GR.nodes() : 6;
  const Cols X{const_cast<double*>(b.XE), b.NV};
  double d[3];
  for (int32_t k = 0; k < 3; ++k) {
    const double c1 = X(e, k * n + 1), c2 = X(e, k * n + 2), c3 = X(e, k * n + 3);
    d[k] = std::fabs(c2 - c1) + std::fabs(c3 - c1);
  }
  if (d[1] >= d[0] && d[2] >= d[0]) {
    order[0] = 2, order[1] = 3, order[2] = 1;
  } else if (d[0] >= d[1] && d[2] >= d[1]) {
    order[0] = 3, order[1] = 1, order[2] = 2;
  } else {
    order[0] = 1, order[1] = 2, order[2] = 3;
  }
}

bool jacobiEigen(const double in[6], double lambda[3], double v1[3], double v2[3], int32_t sweeps) {
  double a[3][3] = {{in[0], in[3], in[5]}, {in[3], in[1], in[4]}, {in[5], in[4], in[2]}};
  double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // A 0/0 ratio passes: the tests are written so that NaN does not fail them.
  auto diagonal = [&] {
    static constexpr int32_t pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& pq : pairs) {
      const int32_t i = pq[0], j = pq[1];
      if (std::fabs(a[i][j] * a[i][j] / (a[j][j] * a[i][i])) > kDiagonalLimit) return false;
    }
    return true;
  };
  auto result = [&] {
    for (int32_t k = 0; k < 3; ++k) {
      lambda[k] = a[k][k];
      v1[k] = v[k][0];
      v2[k] = v[k][1];
    }
  };
  if (diagonal()) {
    result();
    return true;
  }
  bool converged = false;
  for (int32_t sweep = 1; sweep <= sweeps && !converged; ++sweep) {
    const double d[3] = {a[0][0], a[1][1], a[2][2]};
    static constexpr int32_t order[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& pq : order) {
      const int32_t p = pq[0], q = pq[1];
      double c = kHalfRoot2, s = kHalfRoot2;
      const double diff = a[p][p] - a[q][q];
      if (diff != 0.0) {
        const double theta = 0.5 * std::atan(2.0 * a[p][q] / diff);
        c = std::cos(theta);
        s = std::sin(theta);
      }
      for (int32_t k = 0; k < 3; ++k) {
        const double ap = a[p][k], aq = a[q][k];
        a[p][k] = c * ap + s * aq;
        a[q][k] = c * aq - s * ap;
      }
      for (int32_t k = 0; k < 3; ++k) {
        const double ap = a[k][p], aq = a[k][q];
        a[k][p] = c * ap + s * aq;
        a[k][q] = c * aq - s * ap;
      }
      for (int32_t k = 0; k < 3; ++k) {
        const double vp = v[k][p], vq = v[k][q];
        v[k][p] = c * vp + s * vq;
        v[k][q] = c * vq - s * vp;
      }
    }
    converged = true;
    for (int32_t k = 0; k < 3; ++k)
      if (std::fabs((a[k][k] - d[k]) / a[k][k]) > kChangeLimit) converged = false;
    converged = converged && diagonal();
  }
  result();
  return converged;
}

void JACEIG(double a11, double a22, double a33, double a12, double a23, double a13, double& l1, double& l2,
            double& l3, double v1[3], double v2[3], int32_t sweeps) {
  const double a[6] = {a11, a22, a33, a12, a23, a13};
  double l[3];
  if (!jacobiEigen(a, l, v1, v2, sweeps)) {
    std::fputs("\n JACOBI ALGORITHM FOR EIGEN-VALUE NOT CONVERGED!\n\n", stdout);
    std::fflush(stdout);
  }
  l1 = l[0], l2 = l[1], l3 = l[2];
}

void inPlanePrincipal(const double s[6], const double e1[3], const double e2[3], const double e3[3],
                      const double d1[3], const double d2[3], double rechgn, double values[5], double p[3],
                      double q[3]) {
  double t1[3], t2[3], t[3];
  apply(s, e1, t1);
  apply(s, e2, t2);
  const double s11 = mesh::dot3(e1, t1), s22 = mesh::dot3(e2, t2), s12 = mesh::dot3(e2, t1);
  const double r = std::sqrt(0.25 * (s22 - s11) * (s22 - s11) + s12 * s12), m = 0.5 * (s11 + s22);
  const double l1 = m + r, l2 = m - r;
  const double w = l1 - s11, dd = std::sqrt(w * w + s12 * s12);
  // Already diagonal with s11 >= s22 (or isotropic): e1 is the first direction.
  double u1 = 1.0, u2 = 0.0;
  if (!(rechgn > dd)) {
    u1 = s12 / dd;
    u2 = w / dd;
  }
  apply(s, e3, t);
  for (int i = 0; i < 3; ++i) {
    p[i] = u1 * d1[i] + u2 * d2[i];
    q[i] = u1 * d2[i] - u2 * d1[i];
  }
  values[0] = l1;
  values[1] = l2;
  values[2] = mesh::dot3(e3, t);
  values[3] = mesh::dot3(p, t);
  values[4] = mesh::dot3(q, t);
}

PrincipalRows principalRows(int32_t t) {
  const ElementKind k = kindOf(t);
  int32_t points = 0;
  if (k == K::PlaneStrainQuad || k == K::AxisymmetricQuad || k == K::NonlinearBrick || k == K::LinearTetra ||
      k == K::Tetra4)
    points = 4;
  else if (isTriangularShell(t))
    points = 3;
  else if (k == K::LinearBrick)
    points = 8;
  else if (k == K::Membrane)
    points = 1;
  else if (k == K::Tetra10)
    points = 10;
  else if (k == K::LinearHexa20 || k == K::Hexa20)
    points = 27;
  return {5 * points, 3 * points};
}

int32_t principalScratch(int32_t t, int32_t mxelfr) {
  const ElementKind k = kindOf(t);
  if (k == K::PlaneStrainQuad || k == K::AxisymmetricQuad) return 2 * QuadNormalWork::columns(mxelfr);
  if (k == K::FaceNodeTriangle || k == K::GeneralTriangle) return 10;
  if (k == K::NonlinearBrick) return 2 * MidSurfaceWork::kColumns;
  if (k == K::LinearBrick) return 2 * DirectionWork::kColumns;
  if (k == K::Membrane) return 32;
  return 0;
}

PrincipalParts principalParts(const ResultBlock& b, PrincipalRows r) {
  PrincipalParts p;
  p.nv = b.NV;
  p.values = b.WK;
  p.first = b.WK + int64_t(b.NV) * r.H;
  p.second = p.first + int64_t(b.NV) * r.K;
  p.scratch = p.second + int64_t(b.NV) * r.K;
  return p;
}

int32_t HWCTYP(const ResultBlock& b, const PrincipalParts& p, int32_t kind, int32_t layer, PrincipalStatus& st,
               bool turned) {
  const ElementKind bk = b.kind();
  const int32_t t = b.type;
  const PrincipalRows rows = principalRows(t);
  if (rows.H == 0) return 0;
  std::fill_n(p.values, int64_t(p.nv) * (rows.H + 2 * rows.K), 0.0);
  const bool byLayer = !(bk == K::PlaneStrainQuad || bk == K::AxisymmetricQuad || bk == K::LinearBrick);
  if (byLayer && (layer < 1 || layer > b.GR.layers())) {
    st.layerBeyond = true;
    return 0;
  }
  const double* hs = HS1S2.values().data();
  const int64_t nv = p.nv;
  if (bk == K::PlaneStrainQuad || bk == K::AxisymmetricQuad) {
    const int32_t passLen = QuadNormalWork::columns(b.MXELFR);
    const QuadNormalWork a(p.scratch, nv), c(p.scratch + nv * passLen, nv);
    HWCRSK(b.NEL, 3, b.XE, b.NV, b.U, b.MXELFR, a.normals, a.edge, a.sums, a.geom);
    if (kind == 2) HWCRSK(b.NEL, 1, b.XE, b.NV, b.U, b.MXELFR, c.normals, c.edge, c.sums, c.geom);
    const Pass cur{a.normals, a.edge}, ref = kind == 2 ? Pass{c.normals, c.edge} : cur;
    const int32_t n = std::min(b.GR.pointsPerLayer(), 4);
    inPlaneKernel(b, p, ref, cur, n, 0, kind, [](int32_t) { return 1; });
    return n;
  }
  if (bk == K::FaceNodeTriangle || bk == K::GeneralTriangle) return shellKernel(b, p, kind, layer);
  if (elementTraits(t).layeredShell) {
    resultServices(t).layeredPrinc(layered(b), p.values, p.first, p.second, layer, kind);
    return 3;
  }
  if (bk == K::NonlinearBrick) {
    prefetchState(b, recordOffset(b, int64_t(layer - 1) * b.GR.pointsPerLayer(), kind),
                  std::min(b.GR.stressComponents(), 6), false);
    const auto i59 = intField(ifld::ElemI59);
    const int32_t* flags = i59.size() > 0 ? i59.span().data() : nullptr;
    const int32_t flagRows = i59.size() > 0 ? int32_t(i59.rows()) : 0;
    auto pass = [&](int32_t k, int32_t mode) {
      const MidSurfaceWork w(p.scratch + nv * MidSurfaceWork::kColumns * k, nv);
      HWCVNK(b.NEL, b.first, mode, b.XE, b.NV, b.U, flags, flagRows, w.normals, w.edge, w.sums, w.midpts, hs);
      return Pass{w.normals, w.edge};
    };
    const Pass cur = pass(0, 3), ref = kind == 2 ? pass(1, 1) : cur;
    const int32_t n = std::min(b.GR.pointsPerLayer(), 4);
    inPlaneKernel(b, p, ref, cur, n, int64_t(layer - 1) * b.GR.pointsPerLayer(), kind,
                  [](int32_t) { return 1; });
    return n;
  }
  if (bk == K::LinearBrick) {
    auto pass = [&](int32_t k, int32_t mode) {
      const DirectionWork w(p.scratch + nv * DirectionWork::kColumns * k, nv);
      POSNO7(b.NEL, mode, b.XE, b.NV, b.U, w.dirs, w.edges, w.upper, w.geom, hs);
      return Pass{w.dirs, w.edges};
    };
    const Pass cur = pass(0, 3), ref = kind == 2 ? pass(1, 1) : cur;
    const int32_t n = std::min(b.GR.pointsPerLayer(), 8);
    inPlaneKernel(b, p, ref, cur, n, 0, kind, [](int32_t j) { return j <= 4 ? 1 : 2; });
    return n;
  }
  if (bk == K::Membrane) return membraneKernel(b, p, kind, layer, turned);
  if (bk == K::LinearTetra || bk == K::Tetra4) return jacobiKernel(b, p, kind, layer, 1, st);
  if (bk == K::Tetra10) return jacobiKernel(b, p, kind, layer, 4, st);
  if (bk == K::LinearHexa20 || bk == K::Hexa20) return jacobiKernel(b, p, kind, layer, 27, st);
  return 0;
}

void percentStrains(double* values, int32_t nv, int32_t nel, int32_t records, PercentMeasure m) {
  const Cols V{values, nv};
  for (int32_t r = 1; r <= records; ++r)
    for (int32_t c = 5 * (r - 1) + 1; c <= 5 * (r - 1) + 3; ++c) {
      double* v = V(c);
      for (int32_t e = 0; e < nel; ++e) {
        const double x = v[e];
        double s = 0.0;
        if (m == PercentMeasure::Logarithmic)
          s = std::exp(x);
        else
          s = std::sqrt(std::max(0.0, m == PercentMeasure::Green ? 1.0 + 2.0 * x : x));
        v[e] = (std::isnan(s) ? -1.0 : s - 1.0) * 100.0;
      }
    }
}

void POSSK4(double* values, int32_t nv, int32_t nel, int32_t records) {
  percentStrains(values, nv, nel, records, PercentMeasure::Stretch);
}

bool HWSPEI(const double* values, int32_t nv, const int32_t* flags, int32_t flagRows, int32_t nel, int32_t records,
            double* out, int32_t nakel, int32_t columns, int32_t first, int32_t type) {
  const ElementKind kind = kindOf(type);
  int32_t n = 0;
  if (kind == K::NonlinearBrick || kind == K::Tetra10)
    n = 4;
  else if (kind == K::LinearBrick)
    n = 8;
  else if (kind == K::LinearHexa20 || kind == K::Hexa20)
    n = 27;
  else if (records == 1 || records == 3 || records == 4)
    n = records;
  if (n == 0) return false;
  const Cols V{const_cast<double*>(values), nv};
  const bool hexa1 = kind == K::NonlinearBrick;
  const int32_t lo = std::max(first, 1), hi = std::min(first + nel - 1, nakel);
  // Column by column: each a run of the block's rows.
  for (int32_t r = 1; r <= n; ++r)
    for (int32_t k = 1; k <= 3; ++k) {
      const int32_t c = 3 * (r - 1) + k;
      if (c > columns) continue;
      double* o = out + int64_t(nakel) * (c - 1);
      for (int32_t m = lo; m <= hi; ++m) {
        const int32_t e = m - first + 1;
        const int32_t f = hexa1 && flags && m <= flagRows ? flags[m - 1] : 0;
        const WedgeSource s = f != 0 ? wedgeSource(f, r, WedgeCopy::Replace) : WedgeSource{r, r};
        o[m - 1] = wedgeValue(s, [&](int32_t i) { return V(e, 5 * (i - 1) + k); });
      }
    }
  return true;
}

int32_t vectorPoints(int32_t t, int32_t n) {
  const ElementKind k = kindOf(t);
  if (k == K::PlaneStrainQuad || k == K::AxisymmetricQuad) return n;
  if (isTriangularShell(t)) return n == 1 ? 1 : (n == 3 || n == 4 ? 3 : 0);
  if (k == K::Membrane) return n == 1 ? 1 : 0;
  if (k == K::NonlinearBrick || k == K::Tetra10) return 4;
  if (k == K::LinearBrick) return 8;
  if (k == K::LinearHexa20 || k == K::Hexa20) return 27;
  if (k == K::LinearTetra || k == K::Tetra4) return 1;
  return 0;
}

void POSVK4(double* vectors, int32_t nv, const double* values, const double* first, const double* second,
            int32_t n, int32_t type, int32_t nel) {
  const Cols W{vectors, nv}, V{const_cast<double*>(values), nv}, F{const_cast<double*>(first), nv},
      S{const_cast<double*>(second), nv};
  const int32_t points = vectorPoints(type, n);
  for (int32_t i = 1; i <= points; ++i)
    for (int32_t k = 1; k <= 3; ++k)
      for (int32_t e = 1; e <= nel; ++e) {
        W(e, 6 * (i - 1) + k) = V(e, 5 * (i - 1) + 1) * F(e, 3 * (i - 1) + k);
        W(e, 6 * (i - 1) + 3 + k) = V(e, 5 * (i - 1) + 2) * S(e, 3 * (i - 1) + k);
      }
}

void POSVKU(double* out, int32_t nakel, int32_t offset, const double* vectors, int32_t nv, const int32_t* flags,
            int32_t flagRows, int32_t nel, int32_t m, int32_t first, int32_t type, int32_t columns) {
  const ElementKind kind = kindOf(type);
  int32_t n = 0;
  if (kind == K::NonlinearBrick)
    n = 4;
  else if (kind == K::LinearBrick)
    n = 8;
  else if (kind == K::LinearHexa20 || kind == K::Hexa20)
    n = m >= 1 ? m : 0;
  else if (m == 1 || m == 3 || m == 4)
    n = m;
  const Cols W{const_cast<double*>(vectors), nv};
  for (int32_t e = 1; e <= nel; ++e) {
    const int32_t j = first + e - 1;
    if (j < 1 || j > nakel) continue;
    auto dst = [&](int32_t c) -> double& { return out[(j - 1) + int64_t(nakel) * (c - 1)]; };
    const int32_t f = kind == K::NonlinearBrick && flags && j <= flagRows ? flags[j - 1] : 0;
    for (int32_t i = 1; i <= n; ++i) {
      const WedgeSource s =
          kind == K::NonlinearBrick ? wedgeSource(f, i, WedgeCopy::Replace) : WedgeSource{i, i};
      // A direction has no sign: the second point of a mean is turned when it points
      // against the first.
      double d = 0.0;
      if (s.a != s.b)
        for (int32_t k = 1; k <= 3; ++k) d += W(e, 6 * (s.a - 1) + offset + k) * W(e, 6 * (s.b - 1) + offset + k);
      const double sign = d < 0.0 ? -1.0 : 1.0;
      for (int32_t k = 1; k <= 3; ++k)
        if (3 * (i - 1) + k <= columns)
          dst(3 * (i - 1) + k) = wedgeValue(s, [&](int32_t p) {
            return (p == s.b && s.a != s.b ? sign : 1.0) * W(e, 6 * (p - 1) + offset + k);
          });
    }
  }
}

void POSHWC(int32_t kind, int32_t layer, int32_t columns, bool vector, bool logarithmic, int32_t* marks) {
  TraceScope trace("POSHWC");
  const int32_t nakel = NAKEL.get(), mxrwok = MXRWOK.get(), mxelfr = MXELFR.get();
  const bool percent = kind == 2 && EPSPRZ.get() && !vector;
  const auto i59 = intField(ifld::ElemI59);
  const int32_t* flags = i59.size() > 0 ? i59.span().data() : nullptr;
  const int32_t flagRows = i59.size() > 0 ? int32_t(i59.rows()) : 0;
  const auto output = realField(rfld::ElemOutputData);
  std::atomic<int32_t> unconverged{0};
  std::atomic<bool> beyond{false};
  GroupCursor gc;
  for (int32_t g = 1; g <= groupCount(); ++g, gc.advance()) {
    gc.load(g);
    if (gc.count <= 0) continue;
    const int32_t type = gc.type;
    const ElementKind typeKind = kindOf(type);
    const PrincipalRows rows = principalRows(type);
    if (rows.H == 0) continue;
    const int32_t scratch = std::max(principalScratch(type, mxelfr), vector ? 2 * rows.K : 0);
    if (mxrwok < rows.H + 2 * rows.K + scratch) errorStop(41, "POSHWC", "MXRWOK");
    const bool gather = !(typeKind == K::LinearTetra || typeKind == K::Tetra4 || typeKind == K::Tetra10 ||
                          typeKind == K::LinearHexa20 || typeKind == K::Hexa20);
    const bool turned = logarithmic && logStrainsConvert(type, gc.model);
    PercentMeasure measure = PercentMeasure::Stretch;
    if (typeKind == K::LinearBrick)
      measure = PercentMeasure::Green;
    else if (turned)
      measure = PercentMeasure::Logarithmic;
    // The columns each output array holds.
    auto fit = [&](std::span<double> a, int32_t c) {
      return nakel > 0 ? int32_t(std::min<int64_t>(c, int64_t(a.size()) / nakel)) : 0;
    };
    const std::span<double> vr = vmemReals(vmem::VRTMP);
    double* vrtmp = vr.data();
    const int32_t cols = fit(vr, columns);
    const std::span<double> vb = vector ? vmemReals(vmem::VBRKB) : std::span<double>{};
    const std::span<double> ve = vector ? vmemReals(vmem::VETMP) : std::span<double>{};
    const int32_t colsB = fit(vb, 3 * columns), colsE = fit(ve, columns);
    double* oelgt = vmemReals(vmem::OELGT).data();
    const double* out = output.size() > 0 ? output.span().data() : nullptr;
    const GroupCursor c = gc;
    forEachResultBlock(c, GroupRecord(&BLKINF(1)), type, mxrwok, oelgt, out, [&](ResultBlock& b, int32_t, int32_t t) {
      if (b.WK == nullptr || (gather && (b.XE == nullptr || b.U == nullptr))) return;
      if (gather) ELGATH(c.nodes, b.first, type, b.NEL, t, 4);
      const PrincipalParts p = principalParts(b, rows);
      PrincipalStatus st;
      const int32_t n = HWCTYP(b, p, kind, layer, st, turned);
      if (st.unconverged > 0) unconverged += st.unconverged;
      if (st.layerBeyond) beyond = true;
      if (n <= 0) return;
      if (vector) {
        POSVK4(p.scratch, p.nv, p.values, p.first, p.second, b.GR.pointsPerLayer(), type, b.NEL);
        POSVKU(vrtmp, nakel, 0, p.scratch, p.nv, flags, flagRows, b.NEL, n, b.first, type, cols);
        POSVKU(ve.data(), nakel, 3, p.scratch, p.nv, flags, flagRows, b.NEL, n, b.first, type, colsE);
        if (HWSPEI(p.values, p.nv, flags, flagRows, b.NEL, n, vb.data(), nakel, colsB, b.first, type) && marks)
          for (int32_t e = 1; e <= b.NEL; ++e)
            if (b.first + e - 1 >= 1 && b.first + e - 1 <= nakel) marks[b.first + e - 2] = 1;
        return;
      }
      if (percent) percentStrains(p.values, p.nv, b.NEL, n, measure);
      if (HWSPEI(p.values, p.nv, flags, flagRows, b.NEL, n, vrtmp, nakel, cols, b.first, type) && marks)
        for (int32_t e = 1; e <= b.NEL; ++e)
          if (b.first + e - 1 >= 1 && b.first + e - 1 <= nakel) marks[b.first + e - 2] = 1;
    });
  }
  for (int32_t i = 0; i < unconverged.load(); ++i) std::fputs("\n JACOBI ALGORITHM FOR EIGEN-VALUE NOT CONVERGED!\n\n", stdout);
  if (unconverged.load() > 0) std::fflush(stdout);
  if (beyond.load() && !runState().principalLayerWarned.exchange(true))
    msgLine(" WARNUNG: SCHICHT " + fmt::I(layer, 3) +
            " LIEGT AUSSERHALB DER SCHICHTEN EINES ELEMENTBLOCKS: KEINE HAUPTWERTE (ZEILEN 0)");
}

void rearmPrincipalWarnings() { runState().principalLayerWarned = false; }

}  // namespace kovran
