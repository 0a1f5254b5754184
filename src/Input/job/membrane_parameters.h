// Control parameters of the membrane models (block MEMBRAN, CPSTAB of STOFFGB).
//   INPNUNK  uncoupled model: parameter card, checks (input errors 16-22), listing,
//            derived values (BMSIGP, BMDWRB, BMDWKO, BMGRZW, MAXBNV, MAXUNV, MINIKP)
//   DEFNUNK  uncoupled model without card: defaults only (no derived values)
//   INPNGEK  coupled model: parameter card, checks (23, 24, 26), listing; EPS30 / 100
//   DEFNGEK  coupled model without card: defaults (EPS30 stays in percent)
// MEMTYP (-1 or 1 against the others) chooses some defaults of the uncoupled model.
#pragma once

#include <cstdint>

namespace kovran {

void INPNUNK(int32_t unit);
void DEFNUNK();
void INPNGEK(int32_t unit);
void DEFNGEK();

}  // namespace kovran
