// The dense steps of large fronts cut into pieces that every free thread may take,
// whatever level the front belongs to.
//
//   formBlock     the owner's call for the contribution block of a front: a small block
//                 by lkcbup alone; a large one (shareBlock) is posted in the owner's slot
//                 and formed in column strips by the owner and by any thread that looks at
//                 the slots meanwhile; returns when every strip is written
//   factorPivots  the owner's call for the pivot columns: lkldsq alone for a small front;
//                 for a large one (sharePivots), the panels as one job of steps: per
//                 panel its triangle (lkpnup on the panel's own rows, lkpntr), then pieces
//                 of the rows below it (lkpnup, lkpnsc); a step of the next panel starts
//                 on the columns before the current panel as soon as its rows are done
//                 with the panel before, the rest once they are done with the current one
//   addChildren,  the extend-add of the children's blocks into a front or its block:
//   addSpills     a large child's columns in pieces, child after child
//   helpBlocks    a free thread (waiting at the barrier behind level 0, waiting for a
//                 child, finished with its list): takes pieces of a posted job, if any
//
// Every piece is formed by the kernels that form it on one thread (per entry the same
// operations in the same order), so the factor is the same bit for bit whoever forms
// which piece. A slot is written only by its owner; helpers count themselves in and out
// (users), so the owner reuses the slot only after the last helper has left it. Helpers
// take no lock; the one wait inside a slot is a pivot step's wait for earlier steps, which
// other threads have taken and are forming.
#pragma once

#include <atomic>
#include <cstdint>

namespace kovran::lk {

struct FactorArrays;
struct FactorShared;
struct FactorThread;

// One step of a posted pivot job: the triangle of a panel (lkpnup on the panel's own
// rows, then lkpntr), or the rows pa..pb - 1 below it (lkpnup, then lkpnsc); lkpnup in
// two parts, the columns 1..lmid first (they do not wait for the panel before).
struct PivotTask {
  int32_t j0, j1;  // the panel
  int32_t seq;     // panel number within the front (1 for columns 1..panel)
  int32_t lmid;    // the columns of the panels before the previous one
  bool triangle;
  int64_t pa, pb;
};

struct alignas(64) BlockSlot {
  std::atomic<int32_t> open{0};   // 1 while strips are handed out
  std::atomic<int32_t> users{0};  // helpers inside the slot
  alignas(64) std::atomic<int32_t> next{0};  // next strip to take
  alignas(64) std::atomic<int32_t> done{0};  // strips written
  // The posted job (written by the owner before open is set): strips of a block (kind
  // Block; rows columns per strip); the steps of a run of pivot panels (kind Pivots,
  // tasks), where a piece of rows waits until the same rows are done with the panel
  // before (progress, per unit of rows) and until its panel's triangle is done (tdone:
  // the last panel whose triangle is factorised); or pieces of an extend-add (kind Add:
  // child columns cols[k] .. cols[k + 1] - 1 of the block src at wfront, shifted by shift).
  enum Kind : int32_t { Block, Pivots, Add };
  Kind kind = Block;
  int32_t strips = 0, n = 0, npiv = 0, m = 0;
  int64_t rows = 0, shift = 0;
  const int32_t* cols = nullptr;
  const int32_t* relind = nullptr;
  const double* src = nullptr;
  const PivotTask* tasks = nullptr;
  std::atomic<int32_t>* progress = nullptr;
  int64_t unit = 0;
  alignas(64) std::atomic<int32_t> tdone{0};
  std::atomic<int32_t> failed{0};  // the panel whose triangle met a bad pivot (0: none)
  double* wfront = nullptr;
  const double* front = nullptr;
  const int64_t* tab = nullptr;
  double* d = nullptr;
  double* cb = nullptr;
};

// Whether the block of a front of order n with npiv pivot columns is shared.
bool shareBlock(int32_t n, int32_t npiv);

// Block cb (overwritten) of the front, on thread me; d and tab are me's.
void formBlock(const FactorArrays& a, FactorShared& sh, FactorThread& me, int32_t n, int32_t npiv,
               const double* front, const int64_t* tab, double* cb);

// Whether the pivot columns of such a front are shared.
bool sharePivots(int32_t n, int32_t npiv);

// The npiv pivot columns of the front, on thread me (D into me's d): 0, or -1 on a zero
// or non-finite pivot (the columns after it stay unfactorised), as lkldsq.
int32_t factorPivots(const FactorArrays& a, FactorShared& sh, FactorThread& me, int32_t n,
                     int32_t npiv, double* front, const int64_t* tab);

// Extend-add of the children's columns of s that are pivot columns of s into its front
// (addChildren), or of the others into its block cb (addSpills); on thread me, large
// children in pieces for free threads when sh is given.
void addChildren(const FactorArrays& a, FactorShared* sh, FactorThread& me, int32_t s,
                 double* front, const int64_t* tab);
void addSpills(const FactorArrays& a, FactorShared* sh, FactorThread& me, int32_t s, double* cb,
               const int64_t* tab);

// Pieces of one posted job of another thread; false when none was open.
bool helpBlocks(const FactorArrays& a, FactorShared& sh, FactorThread& me);

// Test and benchmark hook: Small: every front with at least two strips or two panels
// shares its steps, in pieces of 8 columns or 8 rows, and every child its extend-add;
// None: no front or child shares them (the teams and column ranges of shared_top.h
// only); Production: the sizes of production.
enum class PieceSizes { Production, Small, None };
void setPieceSizesForTest(PieceSizes sizes);

}  // namespace kovran::lk
