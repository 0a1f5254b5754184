// The record of ITSHL1 and what it shares with ITSHL2.
#include "Element/shell3/shell3_family.h"

#include <cmath>
#include <vector>

#include "Element/shell3/shell3_geometry.h"
#include "Element/shell3/shell3_init.h"
#include "Element/shell3/shell3_residual.h"
#include "Element/shell3/shell3_stiffness.h"
#include "Model/material_models.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"

namespace kovran {

bool faceNodeTriangleGeometry(const double* x, int32_t nv, const double* th, const double* out, int32_t nel,
                              double* geo) {
  if (nel < 1) return false;
  for (int32_t e = 0; e < nel; ++e)
    if (!(th[e] > 0.0)) return true;
  std::vector<double> mid(size_t(nv) * 9), nrm(size_t(nv) * 6);
  auto col = [&](int32_t c) { return geo + int64_t(nv) * (c - 1); };
  TRIGEO(x, nv, th, out, nel, {mid.data(), col(1), col(10), col(13), col(19), col(25), nrm.data()});
  bool finite = true;
  for (int32_t k = 0; k < 3; ++k)
    for (int32_t e = 0; e < nel; ++e) {
      const double n = nrm[size_t(nv) * size_t(k) + size_t(e)];
      col(27 + k)[e] = n;
      finite = finite && std::isfinite(n);
    }
  return !finite;
}

ElementFamily faceNodeTriangleRecord(const char* name, IntVar code, int32_t work) {
  ElementFamily f{
      .name = name,
      .results = {.TRIGEO = [](const double* x, int32_t nv, const GroupRecord&, const double* th,
                               const double* out, int32_t nel, int32_t,
                               double* geo) { return faceNodeTriangleGeometry(x, nv, th, out, nel, geo); }},
      .traits = {.name = name,
                 .code = code,
                 .nodes = 6,
                 .fourthUnknown = true,
                 .shell = true,
                 .triangularShell = true,
                 .layered = true,
                 .shape = ElementShape::Wedge6}};
  for (int32_t m = 1; m <= 5; ++m) {
    const MaterialModel& law = materialModel(m);
    f.models.push_back({m, 1, law.states, 6, 21, work, 2, 1, 5, 8, 6, 9, law.backStress, 6, 0, 1});
  }
  return f;
}

ElementFamily faceNodeShellFamily() {
  ElementFamily f = faceNodeTriangleRecord("ITSHL1", vars::intVar("ELEMTYP:ITSHL1"), 450);
  f.traits.kind = ElementKind::FaceNodeTriangle;
  f.title = " DREIECK-SCHALENELEMENT MIT EINEM ZUSAETZLICHEN FREIWERT";
  f.title2 = " PRO KNOTEN IN DER MITTELFLAECHE";
  f.init = [](const ElementBlock& b) { ELMID2(b, var::ITSHL1.get()); };
  f.stiffness = [](const ElementBlock& b) { return ELMAD2(b); };
  f.residual = [](const ElementBlock& b) { return ELMRD2(b); };
  f.groupSetup = [](int32_t, int32_t model) { checkShell3Group(var::ITSHL1.get(), model); };
  return f;
}

}  // namespace kovran
