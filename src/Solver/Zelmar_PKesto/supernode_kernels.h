// Dense kernels on one supernode's front (multifrontal LDL^T).
//
//   lkbtab  column-start table TAB of a front of order n
//   lkexad  extend-add of child contribution columns 1..d into the parent's front
//   lkexcb  extend-add of child contribution columns d+1..m into the parent's block
//   lkexrg  extend-add of child contribution columns k0..k1 (pieces of either)
//   lkldsq  factorisation of the pivot columns by one thread (blocks of 128, right-looking)
//   lkldlp  one member's share of a team factorisation of the pivot columns
//   lkcbup  contribution block, all columns; lkcbpt a range of its columns
//   lkupcl, lkupcb, lkupsg  the fused column updates (target -= sum col_l * T(l))
//
// Front layout: a packed lower triangle, column after column; column c holds rows
// n, n-1, ..., c (bottom up), so the diagonal is the last entry of its column and
// row r sits at position n - r + 1 of every column c <= r. TAB(c) is the 1-based
// position of column c's first entry: tab[c - 1] = TAB(c), 64-bit so that a front
// of any order is addressed without wrapping. A contribution block of order m has
// the same layout; front column c > npiv starts at block position
// TAB(c) - TAB(npiv + 1) + 1.
//
// Rounding: every entry of L, D and of a contribution block is formed by the same
// sequence of operations in every kernel, whatever the blocking, the column ranges or the
// team size: the start value, then for each group of columns in turn s = 0,
// s = fma(-column l, T(l), s) for the group's l in order (one rounding a product: the fused
// multiply-add of every instruction set, std::fma in the baseline), x = x + s; then the
// scaling. The groups of an entry in pivot column c are the blocks of 128 columns (1..128,
// 129..256, ...) before c's block, then the columns of c's block before c in groups of 32;
// of a contribution entry, blocks of 128. So lkldsq and lkldlp (any w) give the same factor
// bit for bit, and lkcbup equals any split into lkcbpt ranges. Every call's columns start at
// a group's start (panels are 32 or 256 columns, blocks 128, the parts of lkpnpt split at a
// group's start); the groups keep long sums from growing one rounding per column.
//
// All pointers point at the first element (position 1). D and T are the calling
// thread's scratch (npiv values each); the packed updates use a few KB of stack and a
// thread's own packing buffers (1.6 MB, made at its first call). The kernels check no
// bounds: sizes come from the symbolic phases. A zero or non-finite pivot is the
// error flag -1.
//
// Threads: lkcbpt runs on several threads at once for disjoint column ranges of
// one block (front and D shared read-only); lkldlp runs on every member of a team,
// panel by panel (32 pivot columns, split into row ranges of the members), with two
// counting barriers per panel on the owner's counters A and B, which the owner clears
// before the job; each member keeps D in its own d. Everything else runs on one thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "datamanagement/kernel_isa.h"

namespace kovran::lk {

// TAB(1..n) of a front of order n.
void lkbtab(int32_t n, int64_t* tab);

// Adds child contribution columns 1..d (they are pivot columns of the parent) into
// the parent's front of order n. relind: the child's m relative indices, the first
// belonging to the child's last contribution row.
void lkexad(int32_t n, double* front, const int64_t* tab, int32_t m, const double* cb,
            const int32_t* relind, int32_t d);

// Adds child contribution columns d+1..m into the parent's contribution block cbp.
void lkexcb(int32_t n, int32_t npiv, double* cbp, const int64_t* tab, int32_t m,
            const double* cb, const int32_t* relind, int32_t d);

// Adds child contribution columns k0..k1 at dst, the front's entry e at dst[e - 1 - shift]
// (lkexad: shift 0, columns 1..d; lkexcb: shift TAB(npiv + 1) - 1, columns d+1..m). Per
// entry the one addition of either.
void lkexrg(int32_t n, int64_t shift, double* dst, const int64_t* tab, int32_t m, const double* cb,
            const int32_t* relind, int32_t k0, int32_t k1);

// Factorises the npiv pivot columns of the front in place: multipliers of L below
// the diagonal, D on the diagonal, D(l) also in d[l - 1]. ierr = -1 on a zero or
// non-finite pivot (the columns after it stay unfactorised), else unchanged.
void lkldsq(int32_t n, int32_t npiv, double* front, const int64_t* tab, double* d,
            double* t, int32_t& ierr, int32_t thread, int32_t snode);

// Writes all m = n - npiv contribution columns into cb (overwritten, not added).
void lkcbup(int32_t n, int32_t npiv, const double* front, const int64_t* tab, double* cb,
            const double* d, double* t);

// Writes the contribution columns first..last (front column numbers, npiv < c <= n)
// into the block cb; d is the owner's D, t the caller's own scratch.
void lkcbpt(int32_t last, int32_t firstm1, int32_t n, int32_t npiv, const double* front,
            const int64_t* tab, double* cb, const double* d, double* t, int32_t thread,
            int32_t teamRow);

// One member's share of the team factorisation. errFlags: one flag per thread
// (nthreads of them, thread t at errFlags[t - 1]); w members listed in members
// (owner first); me is the calling thread's number (1-based). factorLen is the
// length of the factor block (informational).
void lkldlp(int32_t n, int32_t npiv, int64_t factorLen, double* front, const int64_t* tab,
            double* d, double* t, std::atomic<int32_t>* errFlags, int32_t nthreads, int32_t w,
            std::atomic<int32_t>& counterA, std::atomic<int32_t>& counterB, int32_t me,
            const int32_t* members, int32_t snode);

// The pivot columns j0..j1 (one panel; columns before j0 factorised, D of them in d) in
// three steps that together give what lkldsq gives them:
//   lkpnup  positions pa .. pb-1 (pb <= n - j0 + 1) of the panel columns minus the columns
//           before the panel (the whole panel: positions 0 .. n - j0, the last j1 - j0 + 1
//           of them the panel's own rows, the triangle);
//   lkpntr  then the triangle: factorised, D into d[j0-1 .. j1-1] (-1 on a bad pivot, the
//           columns after it unfactorised);
//   lkpnsc  then positions pa .. pb-1 (pb <= n - j1, rows below the panel) minus the panel
//           columns before each column, scaled.
// Calls of lkpnup (and of lkpnsc) for disjoint position ranges may run on several threads
// at once (d read-only, t their own). lkpnpt is the part of lkpnup by the columns
// l0 + 1 .. l1 only (l1 <= j0 - 1): the parts 0..m and m..j0 - 1 in turn give what lkpnup
// gives (m = lkgrst(j0, m)), so the columns before m can be subtracted before those after it are final.
void lkpnup(int32_t n, int32_t j0, int32_t j1, double* front, const int64_t* tab, const double* d,
            double* t, int64_t pa, int64_t pb);
void lkpnpt(int32_t n, int32_t j0, int32_t j1, double* front, const int64_t* tab, const double* d,
            double* t, int64_t pa, int64_t pb, int32_t l0, int32_t l1);
int32_t lkpntr(int32_t n, int32_t j0, int32_t j1, double* front, const int64_t* tab, double* d,
               double* t);
void lkpnsc(int32_t n, int32_t j0, int32_t j1, double* front, const int64_t* tab, const double* d,
            double* t, int64_t pa, int64_t pb);

// The start of the group of summed columns that column l + 1 belongs to for the entries of
// pivot column c (l < c): l rounded down to the groups of c (see Rounding).
int32_t lkgrst(int32_t c, int32_t l);

// target(1..r) -= sum_{l=1..k} column l (1..r) * T(l)
void lkupcl(int64_t r, int32_t k, const double* front, const int64_t* tab, const double* t,
            double* target);
// target(1..r) := -sum_{l=1..k} column l (1..r) * T(l)
void lkupcb(int64_t r, int32_t k, const double* front, const int64_t* tab, const double* t,
            double* target);
// target(a..b) -= sum_{l=1..k} column l (a..b) * T(l); nothing when b < a.
void lkupsg(int64_t collen, int32_t k, const double* front, const int64_t* tab,
            const double* t, double* target, int64_t a, int64_t b);

// Instruction set of the update kernels (the fused column updates and the packed
// blocks of lkldsq, lkldlp, lkcbup, lkcbpt): the program's kernel set (kernel_isa.h); a
// set this build lacks falls back to the baseline. The AVX2 set takes 2-lane tiles for
// 128-bit units when kernelNarrowUnits is set.
using kovran::KernelIsa;
using kovran::kernelIsa;
using kovran::kernelIsaSupported;
using kovran::kernelNarrowUnits;
using kovran::setKernelIsa;
using kovran::setKernelNarrowUnits;

// Where lkldlp reports a zero pivot (default: standard error). Tests may redirect.
using PivotReport = void (*)(int32_t snode, double pivot);
PivotReport setPivotReport(PivotReport report);

}  // namespace kovran::lk
