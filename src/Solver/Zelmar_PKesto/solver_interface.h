// Solver interface between the Newton iteration and the equation solvers.
//
//   LOESER        solve phase of one Newton iteration (timer ISOLVE): keeps a copy of
//                 the assembled values, moves prescribed values into the right-hand
//                 side, tries CEGEPC where asked, factorises and solves
//   LINDIR(MODE)  0 right-hand-side correction, 1 factorisation, 2 solution (kind 3)
//   LINDIK(MODE)  compact sparse kind: 1 prescribed equations into the stored values,
//                 factorisation, values restored; 2 solution. A solution without a
//                 valid factorisation factorises the current matrix first.
//   KOMLOS(MODE)  0 analysis, 1 factorisation, 2 solution: the own solver (LSTSOL not
//                 0, upper triangle) or the vendor layer (LSTSOL 0, or full rows of the
//                 unsymmetric solve, LSSODU 2); KOMLOB forwards to it
//   RBRHS1/RBRHS2 the symmetric / row-wise right-hand-side correction
//   RBMAT1/RBMAT3 prescribed equations into the stored matrix values
//   HUL*/GRA*     the envelope and graph kinds: not implemented
//
// The matrix is the upper triangle in compressed rows, 1-based, diagonal first (SMEM 1,
// 2, 11), or with LSSODU 2 full sorted rows; right-hand side and solution DofIterDisp
// (real field 33); flags DofEqnNo (integer field 19: 1 free, 0 prescribed).
//
// Errors: vendor errors are FEHMLD 87 (analysis), 88 (factorisation), 89 (solution)
// from "KOMLOS": "Not enough memory." raises AbortFlag and ISTOP and returns (the
// increment can be repeated), the others stop the run. LSSODU other than 1 or 2: error
// stop at the analysis.
// Main thread only, outside parallel regions.
#pragma once

#include <cstdint>

namespace kovran {

void LOESER();
void LINDIR(int32_t mode);
void LINDIK(int32_t mode);
void KOMLOS(int32_t mode);
void KOMLOB(int32_t mode);

void RBRHS1(int32_t n, const int32_t* flags, double* rhs, double* u);
void RBRHS2(int32_t n, const int32_t* flags, double* rhs, double* u);
void RBMAT1(int32_t n, const int32_t* flags);
void RBMAT3(int32_t n, const int32_t* flags);

void HULSOL();
void GRASOL();
[[noreturn]] void HULLOS();
[[noreturn]] void GRALOS();

// State of the interface kept for the run.
//   the vendor handle (64 words; word 1 not 0 while an analysis is held)
//   whether the last CEGEPC call converged
//   whether a factorisation of the current structure is held and usable
void* const* vendorHandle();
// Releases a held vendor analysis (phase -1); nothing when none is held.
void releaseVendorAnalysis();
bool lastCgConverged();
bool factorisationValid();

}  // namespace kovran
