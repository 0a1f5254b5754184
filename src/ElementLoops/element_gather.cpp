// Gather of a vector block and the group's material.
#include "ElementLoops/element_gather.h"

#include "Dafeld/data_fields.h"
#include "ElementLoops/element_dispatch.h"
#include "ElementLoops/element_loops.h"
#include "Element/common/convergence_factor.h"
#include "Element/layered/layered_material.h"
#include "Input/materials/material_parameters.h"
#include "Model/element_group.h"
#include "Model/element_traits.h"
#include "Model/material_models.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/stoffgb.h"
#include "datamanagement/vector_utilities.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::RealArray DIR1{arrays::arrayAt("STOFFGB:DIR1")};
constexpr arrays::RealArray CARDIR{arrays::arrayAt("ZUSTAND:CARDIR")};

// C := alpha A + beta B over COLS columns of the block (rows 1..COUNT only).
void blockSum(const double* a, double alpha, const double* b, double beta, double* c, int64_t cols,
              int32_t count) {
  const int64_t nv = MXVREL.get();
  if (count == nv)
    VECADD(a, alpha, b, beta, c, cols * nv);
  else
    VECAD2(a, alpha, b, beta, c, nv, cols, count);
}

const double* vectorData(int32_t field) {
  auto f = realField(field);
  if (f.size() <= 0 || f.start() < 1) return nullptr;
  return f.span().data();
}

}  // namespace

void ELGKNO(int32_t m, int32_t first, int32_t count, int32_t thread) {
  const int64_t nv = MXVREL.get();
  int32_t* iw = threadSlice(vmemInts(vmem::VIWOK), thread, MXIWOK.get());
  int32_t* ua = threadSlice(vmemInts(vmem::VUADR), thread, MXKNEL.get());
  double* xe = threadSlice(vmemReals(vmem::VKNGE), thread, MXKOEL.get());
  // Pinned views: the loop defines no field, and each access would read the tables again.
  const auto en = intField(ifld::ElemNodes).pinned();
  const auto ds = intField(ifld::NodeDofStart).pinned();
  const auto xyz = realField(rfld::NodeCoords).pinned();
  for (int32_t j = 1; j <= m; ++j)
    for (int32_t i = 1; i <= count; ++i) {
      const int32_t node = en(first + i - 1, j);
      const int64_t at = (i - 1) + nv * (j - 1);
      if (iw) iw[at] = node;
      if (ua) ua[at] = ds(node);
      if (xe) {
        xe[at] = xyz(node, 1);
        xe[at + nv * m] = xyz(node, 2);
        xe[at + 2 * nv * m] = xyz(node, 3);
      }
    }
}

void ELGDOF(double* target, const double* vector, const int32_t* uadr, int32_t m, int32_t type,
            int32_t count) {
  if (!target || !vector || !uadr) return;
  const int64_t nv = MXVREL.get();
  for (int32_t j = 1; j <= m; ++j)
    for (int32_t i = 1; i <= count; ++i) {
      const int64_t at = (i - 1) + nv * (j - 1);
      const int64_t a = uadr[at];
      target[at] = vector[a];
      target[at + nv * m] = vector[a + 1];
      target[at + 2 * nv * m] = vector[a + 2];
    }
  if (elementTraits(type).fourthUnknown)
    for (int32_t k = 1; k <= 3; ++k)
      for (int32_t i = 1; i <= count; ++i)
        target[(i - 1) + nv * (3 * m + k - 1)] = vector[uadr[(i - 1) + nv * (k - 1)] + 3];
}

void ELGATH(int32_t m, int32_t first, int32_t type, int32_t count, int32_t thread, int32_t mode) {
  if (count < 1) return;
  ELGKNO(m, first, count, thread);
  if (mode == 1) return;
  const int32_t* ua = threadSlice(vmemInts(vmem::VUADR), thread, MXKNEL.get());
  double* verxx = threadSlice(vmemReals(vmem::VERXX), thread, MXELFR.get());
  double* evryy = threadSlice(vmemReals(vmem::EVRYY), thread, MXELFR.get());
  const double* xe = threadSlice(vmemReals(vmem::VKNGE), thread, MXKOEL.get());
  if (mode != 4) ELGDOF(verxx, vectorData(rfld::DofIncrDisp), ua, m, type, count);
  ELGDOF(evryy, vectorData(rfld::DofR36), ua, m, type, count);
  if (!evryy) return;
  const ElementTraits& traits = elementTraits(type);
  const int64_t cols = 3 * int64_t(m) + (traits.fourthUnknown ? 3 : 0);
  if (mode != 4 && !traits.linear && verxx) blockSum(evryy, 1.0, verxx, 1.0, evryy, cols, count);
  if (traits.shell && xe) blockSum(evryy, 1.0, xe, 1.0, evryy, 3 * int64_t(m), count);
  if (mode == 4) return;
  const ElementKind kind = traits.kind;
  const bool quad = (kind == ElementKind::PlaneStrainQuad || kind == ElementKind::AxisymmetricQuad) &&
                    (MDILAT.get() || SELRED.get()) && (CDILAT.get() == 1 || SELRED.get());
  const bool hexa = kind == ElementKind::NonlinearBrick && (CDILAT.get() == 1 || SELRED.get());
  if (!quad && !hexa) return;
  double* xa = threadSlice(vmemReals(vmem::VKNGA), thread, MXKOEL.get());
  double* xm = threadSlice(vmemReals(vmem::VKNGM), thread, MXKOEL.get());
  if (!xa || !xm || !xe || !verxx) return;
  blockSum(xe, 1.0, evryy, 1.0, xa, 3 * int64_t(m), count);
  blockSum(xa, 1.0, verxx, -0.5, xm, 3 * int64_t(m), count);
}

void ELEMAP(const int32_t* conn, int32_t rows, int32_t cols, const int32_t* map, int32_t* out, int32_t ld,
            int32_t nodes, int32_t first, int32_t count) {
  for (int32_t j = 1; j <= nodes && j <= cols; ++j)
    for (int32_t i = 1; i <= count; ++i)
      out[(i - 1) + int64_t(ld) * (j - 1)] = map[conn[(first + i - 2) + int64_t(rows) * (j - 1)] - 1];
}

void GRPMAT(int32_t g) {
  const ElementGroup grp(g);
  const int32_t type = grp.type(), model = grp.model();
  const int64_t p = grp.parameterStart();
  loadGroupWorkingStorage(g);
  if (elementTraits(type).layeredShell) {
    // Normalised here, once, so that the blocks only read it.
    auto f = realField(rfld::FieldR10);
    const double given[3] = {f(p + 2), f(p + 3), f(p + 4)};
    double m[3];
    layered::MaterialDirection(given, m);
    for (int k = 1; k <= 3; ++k) DIR1.set(k, m[k - 1]);
  } else if (CARDIR.get(1) != 0.0 || CARDIR.get(2) != 0.0 || CARDIR.get(3) != 0.0) {
    // The card's direction back after a layered group; all zero before any card is read.
    for (int k = 1; k <= 3; ++k) DIR1.set(k, CARDIR.get(k));
  }
  const MaterialModel& law = materialModel(model);
  if (law.isotropicSwitch >= 0) ISOMST.set(law.isotropicSwitch);
  // A law without a flow curve has none: no count of the previous group's is left.
  NWPAAR.set(law.flowCurve ? grp.flowCurvePoints() : 0);
}

bool setUpGroup(GroupCursor& gc, int32_t g, const char* name) {
  gc.load(g);
  if (gc.count == 0) return false;
  const ElementFamily& f = checkElementFamily(gc.type, name);
  GRPMAT(g);
  if (f.groupSetup) f.groupSetup(g, gc.model);
  // The element work area of the phase that runs (EVRKK exists only in the stiffness one).
  const int32_t temp = vmemReals(vmem::EVRKK).empty() ? f.residualTemp : f.stiffnessTemp;
  if (temp > 0) requireSize(elementTempColumns(), temp, f.name);
  return true;
}

}  // namespace kovran
