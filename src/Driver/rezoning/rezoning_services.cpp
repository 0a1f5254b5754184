#include "Driver/rezoning/rezoning_services.h"

#include <algorithm>

#include "Dafeld/data_fields.h"
#include "Dafeld/nominal_dimensions.h"
#include "Driver/rezoning/bisection.h"
#include "Driver/rezoning/coarsening.h"
#include "Driver/rezoning/mesh_data_update.h"
#include "Driver/rezoning/new_net.h"
#include "Driver/assembly/element_framework.h"
#include "Driver/assembly/recovery.h"
#include "Driver/constraints/contact_topology.h"
#include "Driver/equations/element_sort.h"
#include "Driver/equations/equation_structure.h"
#include "Driver/equations/solution_fields.h"
#include "Driver/increment/increment_end.h"
#include "Driver/rezoning/look_ahead.h"
#include "Driver/rezoning/pair_turning.h"
#include "Driver/rezoning/rezoning_arrays.h"
#include "Driver/rezoning/shape_criteria.h"
#include "Driver/rezoning/state_transfer.h"
#include "Driver/rezoning/tool_search.h"
#include "datamanagement/variables/rezoning.h"
#include "Output/derived/element_state_tables.h"
#include "Output/results/restart_input.h"
#include "Output/results/restart_points.h"
#include "Output/results/result_output.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/named_arrays.h"
#include "messages/error_catalogue.h"

namespace kovran::rez {

namespace {
// The first criterion-10 list of the block with the admissible value ADM and the
// projection PRJ (the list a warning names).
int32_t polygonList(double adm, const double* prj) {
  for (int32_t i = 1; i <= var::NREZLI; ++i) {
    bool same = REZKRI(i) == 10 && ADMKRI.get(i) == adm;
    for (int k = 1; k <= 4 && same; ++k) same = PRJDIR.get(i, k) == prj[k - 1];
    if (same) return i;
  }
  return 0;
}
}  // namespace

RezoningServices standardRezoningServices() {
  RezoningServices s;
  // The rest of the remeshing comes with the remeshing.
  s.criterion = [](int32_t crit, int32_t n, const double* p, const double* prj) -> int32_t {
    switch (crit) {
      case 4: return GEOCR4(p[0], 1, n);
      case 5: return GEOCR5(n, p[0]);
      case 6: return GEOCR6(n, p[0]);
      case 8: return GEOCR8(n, p[0]);
      case 10: return GEOLIN(polygonList(p[0], prj), p[0], prj);
      default: return 0;
    }
  };
  s.coarsenCriterion = [](int32_t n, double angle) { return GEOCR7(n, angle); };
  s.turnPairs = [] { return turnElementPairs(); };
  s.restoreLookAhead = [](std::span<int32_t> marks, std::span<int32_t> four) { return restoreLookAhead(marks, four); };
  s.refine = [](int32_t listLen, int32_t& result, bool& err) { REZREF(listLen, result, err); };
  s.coarsen = [](int32_t listLen, int32_t& result, bool& err) { REZDER(listLen, result, err); };
  s.buildMesh = [](bool refine) { REZVOL(refine); };
  s.transfer = [](bool refine) { REZINT(refine); };
  s.updateContact = [](bool refine) { AKTKON(refine); };
  s.keust2 = [](bool keep) { KEUST2(keep); };
  s.keust1 = [] { KEUST1(); };
  s.vsorel1 = [] { VSOREL1(); };
  s.rsorel1 = [] { RSOREL1(); };
  s.iniel = [] { INIEL(1); };
  s.nukge2 = [] { NUKGE2(); };
  s.nachla = [] { NACHLA(); };
  s.rddump = [] { RDDUMP(); };
  s.dimanp = [] { DIMANP(); };
  s.solmem = [] { SOLMEM(2); };
  s.strainRates = [] { PHAKTN("VERGLEICHSFORM-AENDERUNGS-GESCHWINDIGKEIT"); };
  s.elvadd = [] {
    FieldView<double> state = realField(rfld::ElemGroupState);
    FieldView<double> delta = tempRealField(tfld::ElemGroupStateOld);
    const int64_t n = std::min(state.size(), delta.size());
    ELVADD(state.span().data(), delta.span().data(), n);
  };
  s.dmpbak = [](int32_t mode) { DMPBAK(mode); };
  s.wrpost = [](int32_t mode) { WRPOST(mode); };
  s.aktabr = [](int32_t mode) { AKTABR(mode); };
  s.vecmem = [](int32_t kind) { VECMEM(kind); };
  s.freeVector = [](int32_t n) { VDAFL(n, 0); };
  s.restin = [](int32_t mode) {
    static constexpr arrays::TextArray OUTNAM{arrays::arrayAt("JOBINFO:OUTNAM")};
    RESTIN(mode, OUTNAM.get());
  };
  s.vekblr = [](bool all, int32_t mode) { VEKBLR(all, mode != 0); };
  return s;
}

}  // namespace kovran::rez
