// Element-node graph and the partition of the element blocks onto the worker threads.
//
// Graph (built by BELTOP's element pass, used by ELGRAF, released at ELGRAF's end):
//   GRFINI  new graph for NAKKN nodes and NROWS element rows (earlier lists released)
//   GRFNOD  element I under its NN nodes (node order; a node named twice lists I twice)
//   GRFADD  neighbour pair |A|, |B| (nothing for A = B or a pair already entered)
//   GRFNBR  the node pass: every element with every element of each of its nodes
//   GRFFRE  releases the lists
// An element's neighbours are the elements that share at least one node with it, face
// neighbours first.
//
// Partition:
//   ELGRAF  KEY, PERM, BLEN over 1..NAKEL: every maximal run of equal KEY is one element
//           block (NCHG <= 0: one block); each block is split among NTHR = ANZPRZ
//           threads in three phases (ELPART) and PERM receives the new order: thread 0
//           phase 1, 2, 3, thread 1 phase 1, ..., each portion ascending in old number.
//           DOPART in: 1 to partition; out: 1 when made. NCHG out: NTHR when made, else
//           0; NGRP the blocks partitioned. No partition with one thread, DOPART 0, more
//           than MAXBLK runs, or when a work array cannot be had (no message).
//   PRTCPY  the phase records into FieldI40 (NGRP rows, 9*ANZPRZ columns; the caller
//           defines it), then releases them:
//             FieldI40(g, t + NTHR*(3(L-1) + m)), t = 1..NTHR, L = 1..3,
//             m = 0 first element (new number), 1 element count, 2 first vector block
//             (1-based within the block)
//   ELPERM  element tables renumbered by PERM (new row i := old row PERM(i)); TrimI105
//           column 1 is composed with PERM and column 2 rebuilt as its inverse
//
// Guarantees: in phases 1 and 2 of a block no two elements of different threads share a
// node; every element lies in exactly one portion; every portion except the last of a
// block (thread NTHR-1, phase 3) is a whole number of vector blocks. The balancing also
// moves elements that share no node with any other element (they can go to any later
// phase), so an isolated element never leaves a portion off a vector-block boundary.
//
// Errors: the phase records cannot be had: DAFFEH 9 "ASSINI" / "ASSSET" (stop); METPAR
// fails: FEHMLD 41 "ELPART" (stop). Serial code, main thread only; the graph and the
// phase records live from BELTOP to PRTCPY inside one VSORELF call and steer nothing
// after it.
#pragma once

#include <cstdint>
#include <vector>

namespace kovran {

void GRFINI(int32_t nakkn, int32_t nrows);
void GRFNOD(int32_t nn, const int32_t* nodes, int32_t elem);
void GRFADD(int32_t a, int32_t b);
// ELEMNODES column-major (NROWS rows); NN(i) nodes of element i = 1..NAKEL.
void GRFNBR(const int32_t* elemNodes, int32_t nrows, const int32_t* nn, int32_t nakel);
void GRFFRE();

void ELGRAF(const int32_t* key, int32_t* perm, int32_t* blen, int32_t nakel, int32_t& ngrp, int32_t& nchg,
            int32_t& dopart);
// F40 column-major with LDF40 rows (NGRP or more).
void PRTCPY(int32_t* f40, int32_t ldf40, int32_t ngrp, int32_t nthr);
// Tables that are null are skipped; ELEMNODES has NROWS rows and NCOLS columns, TRIMI105
// LD105 rows and two columns; RTEMP holds NAKEL reals, ITEMP NROWS*NCOLS integers.
void ELPERM(int32_t* elemNodes, int32_t nrows, int32_t ncols, int32_t* typeCode, int32_t* trimI4,
            int32_t* trimI9, int32_t* trimI105, int32_t ld105, double* thickness, double* elemR8,
            const int32_t* perm, int32_t* blen, double* rtemp, int32_t* itemp, int32_t nakel);

// Inspection (tests): the neighbour list of element E as built so far, and NADJ.
std::vector<int32_t> graphNeighbours(int32_t e);
int64_t graphAdjacencyCount();

}  // namespace kovran
