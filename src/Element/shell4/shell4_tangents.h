// Material tangents of models 1 and 2 of the four-node shell at one integration point of
// every element of a block (point index innermost, leading dimension NBLK, elements
// 1..NEL): DT (16 columns, (r, c) in r + 4(c - 1)) links the stress S_ref = F S F^T to the
// Green-Lagrange strain (11 22 33 12, engineering shear).
//   VELIM4  Gauss-Jordan elimination without pivoting of the 4x8 systems A(NBLK, 32) of
//           points 1..NPL: the right block becomes A11^-1 A12; nothing when NPL <= 0
//   VEP14B  model 1 (MST14): elastic part P(F) Cel P(F)^T for every element; with FPL >=
//           1e-10 the exact derivative of VST14B's update at the points with DLAM > 0,
//           times FPL, added as SYMFLA chooses (0 as it is, 1 symmetric part, 2 the entry
//           of smaller magnitude of each pair, else nothing)
//   VEP34B  the same for model 2 (MZSTE, shell record of its elastic law: c = MZSTE(21))
// Per point: DLAM the increment of eps_p within the load increment (the update's returned
// increment), C the current tensor, HIS the stored record plus the update's increments
// (model 1: F 5-9, eps_p 10; model 2: also the back stress 11-14).
// A point whose correction is not finite (a zero pivot or determinant) keeps the elastic
// tangent. LIST (NBLK integers) is work. No region, no allocation, nothing reported.
#pragma once
#include <cstdint>

namespace kovran {

void VELIM4(int32_t nblk, int32_t npl, double* a);

void VEP14B(int32_t nblk, int32_t nel, double E, double nu, double fpl, double* DT, const double* DLAM,
            const double* C, const double* HIS, int32_t* LIST, const double* mst14, int32_t symfla);

void VEP34B(int32_t nblk, int32_t nel, double E, double nu, double fpl, double* DT, const double* DLAM,
            const double* C, const double* HIS, int32_t* LIST, const double* mzste, int32_t symfla);

}  // namespace kovran
