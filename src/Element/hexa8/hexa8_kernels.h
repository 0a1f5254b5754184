// Block kernels of the eight-node volume element at one integration point.
//
//   VKSTIF  300 packed entries of B^T D B of the linear element from their closed forms
//           (isotropic D from C11, lambda, G); overwrites KP
//   VHOOKE  strains, Hooke stresses and B^T sigma of the linear element (shears xy, yz, zx)
//   VDBMAT  full K += B^T (DETJ D) B, tangent read column-wise; scales D in place
//   VKM1MK  packed K  = B^T (WG DETJ D) B, tangent read row-wise; scales D in place
//   VKMSMK  packed K += B^T (WG DETJ D) B, as VKM1MK
//   VGEOMA  geometric stiffness grad N_a^T sigma grad N_b on equal directions, full
//           (ISYM = 0, factor DETJ) or packed (factor WG DETJ)
//
// Layouts in hexa8_layout.h; only rows 1..NEL are read or written. No state, no failure
// path. VKSTIF, VHOOKE and step 1 of VGEOMA open a parallel loop of their own (static
// schedule, one writer per entry); nested inside the assembly's region it runs on the
// calling thread with the same results.
#pragma once
#include <cstdint>

namespace kovran {

void VKSTIF(int32_t NV, int32_t NEL, double C11, double ALAM, double GMOD, double* KP,
            const double* DN);
void VHOOKE(int32_t LD, int32_t N, const double* DN, const double* U, double* EPS, double C11,
            double C12, double G, double* SIG, double* F);
void VDBMAT(double* KE, int32_t NV, int32_t LENELM, int32_t NEL, const double* B, double* D,
            const double* DETJ, double* DB);
void VKM1MK(double* KE, int32_t NV, int32_t LENELM, int32_t NEL, double WG, const double* B,
            double* D, const double* DETJ, double* DB);
void VKMSMK(double* KE, int32_t NV, int32_t LENELM, int32_t NEL, double WG, const double* B,
            double* D, const double* DETJ, double* DB);
void VGEOMA(double* KE, int32_t NV, int32_t LENELM, int32_t NEL, double WG, int32_t ISYM,
            const double* DETJ, const double* SIG, double* GAB, const double* DN);

}  // namespace kovran
