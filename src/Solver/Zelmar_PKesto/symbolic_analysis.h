// Ordering and symbolic analysis of the own sparse solver.
//   lkadrv  phase 1 (KMPKTF IDO = 1): input check, adjacency graph (lkgraf), nested
//           dissection through METPAR (lkndis), multiplier equations (when named,
//           setMultiplierStart) behind their unknowns, elimination tree (lketre), postorder,
//           exact column counts, fundamental supernodes, relaxed amalgamation (lksnod),
//           zero-fill merge with renumbering (lkmerg), compaction into IWORK (lkicpy).
//   lksfct  row-index lists of the supernodes (LINDX), from the input graph
//   lkrind  front data and relative indices of every contribution row in the parent
//   lkfptr  start of every column and supernode in the packed factor storage
// All arrays are 1-based 4-byte integers inside IWORK, found through its header words
// (IWORK(k) is iwork[k-1]). The routines are serial, report by return code (0 or a
// negative phase code of solver_layout.h) and never call the after-call check; the
// frame turns a negative code into its error box.
#pragma once

#include <cstdint>
#include <vector>

#include "Solver/Zelmar_PKesto/solver_layout.h"

namespace kovran::lk {

// Phase 1 on the upper triangle IA/JA (1-based, diagonal first in every row, the
// further entries strictly ascending). IWORK holds LIW words and is cleared by the
// caller. Returns 0 or code::BadInput / code::ShortPhase1 / code::MetisOrder / code::FactorTooLarge.
// NNZL = entries of L with the diagonal, NOFF = IWORK(11), NLINDX = IWORK(12).
int32_t lkadrv(const int32_t* ia, int32_t n, const int32_t* ja, int32_t* iwork, int64_t liw,
               int64_t& nnzl, int32_t& noff, int32_t& nlindx, int32_t& nsup);

// Wall time of the last analysis' steps (for the benchmark): the nested-dissection
// ordering of lkadrv; the rest of lkadrv and the row lists, front data and factor
// addresses of lksdrv; the thread mapping and update stacks of lksdrv.
struct AnalysisTimes {
  double ordering = 0, symbolic = 0, mapping = 0;
};
AnalysisTimes& analysisTimes();

// Equations first..N are multiplier rows (first = 0: none); phase 1 orders each of them
// behind the last other equation it is coupled to. Kept until changed.
void setMultiplierStart(int32_t first);
int32_t multiplierStart();

// Words phase 1 asks for: 16N + max(5N, 4d) + 104 with d = 2(NNZA - N).
int64_t lkPhase1Length(int64_t n, int64_t nnza);

// Exact column counts of L (diagonal included) for the structure IA/JA taken in the
// order PERM (new position -> equation, 1-based); also returns the elimination tree
// (parent of every new column, 0 for a root). Used by phase 1 and usable on its own.
void lkColumnCounts(int32_t n, const int32_t* xadj, const int32_t* adjncy, const int32_t* perm,
                    const int32_t* invp, int32_t* parent, int32_t* count);

// Relaxed amalgamation of the fundamental supernodes 1..nf (vectors indexed 1..nf):
// sizes, first-column counts, parents (0 = root), l0 = entries of L below the diagonal
// before amalgamation. Merges a child into the supernode just above it when that holds
// its parent and the zeros stay within the thresholds (16 columns / 0.8, 48 columns /
// 0.1, all merges together at most 15 % of l0). On return rep[s] = s for a surviving
// supernode (its size and count updated), another number for an absorbed one; the
// result is the number of zeros added.
int64_t lksnodMerge(int32_t nf, std::vector<int64_t>& size, std::vector<int64_t>& count,
                    const std::vector<int32_t>& parent, int64_t l0, std::vector<int32_t>& rep);

// Postorder of a forest given by PARENT (0 = root) over 1..n: children in increasing
// order, roots in increasing order, an explicit stack (no recursion). post[k-1] = node.
void lkPostorderForest(int32_t n, const int32_t* parent, int32_t* post);

// Row-index lists; arrays are 1-based views (pointer to the first entry). FAIL != 0
// when a list does not end where XLINDX says (or would run past its end).
void lksfct(int32_t n, const int32_t* xadj, const int32_t* adjncy, const int32_t* perm,
            const int32_t* invp, const int32_t* xsuper, int32_t nsup, const int32_t* parent,
            const int32_t* xlindx, int32_t* lindx, int32_t& maxrow, int32_t& maxpiv,
            int32_t& fail);

void lkrind(int32_t nsup, int32_t n, const int32_t* xsuper, const int32_t* firstch,
            const int32_t* nextsib, const int32_t* xlindx, const int32_t* lindx,
            int32_t* relptr, int32_t* relind, int32_t* ninpiv, int32_t* npiv, int32_t* nfront,
            int32_t* ncb, int32_t* cbspill, int32_t& maxnpiv, int32_t& maxfront);

void lkfptr(int32_t nsup, int32_t n, const int32_t* xsuper, const int32_t* npiv,
            const int32_t* nfront, int32_t* colptr, int32_t* snptr);

}  // namespace kovran::lk
