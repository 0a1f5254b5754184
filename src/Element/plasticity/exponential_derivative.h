// EXPDIF  exp(A) of the symmetric trace-free tensor A (N x 6: 11 22 33 12 13 23, tensor
//         shears, point index innermost) and its derivative M (N x 6 x 6, entry (J, K) at
//         column J + 6 (K - 1)): dexp(A)_J = sum_K M(J, K) dA_K, a shear dA_K changing both
//         symmetric entries. For the points FIRST..LAST (1-based); nothing when LAST < FIRST.
//         Eigenvalues as DEVEXP's (ten Newton steps on the cubic from +-0.76 sqrt(A:A),
//         the sign of det A; the others by deflation, lambda2 >= lambda3); the eigenprojections
//         and the divided differences theta_ij = (e_i - e_j)/(lambda_i - lambda_j) (taken
//         through expm1, so they keep their digits at close eigenvalues) give
//           C(J, K) = sum_ij theta_ij (P_i,ac P_j,bd + P_i,ad P_j,bc) / 2,
//         M = C in columns 1-3, 2C in columns 4-6; M(J, K) = 0.5 M(K, J) exactly for J >= 4,
//         K <= 3. |lambda2 - lambda3| <= 1e-6: the pair is one double eigenvalue (its
//         exponential e^lambda3 in the derivative, the series of (e2 - e3)/(lambda2 - lambda3)
//         in exp(A)). A:A <= 1e-200 (A = 0 included): exp(A) = I + A, M = diag(1 1 1 2 2 2).
//         No failure path: non-finite input gives non-finite output.
//         Work on return: P1 the first eigenprojection; P2 the second (or, at a double
//         eigenvalue, (A - l1 I)(A - l3 I)/(l2 - l1)); P3 = I - P1 - P2 (or the products
//         A12^2 A13^2 A23^2, A11 A22 A33, 2 A12 A13 A23, A11^2 + A22^2 + A33^2); Q the
//         quotients theta12, theta23 (2s at a double eigenvalue), theta13 and e1, e2, e3;
//         D13 e1 - e3, D23 e2 - e3 (or its series quotient). Rows outside the range untouched.
#pragma once

#include <cstdint>

namespace kovran {

void EXPDIF(int32_t n, int32_t first, int32_t last, const double* a, double* e, double* m, double* p2,
            double* p1, double* p3, double* q, double* d13, double* d23);

}  // namespace kovran
