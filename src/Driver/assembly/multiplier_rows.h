// Contact between deformable bodies in the system matrix: a slave node j with its patch
// f = NodeI72(j) (FaceI68 row: an edge in plane and axisymmetric analyses, else a
// triangle or, with column 4, a quadrilateral); row size c = 9, 12 or 15 over the slave
// and the patch nodes. Normal from the reference positions P = X + DofR36 (the diagonals
// of a quadrilateral); the weights of the slave's projection (GKL2E, GKL3E, GKL4E).
//   AUFLM   MKDEF 1, LAMUL 1, after FLDLM(2): one multiplier equation NSG + k per contact
//           node; its coupling entries WICHLM a_i (a the normal row, 0 at prescribed
//           unknowns) at the ends of the rows of the patch unknowns, its own row only the
//           diagonal -1/DIAGLM; DofEqnNo 1; NDEGLM := the largest c; then KOMLOS(0).
//           The appended structure is built in one pass; arrays shorter than the rows
//           need are grown (LENROW covers them).
//   AUFREI  MKDEF 1: the friction stiffness with N = min(WICHLM lambda_j, 0, -NAKLOS)
//           (lambda_j at NSG + j of DofIncrDisp); NDEGLM := the largest c
//   AUFDEF  MKDEF 2: the normal penalty stiffness PENFKT'(g) r_n r_n^T with the current
//           gap g (NodeR71), and the friction stiffness with N = min(PENFKT(g), -NAKLOS);
//           full rows add the coupling of the friction to the normal force
//   friction (REITYP > 0): mu from CREID of the slave's set (REITAU 1), limited by
//           NodeR86 (REITAU 2, frozen after the first iteration), 0 otherwise; arctangent
//           law with VKOND; K_f = (c0 (r1 r1^T + r2 r2^T) + c4 w w^T)/DZEIT; no friction
//           while DZEIT <= 0. A reduction by the limit is reported in the listing.
// Matrices go in through the work vector ElemD16 (upper triangle with LSSODU 1).
// Errors: a degenerate patch is error 114 (" The deformable patch ... is degenerated.").
// Serial, outside parallel regions.
#pragma once

#include <cstdint>
#include <vector>

namespace kovran {

void AUFLM();
void AUFREI();
void AUFDEF();

// One multiplier row: C coupling entries at the equations EQ (values A) and the diagonal
// A[C]. appendMultiplierRows appends them after the NSG base rows (NCG, NRG) in one pass,
// or, with SHIFTING, by the entry-by-entry insertion that moves all later entries; both
// give the same arrays. The arrays must hold the result.
struct MultiplierRow {
  int32_t c = 0;
  int32_t eq[15] = {};
  double a[16] = {};
};
void appendMultiplierRows(const std::vector<MultiplierRow>& rows, bool shifting);

}  // namespace kovran
