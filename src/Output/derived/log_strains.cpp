// Logarithmic strains of the output copy of the element state.
#include "Output/derived/log_strains.h"

#include <omp.h>

#include <algorithm>

#include "Dafeld/data_fields.h"
#include "Output/derived/result_kernels.h"
#include "ElementLoops/element_loops.h"
#include "Element/plasticity/tensor_logarithm.h"
#include "Model/element_traits.h"
#include "Model/material_models.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/floating_point_mode.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "messages/error_catalogue.h"

namespace kovran {

using K = ElementKind;

using namespace kovran::var;

namespace {

constexpr arrays::IntArray BLKINF{arrays::arrayAt("ELEMTYP:BLKINF")};

// 1/2 ln A of record N of every element, the strain at word H of the record; COMPONENTS
// 4 (quadrilaterals) or 6. TURN: the strain in element axes, turned to global first.
void logRecords(const ResultBlock& b, const int32_t* offsets, int32_t components, bool turn) {
  const int32_t nv = b.NV;
  double* w = b.WK;
  auto col = [&](int32_t c) { return w + int64_t(nv) * (c - 1); };
  const int64_t h = b.GR.stressComponents();
  const int64_t nrec = b.GR.pointsPerElement();
  const int64_t u = b.spe;
  for (int64_t n = 1; n <= nrec; ++n) {
    const int64_t at = offsets[n - 1];
    if (turn) {
      ORTHDU(b.OUT, b.NEL, col(24), nv, 4);
      ORTHDT(b.SE + at, b.GR.stateVariables(), int32_t(h), 2, col(1), nv, col(24), b.NEL);
    } else {
      for (int32_t c = 1; c <= 6; ++c)
        for (int32_t e = 1; e <= b.NEL; ++e)
          col(c)[e - 1] = c <= components ? b.SE[(e - 1) * u + at + h + (c - 1)] : 0.0;
    }
    for (int32_t c = 1; c <= 3; ++c)
      for (int32_t e = 1; e <= b.NEL; ++e) col(c)[e - 1] -= 1.0;
    if (turn)
      HPTWRT(nv, b.NEL, col(1), col(7), col(22), col(28), col(34), col(35));
    else
      HPTWRT(nv, b.NEL, col(1), col(7), col(13), col(19), col(25), col(26));
    for (int32_t c = 1; c <= components; ++c)
      for (int32_t e = 1; e <= b.NEL; ++e) b.SE[(e - 1) * u + at + h + (c - 1)] = 0.5 * col(6 + c)[e - 1];
  }
}

}  // namespace

bool logStrainsConvert(int32_t t, int32_t model) {
  const ElementKind k = kindOf(t);
  const MaterialModel& law = materialModel(model);
  if (law.anisotropic) return false;
  const bool layered = elementTraits(t).layeredShell;
  if (law.linearElastic && layered) return false;
  return k == K::PlaneStrainQuad || k == K::AxisymmetricQuad || k == K::FaceNodeTriangle ||
         k == K::GeneralTriangle || layered || k == K::NonlinearBrick || k == K::Tetra4 || k == K::Tetra10 ||
         k == K::Hexa20 || k == K::Membrane;
}

void TLNTYP(const ResultBlock& b, const int32_t* offsets) {
  const ElementKind k = b.kind();
  std::fill_n(b.WK, int64_t(b.NV) * b.MXRWOK, 0.0);
  const int32_t t = b.type;
  if (k == K::PlaneStrainQuad || k == K::AxisymmetricQuad)
    logRecords(b, offsets, 4, false);
  else if (elementTraits(t).triangularShell || k == K::NonlinearBrick || k == K::Tetra4 || k == K::Tetra10 ||
           k == K::Hexa20)
    logRecords(b, offsets, 6, false);
  else if (k == K::Membrane && b.OUT != nullptr)
    logRecords(b, offsets, 6, true);
  // IQSHL1 and the linear types keep their strains.
}

void TLNEPS() {
  TraceScope trace("TLNEPS");
  const int32_t mxrwok = MXRWOK.get();
  if (mxrwok < 35) errorStop(41, "TLNEPS", "MXRWOK");
  GroupCursor gc;
  for (int32_t g = 1; g <= groupCount(); ++g, gc.advance()) {
    gc.load(g);
    if (gc.count <= 0) continue;
    const int32_t type = gc.type;
    if (!logStrainsConvert(type, gc.model)) continue;
    const int32_t* offsets = pointOffsets(gc, "TLNEPS");
    if (TRCBCK("TLNEPS")) return;
    if (!offsets) continue;
    double* oelgt = vmemReals(vmem::OELGT).data();
    const auto output = realField(rfld::ElemOutputData);
    const double* out = output.size() > 0 ? output.span().data() : nullptr;
    forEachResultBlock(gc, GroupRecord(&BLKINF(1)), type, mxrwok, oelgt, out,
                       [&](ResultBlock& b, int32_t, int32_t) {
                         if (b.WK != nullptr) TLNTYP(b, offsets);
                       });
  }
}

}  // namespace kovran
