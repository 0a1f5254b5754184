// The services of the increment start and the repetitions, and the way back to a
// saved start.
#include "Driver/increment/start_services.h"

#include <algorithm>
#include <string>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/nodal_forces.h"
#include "Driver/equations/equation_structure.h"
#include "Driver/increment/increment_end.h"
#include "Output/derived/element_state_tables.h"
#include "Output/results/restart_input.h"
#include "Output/results/restart_points.h"
#include "Output/results/result_output.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/pool_growth.h"
#include "datamanagement/variables/beschnit.h"
#include "datamanagement/variables/zustand.h"
#include "datamanagement/vector_utilities.h"

namespace kovran {

namespace {

StartServices& installed() {
  static StartServices table = standardStartServices();
  return table;
}

}  // namespace

StartServices standardStartServices() {
  StartServices s;
  s.restou = [](int32_t mode) { RESTOU(mode); };
  s.wrpost = [](int32_t mode) { WRPOST(mode); };
  s.aktabr = [](int32_t mode) { AKTABR(mode); };
  s.lsrett = [](int32_t mode) { LSRETT(mode); };
  s.spreor = [](int32_t flag) { SPREOR(flag); };
  s.rddump = [] { RDDUMP(); };
  s.keust1 = [] { KEUST1(); };
  s.nackrf = [] { NACKRF(); };
  s.restin = [](int32_t mode, std::string_view name) { RESTIN(mode, name); };
  s.keust2 = [](bool keep) { KEUST2(keep); };
  s.vdafl = [](int32_t n, int64_t len) { VDAFL(n, len); };
  return s;
}

const StartServices& startServices() { return installed(); }

StartServicesGuard::StartServicesGuard(const StartServices& table) : TableGuard(installed(), table) {}

void restoreStart(bool fromPoint) {
  using namespace var;
  const StartServices& s = startServices();
  // The driver's own words go on as they stand: a dump of another moment holds others.
  const bool lrezdu = LREZDU.get(), dtaufw = DTAUFW.get();
  const double trezlt = TREZLT.get(), dzeit0 = DZEIT0.get();
  s.keust2(false);
  if (fromPoint) {
    static constexpr arrays::TextArray kOutnam{arrays::arrayAt("JOBINFO:OUTNAM")};
    std::string name = kOutnam.get();
    name.resize(4096, ' ');
    s.restin(3, name);
  } else {
    s.rddump();
  }
  LREZDU = lrezdu;
  TREZLT = trezlt;
  DZEIT0 = dzeit0;
  DTAUFW = dtaufw;
  clearStateIncrements();
}

bool startsFromLookAhead() { return var::LAHRST.get() != 0; }
bool takesNoLoadIncrement() { return var::BESFLA.get() || startsFromLookAhead(); }

// The increments of the failed attempt belong to the mesh it ran on; the restored data
// base may hold another (a rezoning step undone).
void clearStateIncrements() {
  const int64_t n = realField(rfld::ElemGroupState).size();
  TDAFL(2, tfld::ElemGroupStateOld, int32_t(std::max<int64_t>(n, 1)), 1);
  if (Dms::hdr(hdr::AbortFlag) != 0) return;
  FieldView<double> delta = tempRealField(tfld::ElemGroupStateOld);
  RSETZ(delta.span().data(), delta.size(), 0.0);
}

}  // namespace kovran
