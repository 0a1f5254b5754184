// The nodal terms of the recovery taken out of DofR41 again at the increment start.
#include "Driver/assembly/nodal_forces.h"

#include "Dafeld/data_fields.h"
#include "Driver/assembly/assembly_driver.h"
#include "Driver/assembly/recovery.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/beschnit.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/membran.h"

namespace kovran {

using namespace kovran::var;

void NACKRF() {
  const int32_t n = NSYSFR.get();
  double* f = systemVector(rfld::DofR41);
  const double* u = systemVector(rfld::DofTotalDisp);
  const double* w = systemVector(rfld::DofR9);
  if (!f || !u || !w) return;
  if (FLGSFC.get()) V2PADD(f, u, w, 2);
  if (const double* d = systemVector(rfld::DofDamping)) V3PADD(d, f, u, w, n, 2);
  if (!SHELLS.get() && !SHELLM.get() && INKI.get() != INKA.get() && MOOSI.get() != 0 && LKLEMM.get())
    if (const double* d = systemVector(rfld::DofR182)) V3PADD(d, f, u, w, n, 2);
  nodalSpringForces(f, n, u, u, 2, "NACKRF");
  if (MEMBRN.get() == 1 && !BMFLAG.get()) membraneHingeForces(n, u, 2, "NACKRF");
}

}  // namespace kovran
