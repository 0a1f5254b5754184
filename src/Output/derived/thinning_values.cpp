// Thickness change in per cent at the points of every element.
#include "Output/derived/thinning_values.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "Dafeld/data_fields.h"
#include "Output/derived/result_kernels.h"
#include "ElementLoops/element_gather.h"
#include "ElementLoops/element_loops.h"
#include "Element/element_block.h"
#include "Element/shell4/shell4_results.h"
#include "Model/element_family.h"
#include "Model/through_thickness.h"
#include "Output/derived/element_state_tables.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/floating_point_mode.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"

namespace kovran {

using K = ElementKind;

using namespace kovran::var;

namespace {

constexpr arrays::RealArray HS1S2{arrays::arrayAt("ELEMTYP:HS1S2")};
constexpr arrays::IntArray BLKINF{arrays::arrayAt("ELEMTYP:BLKINF")};

double rootChange(double x) { return 100.0 * (std::sqrt(std::max(0.0, x)) - 1.0); }

// Point record (layer i, point j) of element e, 0-based.
const double* record(const ResultBlock& b, int32_t e, int32_t i, int32_t j) {
  const int64_t n = b.GR.pointsPerLayer(), r = b.GR.pointRecordLength();
  return b.SE + (e - 1) * b.spe + ((i - 1) * n + (j - 1)) * r;
}

double& value(const ResultBlock& b, int32_t e, int32_t j) {
  return b.WK[(e - 1) + int64_t(b.NV) * (kThinningColumn + j - 2)];
}

void clearValues(const ResultBlock& b, int32_t n) {
  std::fill_n(b.WK + int64_t(b.NV) * (kThinningColumn - 1), int64_t(b.NV) * n, 0.0);
}

// Shells and membrane: the strain measure's zz (position h4 + 3) of layer-weighted points.
void DICSHL(const ResultBlock& b, int32_t n) {
  const int32_t h4 = b.GR.stressComponents(), layers = b.GR.layers();
  clearValues(b, n);
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t e = 1; e <= b.NEL; ++e) {
      double s = 0.0;
      for (int32_t i = 1; i <= layers; ++i) s += b.weights[i - 1] * rootChange(record(b, e, i, j)[h4 + 2]);
      value(b, e, j) = s;
    }
}

// IHEXA1: C along the point's direction (work triples 1-4 from HWCVNK).
void DICVNL(const ResultBlock& b, int32_t n) {
  const int32_t h4 = b.GR.stressComponents(), layers = b.GR.layers();
  clearValues(b, n);
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t e = 1; e <= b.NEL; ++e) {
      const double d[3] = {b.WK[(e - 1) + int64_t(b.NV) * (3 * j - 3)],
                           b.WK[(e - 1) + int64_t(b.NV) * (3 * j - 2)],
                           b.WK[(e - 1) + int64_t(b.NV) * (3 * j - 1)]};
      double s = 0.0;
      for (int32_t i = 1; i <= layers; ++i) {
        const double* c = record(b, e, i, j) + h4;
        const double q = c[0] * d[0] * d[0] + c[1] * d[1] * d[1] + c[2] * d[2] * d[2] +
                         2.0 * c[3] * d[0] * d[1] + 2.0 * c[4] * d[0] * d[2] + 2.0 * c[5] * d[1] * d[2];
        s += b.weights[i - 1] * rootChange(q);
      }
      value(b, e, j) = s;
    }
}

// IHEXA2: the linear strain of the first layer read as Green-Lagrange strain along the
// point's direction (POSNO7); its shears are engineering shears, halved here.
void DICVLI(const ResultBlock& b, int32_t n) {
  const int32_t h4 = b.GR.stressComponents();
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t e = 1; e <= b.NEL; ++e) {
      const double d[3] = {b.WK[(e - 1) + int64_t(b.NV) * (3 * j - 3)],
                           b.WK[(e - 1) + int64_t(b.NV) * (3 * j - 2)],
                           b.WK[(e - 1) + int64_t(b.NV) * (3 * j - 1)]};
      const double* g = record(b, e, 1, j) + h4;
      const double q = g[0] * d[0] * d[0] + g[1] * d[1] * d[1] + g[2] * d[2] * d[2] + g[3] * d[0] * d[1] +
                       g[4] * d[0] * d[2] + g[5] * d[1] * d[2];
      value(b, e, j) = rootChange(2.0 * q + 1.0);
    }
}

void DICMEM(const ResultBlock& b, int32_t n) {
  const int32_t h4 = b.GR.stressComponents();
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t e = 1; e <= b.NEL; ++e) value(b, e, j) = rootChange(record(b, e, 1, j)[h4 + 2]);
}

void POSNUL(const ResultBlock& b, int32_t n) { clearValues(b, n); }

// Work row e into row first + e - 1 of VRTMP.
void DICKOP(const ResultBlock& b, int32_t n, double* vrtmp, int32_t nakel, const int32_t* i59,
            int32_t i59Rows, int32_t computed) {
  for (int32_t e = 1; e <= b.NEL; ++e) {
    const int32_t r = b.first + e - 1;
    if (r < 1 || r > nakel) continue;
    double v[8] = {};
    for (int32_t c = 1; c <= std::min(n, 8); ++c) v[c - 1] = c <= computed ? value(b, e, c) : 0.0;
    if (b.kind() == K::NonlinearBrick && r <= i59Rows) {
      const double p[4] = {v[0], v[1], v[2], v[3]};
      for (int32_t c = 1; c <= 4; ++c)
        v[c - 1] = wedgeValue(wedgeSource(i59[r - 1], c, WedgeCopy::Pair), [&](int32_t j) { return p[j - 1]; });
    }
    for (int32_t c = 1; c <= n; ++c) vrtmp[(r - 1) + int64_t(nakel) * (c - 1)] = c <= 8 ? v[c - 1] : 0.0;
  }
}

}  // namespace

int32_t DICTYP(const ResultBlock& b, double* vrtmp, int32_t nakel, const int32_t* i59, int32_t i59Rows) {
  const ElementKind k = b.kind();
  const int32_t t = b.type, npl = b.GR.pointsPerLayer();
  const bool triangle = elementTraits(t).triangularShell;
  const int32_t n = triangle && npl == 4 ? 3 : (k == K::LinearBrick ? 8 : npl);
  int32_t computed = n, zeros = 0;
  double* thick = b.WK + int64_t(b.NV) * (kThinningColumn - 1);
  const double* hs = HS1S2.values().data();
  if (k == K::FourNodeShell) {
    shell4::thinning4(elementBlock(b), thick);
    computed = std::min(n, 4);
  } else if (k == K::PlaneStrainQuad || k == K::AxisymmetricQuad) {
    computed = 0;
  } else if (k == K::FaceNodeTriangle || k == K::GeneralTriangle) {
    DICSHL(b, n);
  } else if (k == K::NonlinearBrick) {
    const MidSurfaceWork w(b.WK, b.NV);
    zeros = HWCVNK(b.NEL, b.first, 1, b.XE, b.NV, b.U, i59, i59Rows, w.normals, w.edge, w.sums, w.midpts, hs);
    DICVNL(b, n);
  } else if (k == K::LinearBrick) {
    const DirectionWork w(b.WK, b.NV);
    zeros = POSNO7(b.NEL, 1, b.XE, b.NV, b.U, w.dirs, w.edges, w.upper, w.geom, hs);
    DICVLI(b, n);
  } else if (k == K::Membrane) {
    DICMEM(b, n);
  } else if (k == K::SolidShell) {
    resultServices(t).layeredThick(layered(b), thick);
  } else if (k == K::MindlinShell) {
    resultServices(t).layeredThick(layered(b), thick);
    computed = 1;
  } else if (k == K::KirchhoffShell) {
    resultServices(t).layeredThick(layered(b), thick);
  } else if (k == K::LinearTetra || k == K::Tetra4 || k == K::Tetra10) {
    POSNUL(b, n);
  } else {
    return 0;  // 20-node hexahedra: their rows stay as they are
  }
  DICKOP(b, n, vrtmp, nakel, i59, i59Rows, computed);
  return zeros;
}

void POSDIC(int32_t m) {
  TraceScope trace("POSDIC");
  (void)m;
  const int32_t nakel = NAKEL.get();
  const int32_t mxrwok = MXRWOK.get();
  const auto i59 = intField(ifld::ElemI59);
  const int32_t* i59c = i59.size() > 0 ? i59.span().data() : nullptr;
  const int32_t i59Rows = i59.size() > 0 ? i59.rows() : 0;
  const auto nodes = intField(ifld::ElemNodes);
  const auto xyz = realField(rfld::NodeCoords);
  const auto output = realField(rfld::ElemOutputData);
  std::atomic<int32_t> zeros{0};
  GroupCursor gc;
  for (int32_t g = 1; g <= groupCount(); ++g, gc.advance()) {
    gc.load(g);
    if (gc.count <= 0) continue;
    const int32_t type = gc.type;
    const ElementKind kind = kindOf(type);
    // Through-thickness weights of the group, fixed before the element loops: Gauss for
    // the volume element, the group's rule for the shells; the thickness argument is
    // that of the group's first element (only the weights are used).
    double z[kMaxGaussPoints + 11] = {}, w[kMaxGaussPoints + 11] = {};
    int32_t layers = std::clamp<int32_t>(ElementGroup(g).layers(), 1, kMaxGaussPoints + 11);
    const bool shell = kind == K::FaceNodeTriangle || kind == K::GeneralTriangle;
    if (shell || kind == K::NonlinearBrick) {
      double t = 1.0;
      if (gc.first >= 1 && gc.first <= nodes.rows() && nodes.cols() >= 4) {
        const int32_t n1 = nodes(gc.first, 1), n4 = nodes(gc.first, 4);
        if (n1 >= 1 && n4 >= 1 && n1 <= xyz.rows() && n4 <= xyz.rows())
          t = std::fabs(xyz(n1, 3) - xyz(n4, 3));
      }
      if (shell && ElementGroup(g).thicknessRule() != 0)
        SIMINT(layers, t, z, w);
      else
        GAUINT(layers, t, z, w);
    }
    // The Mindlin shell's thickness takes the group's elastic constants.
    if (kind == K::MindlinShell && ElementGroup(g).parameterStart() >= 1) {
      GRPMAT(g);
      gc.load(g);
    }
    const bool gather = kind == K::NonlinearBrick || kind == K::LinearBrick || kind == K::LinearTetra ||
                        kind == K::Tetra4 || kind == K::Tetra10 || kind == K::SolidShell ||
                        kind == K::MindlinShell || kind == K::KirchhoffShell;
    const double* weights = w;
    double* vrtmp = vmemReals(vmem::VRTMP).data();
    double* oelgt = vmemReals(vmem::OELGT).data();
    const double* out = output.size() > 0 ? output.span().data() : nullptr;
    const GroupCursor c = gc;
    forEachResultBlock(c, GroupRecord(&BLKINF(1)), type, mxrwok, oelgt, out,
                       [&](ResultBlock& b, int32_t, int32_t t) {
                         if (gather) ELGATH(c.nodes, b.first, type, b.NEL, t, 4);
                         b.weights = weights;
                         zeros += DICTYP(b, vrtmp, nakel, i59c, i59Rows);
                       });
  }
  if (zeros.load() > 0)
    msgLine(" WARNUNG: " + fmt::I(zeros.load(), 8) +
            " ELEMENTE MIT NORMALE DER LAENGE 0 IN DER DICKENAUSGABE (WERTE 0 GESETZT)");
}

}  // namespace kovran
