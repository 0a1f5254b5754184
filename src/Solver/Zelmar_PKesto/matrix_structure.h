// Node graph and compressed-row structure of the system matrix.
//
//   OPKINI  equations numbered node by node (NodeDofStart from NodeI5, NSYSFR); the
//           node graph from ElemNodes, StabElemNodes, integer field 112 and LinkNodes
//           as distinct adjacency lists: COUNT (NodeI21), OFFS (NodeI22), ADJ
//           (FieldI23); MAXZGH, MINZGH
//   PTRBLD  list pointers PTR(i) = OFFS(i) + 1, PTR(N+1); TOTAL
//   OPKBEL  the matrix structure: SCOLS, SROWI, SIDAG, SRBAD (and SYSMKB sized);
//           LSSODU 1 upper triangle with the diagonal first, 2 full rows; LENROW
//   NACHEL, NACHKP, GPRED1, GPRED2, DIAGEI, LSTSRT, BELSYM, BELVOL: their stages
//
// Equations keep the node order. ADJ must hold TOTAL + NAKKN entries before OPKBEL.
// Errors: a node graph whose lower entries are not half of all is error 79 of FEHMLD
// from "GPRED1" (stop); a node number outside 1..NAKKN in a node table, a structure
// beyond 4-byte positions or an LSSODU other than 1 or 2 is an error stop with its
// text. Failed field or array requests unwind through TRCBCK. Main thread only.
#pragma once

#include <cstdint>

namespace kovran {

void OPKINI();
void PTRBLD(int32_t& total, int32_t n, const int32_t* count, const int32_t* offs, int32_t* ptr);
void OPKBEL(int32_t total, int32_t nsysfr, int32_t nakkn);

// Raw neighbour entries of the R rows of table T (N1 rows x N2 columns, column-major);
// false on overflow of the W slots per node.
bool NACHEL(const int32_t* t, int32_t r, int32_t n1, int32_t n2, int32_t* count, int32_t* raw,
            int32_t w, int32_t nakkn);
void NACHKP(int32_t* count, int32_t* offs, int32_t nakkn, int32_t* raw, int32_t w, int32_t& total);
void LSTSRT(int32_t n, int32_t* list, const int32_t* ptr);

}  // namespace kovran
