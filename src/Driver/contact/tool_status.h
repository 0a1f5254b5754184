// Tool-contact state of the blank's surface nodes after a solution and at a block start.
//   VORVEC  pre-contact fixing: at a block's first increment, or when no node is on a
//           tool, every free surface node that has penetrated a patch within DIST + EPS3
//           (+ MBDICK/2 with mid-surface contact at the block's first increment) is fixed
//           on it (position NodeCoords + DofR36); counts and the deepest fixing listed
//   NAVERC  penetration check (NODMIN, tolerance mode TOLMOD with depth TOLVER): free
//           nodes fixed on the patch they penetrate, nodes on a pass-through patch moved,
//           nodes on one patch fixed on a concave edge (KNTSWC and KANSPI); a node on
//           one patch that has gone deeper than |VERKRI| into another (not on that edge)
//           fixed on that one as a free node (its depth counts as one's); in normal
//           mode the deepest penetration goes to ANVEST and VERMAX. FIXED: some node was
//           fixed on or moved onto a patch (false also when nothing was checked)
//   VERMAX  the deepest penetration's listing; deeper than |VERKRI| clears KRITEK
//   NAPAVC  node-on-patch status: a fixed node outside its patch's prism leaves the
//           edge, moves to the neighbour patch, is fixed on the edge or released, by the
//           kink between the patches, PATFES and ECKFES; a release (from a patch or
//           from an edge's second patch) or a move beyond |VERKRI| clears KRITEK
//   PRIAUS  1 when X lies outside the prism of patch P (a side value above 1e-10 in
//           single precision), else 0
//   KANSPI  may a node be fixed on the edge of P1 and PN: patches of one tool must share
//           an edge, patches of two tools meet in a line through P1 (KANSCH); a kink
//           above 7π/8 is listed (under ParallelLock)
//   KANSCH  does the line where the planes of two triangles meet cross the first one
//           (corners as three x, three y, three z); parallel planes: false
//   ZUGLOS  release by tensile force from tool patches: an edge node from the patch that
//           pulls it (forces F, node-local), a share NAPRO of the nodes in tension beyond
//           NAKLOS + SPNLOS, the most tensile first; any release clears KRITEK; the
//           largest tension against max(NAKLOS, NAKKRI·RLMAX) and NOKKRI picks the lines.
//           A node released so since the first contact iteration of the increment's
//           attempt and fixed again is no candidate: it stays fixed for the rest of the
//           attempt (counted in the listing at level 2, named at level 3), so the loop
//           cannot release and fix it by turns
//   LOEDEF  release from deformable patches: multiplier above DZUGLM (MKDEF 1) or penalty
//           tension (MKDEF 2)
// The loops of VORVEC, NAVERC, NAPAVC and ZUGLOS run on the team in blocks of nodes in
// thread order: a thread writes only its nodes' rows, its own counts, records and search
// scratch; the results and the listing do not depend on the thread count (records come in
// node order; the deepest of equal penetrations names the lower thread's node).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kovran::contact {

void VORVEC();
void NAVERC(int32_t nodmin, bool tolmod, double tolver, bool& fixed);
void VERMAX(int32_t imelde, int32_t node, double val);
void NAPAVC();
int32_t PRIAUS(const double* planes, int64_t ld, const double x[3], int32_t napat, int32_t p);
struct ToolGeometry;
bool KANSPI(const ToolGeometry& g, int32_t p1, int32_t pn, double kink, int32_t node);
bool KANSCH(const double a[9], const double b[9]);
void ZUGLOS(const double* forces, int64_t length);
// The end-of-run lines naming the increments whose last release by tension held nodes
// released and fixed again (their count, the largest tension); none without such.
std::vector<std::string> heldSummary();
void LOEDEF();

}  // namespace kovran::contact
