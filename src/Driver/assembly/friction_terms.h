// Friction stiffness of the contact nodes and the limit of the friction shear stress.
//   REIBST  after the transformation to the nodal frames: c1 .. c5 per node (scratch
//           real field 9, NAKKN x 5) and the factor f from REIBEG; with MOOSI != 0 and
//           LASTPL the terms of REIBKN at the ramp factor REIFAK are added (scratch 10);
//           LSSODU 1: REIBSM, 2: REIBSU. Nothing in the first Newton iteration of the
//           first contact iteration with IPAR1 1.
//   REIBSM  upper triangle, local components, a = (0, c1, c2):
//           coupled node (NodeI50 != 0): D += (D e1 a^T + a e1^T D)/2 + f [0; c3 c4; c4 c5]
//           on its own block; other nodes: K11 += f c1, K22 += f c3, K33 += f c5.
//           With BREIB != 0 also the blocks between two coupled nodes:
//           B += (B e1 a_m^T + a_i e1^T B)/2. One parallel region, no lock.
//   REIBSU  full rows, serial: with BREIB != 0 B += B e1 a_m^T for every block of a
//           coupled node m (own block included), then the f terms on the diagonal block.
//   BAUTAU  NodeR86(n) := NodeR7(n) * mean over the elements at n of
//           (T1 + (T3 - T1) s_e / T2) / sqrt(3), T = TYPRNF row of the group, s_e the
//           element's mean of the last state value of its points (0 with SHELLS or SHELLM;
//           a group with T2 <= 0 uses T1). A node without elements gets 0. The states must
//           be in core: with ELGOOC 1 it stops with error 41.
// C is column-major NAKKN x 5. Errors unwind through TRCBCK ("REIBST", "BAUTAU").
#pragma once

#include <cstdint>

namespace kovran {

void REIBST();
void REIBSM(const int32_t* ndof, const int32_t* start, const int32_t* coupled, int32_t lenrow, int32_t nsysfr,
            const double* c, int32_t nakkn, double f);
void REIBSU(const int32_t* ndof, const int32_t* start, const int32_t* coupled, int32_t lenrow, int32_t nsysfr,
            const double* c, int32_t nakkn, double f);
void BAUTAU();
// ELEMNODES (rows x cols), the element means SE (NAKEL) and the node counters COUNT (NAKKN)
// are work arrays of the call.
void BAUTA1(const int32_t* elemNodes, int32_t rows, int32_t cols, const double* nodeR7, const double* state,
            int64_t stateLength, double* nodeR86, int32_t* count, int32_t nakkn, double* se, int32_t nakel);

}  // namespace kovran
