// Iteration update and line search: the step factor BETA by which the iterative
// displacement DofIterDisp (global axes) is applied to DofIncrDisp. Every trial state
// DofIncrDisp = DofD14 + factor * DofIterDisp costs one recovery (NACHLA through the
// phase table) and one residual evaluation (RESTKR). The accepted state keeps its
// recovery; DofIterDisp is scaled by BETA (LINES3 halves it as it goes; LINES0 and
// LINESF leave it) and the norms RESMAX, REAMAX, RXMAX, RBMAX are those of that state.
//   LINESF  FORWARD blocks: full step, recovery, BETA 1
//   LINES0  full step, recovery, BETA 1
//   LINES1  NLIN samples between XLIA and XLIE, the smallest RESMAX wins (the first on
//           a tie); no feasible sample sets ISTOP and scales nothing
//   LINES2  slope test with halving and a quadratic step (at most NLIN retries/trials)
//   LINES3  halving while RESMAX grows, from the second iteration on; ILSMAX counts
//           exhausted searches with SKIPLS
//   LINES4  secant search on the work of the residual, -W.R(eta), W = DofIterDisp in
//           the nodal frames; DofD15 carries the accepted residual to the next search
//   VECADL  C := ALPHA*A + BETAF*B over the NSG displacement entries; the multiplier
//           entries of the nodes flagged in NodeI72 take B's packed entries
//   SKAPRO  sum of A(i)*B(i)
//   combineIter  DofIncrDisp := A + F * DofIterDisp over the update length (VECADL
//           with contact multipliers)
// A failing recovery leaves ISTOP set where the variant does not retry it. With
// rotational unknowns (SHELLM) every trial turns the nodal frames too (ROTAKT): from the
// frames saved at the start of the search (ROTKOP), by the trial's factor.
#pragma once

#include <cstdint>

#include "Dafeld/data_fields.h"

namespace kovran {

void LINESF();
void LINES0();
void LINES1();
void LINES2();
void LINES3();
void LINES4();
void VECADL(const double* a, double alpha, const double* b, double betaf, double* c, int64_t n);
double SKAPRO(const double* a, const double* b, int64_t n);
void combineIter(const FieldView<double>& a, double f, const char* routine);

}  // namespace kovran
