// Equivalent stress of the points of one layer by material model.
#include "Output/derived/yield_stress.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Dafeld/data_fields.h"
#include "ElementLoops/element_gather.h"
#include "ElementLoops/element_loops.h"
#include "Model/element_traits.h"
#include "Model/material_models.h"
#include "Model/yield_criteria.h"
#include "Output/derived/element_state_tables.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/floating_point_mode.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/run_state.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"

namespace kovran {

using K = ElementKind;

using namespace kovran::var;

namespace {

constexpr arrays::IntArray BLKINF{arrays::arrayAt("ELEMTYP:BLKINF")};

struct Points {
  const ResultBlock& b;
  int64_t first;  // offset of the layer's first record in an element
  int64_t D;
  // Word w (0-based) of point j's record of element e (1-based).
  double operator()(int32_t e, int32_t j, int32_t w) const {
    return b.SE[(e - 1) * b.spe + first + (j - 1) * D + w];
  }
};

// Models 1 and 2: Hill form about the back stress, scaled to the uniaxial stress.
void YLDHI(const Points& s, const YieldRecord& r, int32_t m, bool ownBackStress, int64_t backAt, double* V,
           int32_t nv) {
  const double* p = r.p;
  const double a0[6] = {p[18], p[19], p[20], p[17], 0.0, 0.0};
  for (int32_t j = 1; j <= m; ++j)
    for (int32_t e = 1; e <= s.b.NEL; ++e) {
      double d[6];
      for (int c = 0; c < 6; ++c) d[c] = s(e, j, c) - (ownBackStress ? s(e, j, int32_t(backAt) + c) : a0[c]);
      const double a1 = p[1] * d[0] + p[2] * d[1] + p[3] * d[2] + 2.0 * p[13] * d[3];
      const double a2 = p[2] * d[0] + p[4] * d[1] + p[5] * d[2] + 2.0 * p[14] * d[3];
      const double a3 = -(a1 + a2);
      const double a4 = p[13] * d[0] + p[14] * d[1] + p[15] * d[2] + 2.0 * p[7] * d[3];
      const double q = a1 * d[0] + a2 * d[1] + a3 * d[2] + 2.0 * a4 * d[3] + 4.0 * p[8] * d[4] * d[4] +
                       4.0 * p[9] * d[5] * d[5];
      V[(e - 1) + int64_t(nv) * (j - 1)] = std::sqrt(std::max(q, 0.0)) * r.G;
    }
}

// Model 3: norm of the mapped stress about the back stress.
void YLDDIS(const Points& s, const YieldRecord& r, int32_t m, int64_t backAt, double* V, int32_t nv) {
  const double* p = r.p;
  for (int32_t j = 1; j <= m; ++j)
    for (int32_t e = 1; e <= s.b.NEL; ++e) {
      double d[6];
      for (int c = 0; c < 6; ++c) d[c] = s(e, j, c) - s(e, j, int32_t(backAt) + c);
      const double a1 = p[1] * d[0] + p[2] * d[1] + p[3] * d[2] + 2.0 * p[13] * d[3];
      const double a2 = p[2] * d[0] + p[4] * d[1] + p[5] * d[2] + 2.0 * p[14] * d[3];
      const double a3 = -(a1 + a2);
      const double a4 = p[13] * d[0] + p[14] * d[1] + p[15] * d[2] + 2.0 * p[7] * d[3];
      const double a5 = 2.0 * p[8] * d[4], a6 = 2.0 * p[9] * d[5];
      V[(e - 1) + int64_t(nv) * (j - 1)] =
          std::sqrt(a1 * a1 + a2 * a2 + a3 * a3 + 2.0 * (a4 * a4 + a5 * a5 + a6 * a6)) / p[1];
    }
}

// The equivalent stress of every point by CRITERION (Model/yield_criteria.h) of the
// stress state FORM; only the components of the form are read.
template <class Criterion>
void yieldOfPoints(const Points& s, int32_t m, int32_t form, double* V, int32_t nv, Criterion criterion) {
  for (int32_t j = 1; j <= m; ++j)
    for (int32_t e = 1; e <= s.b.NEL; ++e) {
      double c[6] = {};
      c[0] = s(e, j, 0), c[1] = s(e, j, 1), c[3] = s(e, j, 3);
      if (form == 3) c[2] = s(e, j, 2);
      if (form != 1) c[4] = s(e, j, 4), c[5] = s(e, j, 5);
      V[(e - 1) + int64_t(nv) * (j - 1)] = criterion(c);
    }
}

// Work columns into the element rows of VRTMP, column by column: each a run of the
// block's rows.
void YLDCPY(const ResultBlock& b, int32_t m, const double* V, double* vrtmp, int32_t nakel, int64_t size,
            const int32_t* i59, int32_t i59Rows) {
  auto v = [&](int32_t e, int32_t j) { return V[(e - 1) + int64_t(b.NV) * (j - 1)]; };
  const bool hexa1 = b.kind() == K::NonlinearBrick;
  const int32_t columns = hexa1 ? 4 : m;
  const int32_t lo = std::max(b.first, 1), hi = std::min(b.first + b.NEL - 1, nakel);
  for (int32_t c = 1; c <= columns; ++c) {
    const int64_t at = int64_t(nakel) * (c - 1);
    for (int32_t k = lo; k <= hi && at + k - 1 < size; ++k) {
      const int32_t e = k - b.first + 1;
      const int32_t flag = hexa1 && i59 && k <= i59Rows ? i59[k - 1] : 0;
      vrtmp[at + k - 1] = flag != 0 ? wedgeValue(wedgeSource(flag, c, WedgeCopy::Replace),
                                                 [&](int32_t j) { return v(e, j); })
                                    : v(e, c);
    }
  }
}

bool evaluatedType(int32_t t) {
  const ElementKind k = kindOf(t);
  return k == K::FaceNodeTriangle || k == K::GeneralTriangle || k == K::SolidShell || k == K::MindlinShell ||
         k == K::KirchhoffShell || k == K::LinearTetra || k == K::Tetra4 || k == K::Tetra10 ||
         k == K::NonlinearBrick || k == K::LinearBrick || k == K::LinearHexa20 || k == K::Hexa20 ||
         k == K::Membrane;
}

bool needsRecord(int32_t model) { return materialModel(model).hasRecord(); }

// The points of a layer YLDTYP evaluates: the face-node shells' first three.
int32_t yieldPoints(const ResultBlock& b) {
  const int32_t t = b.type, n = b.GR.pointsPerLayer();
  const bool faceShell = elementTraits(t).triangularShell;
  return std::min(faceShell ? std::min(n, 3) : n, b.MXRWOK);
}

// The VRTMP columns YLDCPY writes for a block YLDTYP evaluates.
int64_t yieldColumns(const ResultBlock& b) { return b.kind() == K::NonlinearBrick ? 4 : yieldPoints(b); }

}  // namespace

YieldRecord yieldRecord(int32_t model) {
  YieldRecord r;
  const MaterialModel& law = materialModel(model);
  if (!law.hasRecord()) return r;
  const arrays::RealArray rec = law.record();
  const int64_t n = std::min<int64_t>(20, rec.size());
  for (int64_t k = 1; k <= n; ++k) r.p[k] = rec.get(k);
  if (law.criterion == YieldCriterion::KinematicHill) {
    const double* p = r.p;
    const double a11 = p[18], a22 = p[19], a33 = p[20], a12 = p[17];
    const double k = std::sqrt(p[16]) * std::pow(p[10], -p[12] / 2.0);
    const double lin = p[2] * a22 + p[3] * a33 + 2.0 * p[13] * a12;
    const double R = p[1] * (k * k - p[4] * a22 * a22 - 2.0 * p[5] * a22 * a33 - 4.0 * p[14] * a22 * a12 -
                             p[6] * a33 * a33 - 4.0 * p[15] * a33 * a12 - 4.0 * p[7] * a12 * a12) +
                     lin * lin;
    const double su = (p[1] * a11 + lin + std::sqrt(R)) / p[1];
    r.G = su / k;
  }
  return r;
}

bool YLDTYP(const ResultBlock& b, int32_t layer, const YieldRecord& r, double* vrtmp, int32_t nakel,
            const int32_t* i59, int32_t i59Rows) {
  const ElementKind k = b.kind();
  const int32_t t = b.type;
  if (!evaluatedType(t)) return false;
  const int32_t n = b.GR.pointsPerLayer();
  const int32_t m = yieldPoints(b);
  const int32_t variant = k == K::MindlinShell ? 2 : k == K::KirchhoffShell ? 1 : 3;
  const int64_t D = b.GR.pointRecordLength();
  const Points s{b, int64_t(layer - 1) * n * D, D};
  const int64_t backAt = int64_t(b.GR.familyProperty(1)) + 2 * b.GR.stressComponents() + 1;
  double* V = b.WK;
  const MaterialModel& law = materialModel(b.model);
  const double* p = r.p;
  switch (law.criterion) {
    case YieldCriterion::KinematicHill: YLDHI(s, r, m, law.backStress > 0, backAt, V, b.NV); break;
    case YieldCriterion::Distortional: YLDDIS(s, r, m, backAt, V, b.NV); break;
    case YieldCriterion::VonMises:
      if (law.linearElastic && (variant != 3 || k == K::SolidShell))
        yieldOfPoints(s, m, variant, V, b.NV, [&](const double* c) { return vonMisesReduced(c, variant); });
      else
        yieldOfPoints(s, m, 3, V, b.NV, [](const double* c) { return vonMises(c); });
      break;
    case YieldCriterion::Hill48:
      yieldOfPoints(s, m, variant, V, b.NV, [&](const double* c) { return hill48(c, p, variant); });
      break;
    case YieldCriterion::Barlat89:
      yieldOfPoints(s, m, variant, V, b.NV, [&](const double* c) { return barlat89(c, p, variant); });
      break;
    case YieldCriterion::Bbc2003:
      yieldOfPoints(s, m, variant, V, b.NV, [&](const double* c) { return bbc2003(c, p, variant); });
      break;
    case YieldCriterion::None: return false;  // no values: the rows stay cleared
  }
  YLDCPY(b, m, V, vrtmp, nakel, int64_t(vmemReals(vmem::VRTMP).size()), i59, i59Rows);
  return true;
}

void POSFLC(int32_t layer) {
  TraceScope trace("POSFLC");
  const int32_t nakel = std::max<int32_t>(0, NAKEL.get());
  const int32_t mxrwok = MXRWOK.get();
  if (FieldView<int32_t>(FieldFamily::Temporary, tfld::FieldD6).size() < std::max(nakel, 1)) {
    TDAFL(0, tfld::FieldD6, std::max(nakel, 1), 1);
    if (TRCBCK("POSFLC")) return;
  }
  int32_t* mark = FieldView<int32_t>(FieldFamily::Temporary, tfld::FieldD6).span().data();
  const std::span<double> vr = vmemReals(vmem::VRTMP);
  double* vrtmp = vr.data();
  const int64_t size = int64_t(vr.size());
  // Rows of elements without values are 0: each block clears the columns it does not
  // write, on the team. Elements outside the groups (none in a consistent mesh) and the
  // words past the last full column are cleared first.
  const int64_t cols = nakel > 0 ? size / nakel : 0;
  int64_t next = 1;
  bool contiguous = true;
  for (int32_t g = 1; g <= groupCount(); ++g) {
    const ElementGroup grp(g);
    if (grp.elementCount() <= 0) continue;
    contiguous = contiguous && grp.firstElement() == next;
    next += grp.elementCount();
  }
  if (!contiguous || next - 1 != nakel) {
    std::fill_n(vrtmp, size, 0.0);
    std::fill_n(mark, nakel, 0);
  } else {
    std::fill(vrtmp + nakel * cols, vrtmp + size, 0.0);
  }
  auto clearRows = [&](int32_t first, int32_t count, int64_t from) {
    const int32_t lo = std::max(first, 1), hi = std::min(first + count - 1, nakel);
    if (hi < lo) return;
    for (int64_t c = from; c <= cols; ++c) std::fill_n(vrtmp + (c - 1) * nakel + (lo - 1), hi - lo + 1, 0.0);
  };
  const auto i59 = intField(ifld::ElemI59);
  const int32_t* i59c = i59.size() > 0 ? i59.span().data() : nullptr;
  const int32_t i59Rows = i59.size() > 0 ? i59.rows() : 0;
  GroupCursor gc;
  for (int32_t g = 1; g <= groupCount(); ++g, gc.advance()) {
    gc.load(g);
    if (gc.count <= 0) continue;
    const ElementGroup grp(g);
    bool evaluated = evaluatedType(gc.type) && gc.model >= 1 && gc.model <= 9;
    if (layer < 1 || layer > grp.layers()) {
      // The layer's records would lie past the element: zero rows, one warning per run.
      auto& warned = runState().yieldLayersWarned;
      if (std::find(warned.begin(), warned.end(), layer) == warned.end()) {
        warned.push_back(layer);
        msgLine(" WARNUNG: FLIESS-S" + std::to_string(layer) + ": ELEMENTBLOCK" + fmt::I(g, 4) + " HAT NUR" +
                fmt::I(grp.layers(), 3) + " SCHICHTEN (WERTE 0 GESETZT)");
      }
      evaluated = false;
    }
    // Each block with its own material.
    if (evaluated && needsRecord(gc.model) && grp.parameterStart() >= 1) {
      GRPMAT(g);
      gc.load(g);  // BLKINF again
    }
    const YieldRecord rec = evaluated ? yieldRecord(gc.model) : YieldRecord{};
    double* oelgt = vmemReals(vmem::OELGT).data();
    forEachResultBlock(gc, GroupRecord(&BLKINF(1)), gc.type, mxrwok, oelgt, nullptr,
                       [&](ResultBlock& b, int32_t, int32_t) {
                         int64_t written = 0;
                         if (evaluated && b.WK != nullptr && YLDTYP(b, layer, rec, vrtmp, nakel, i59c, i59Rows))
                           written = yieldColumns(b);
                         clearRows(b.first, b.NEL, written + 1);
                         const int32_t lo = std::max(b.first, 1), hi = std::min(b.first + b.NEL - 1, nakel);
                         if (hi >= lo) std::fill_n(mark + (lo - 1), hi - lo + 1, evaluated ? 1 : 0);
                       });
  }
}

}  // namespace kovran
