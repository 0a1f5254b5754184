// Further terms of the system matrix in every Newton iteration (matrix only).
//   AUFVKN  tying conditions: per equation i the block VMODUL DofR9(E_1) a a^T over its
//           terms k = FieldI73(i) .. FieldI73(i + 1) - 1 (unknowns FieldI74, weights
//           FieldR74); equations naming an unknown outside 1..NSYSFR are left out
//   AUFSKB  springs of the rigid-body stabilisation (SPFLAG, FHFLAG): with LAFLAG the
//           node KNOTSB(1) held across the main direction d by v (e1 e1^T + e2 e2^T), the
//           node KNOTSB(2) against the turn about d by e e^T; then every node damped
//           along d by b / DZEIT DofR9 d d^T (v, b = 500, 1e-7 with shells, else 10000,
//           1e-3). A direction shorter than 1e-4 ends the routine; no damping while
//           DZEIT <= 0
// The blocks go through the dense work vector ElemD16 (zero between uses); with
// LSSODU 1 only the entries on and above the diagonal. Main thread only; no errors.
#pragma once

namespace kovran {

void AUFVKN();
void AUFSKB();

}  // namespace kovran
