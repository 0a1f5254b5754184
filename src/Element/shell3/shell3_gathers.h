// State of one integration point of a block of triangular shells (ITSHL2, ITSHL1),
// between the element state records and block columns of leading dimension NBLK.
//   GATPTA  stiffness phase: SEL 1 or 6 the stresses SIG, 2, 5 or 6 the metric CG, 3, 5
//           or 6 the history HIS (stored + change) and its change DHIS; other SEL nothing
//   GATPTR  residual phase: MODE 1 the stored history into HIS; MODE 2 DHIS into the
//           history part of the point's change record; other modes nothing
// The point is (LAY through the thickness, IPT in the plane); STATE is the block's part
// of ElemGroupState, DSTATE of ElemGroupStateOld (same layout: Element/shell3/
// shell3_layout.h, the group record giving NGAUS, the history count, the stress count and
// NLAGE). History values moved: 11 for model 1, 17 for models 2 and 3, 10 for 4 and 5,
// none for another model. Rows 1..NEL only; no state, no region.
#pragma once

#include <cstdint>

#include "Model/element_group.h"

namespace kovran {

// History values of a point record that the gathers move for material model MODEL.
int32_t triangleHistoryCount(int32_t model);

void GATPTA(int32_t nblk, int32_t nel, int32_t sel, int32_t lay, int32_t ipt, const double* state,
            const double* dstate, double* sig, double* cg, double* his, double* dhis, int32_t model,
            const GroupRecord& gr);
void GATPTR(int32_t nblk, int32_t nel, int32_t mode, int32_t lay, int32_t ipt, const double* state, double* dstate,
            double* his, const double* dhis, int32_t model, const GroupRecord& gr);

}  // namespace kovran
