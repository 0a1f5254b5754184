// Least body until its subsystem is built: the terms it removes again are absent in
// the jobs this build runs; a job that has one of them stops.
#include "Driver/equations/nodal_forces.h"

#include <algorithm>
#include <string>

#include "Dafeld/data_fields.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/beschnit.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/membran.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

// Which term of the recovery's nodal force vector the job has (empty: none).
const char* termOfTheJob() {
  if (FLGSFC.get()) return "the damping of the trimming stabilisation";
  const FieldView<double> damping = realField(rfld::DofDamping);
  const auto d = damping.span();
  if (std::any_of(d.begin(), d.end(), [](double v) { return v != 0.0; })) return "the nodal damping";
  if (!SHELLS.get() && !SHELLM.get() && INKI.get() != INKA.get() && MOOSI.get() != 0 && LKLEMM.get())
    return "the clamping damping";
  if (SPFLAG.get() != 0) return "the stabilisation springs";
  if (MEMBRN.get() == 1 && !BMFLAG.get() && MEMTYP.get() == 0) return "the membrane hinges";
  return nullptr;
}

}  // namespace

void NACKRF() {
  if (const char* term = termOfTheJob())
    notInThisBuild("NACKRF",
                   std::string("the removal of ") + term + " from the nodal forces at the increment start");
}

}  // namespace kovran
