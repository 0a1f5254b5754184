// Transformation of the assembled system matrix to the nodal frames: K' = T^T K T with
// T block-diagonal, block of node n = diag(F_n, 1, ..), F_n = [f1 f2 f3] the columns 1-3,
// 4-6, 7-9 of the node's NodeFrames row. Only the three translations of a node are
// transformed; a fourth or fifth unknown is left in global terms, and a node whose frame
// is exactly the identity is not touched (its entries stay bit for bit).
//   AUFTRA  LSSODU 1: QMSKN5 with SHELLM, else QMSKON; other LSSODU: QMSUNS
//   QMSKON  upper triangle (node-grouped rows), nodes of 3 or 4 unknowns, one parallel
//           loop over the nodes: each node writes only its own rows, no lock
//   QMSKN5  upper triangle, nodes of 3 or 5 unknowns, serial
//   QMSUNS  full node-grouped rows (unsymmetric solve), serial
// Reads SCOLS, SROWI, SRBAD and SYSMKB of the solver arrays, NodeFrames, NodeI5,
// NodeDofStart, NAKKN. No error path.
#pragma once

namespace kovran {

void AUFTRA();
void QMSKON();
void QMSKN5();
void QMSUNS();

}  // namespace kovran
