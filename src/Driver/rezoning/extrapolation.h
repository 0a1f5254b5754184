// Extrapolation of the point state to the mesh nodes (RezR83, NAKTKN x NVALS; column
// (l - 1) NQ + q for value q of layer l).
//   REZEXT   EXTMET (refinement: 0 for the membrane and the solid and Mindlin layered
//            shells, 3 for the Kirchhoff layered shell, else 1; coarsening 1), the sizes, then averaging (three points per layer) or the
//            patch fit at interior nodes and averaging at boundary nodes
//   NELCNT   elements per node and the start of each node's list
//   RANDKN   node lists and boundary flags (fewer than three elements, or an open fan)
//   KOORIP   plane coordinates of the integration points per body (the axis of the
//            smallest extent of the body's first element dropped)
//   EXTAUS   patch fit driver; EXTRAP averaging at one node (0 at a node without
//            elements); MATKEA / MATKEB / SOLSYS the least-squares patch in
//            coordinates relative to the node. A patch whose points are (nearly)
//            collinear, measured relative to the patch's own size, is averaged.
// Errors: 72 (several element types), 139, 140 (point counts), all stop. Work lives
// for the call. Main thread.
#pragma once

#include <cstdint>
#include <array>
#include <span>
#include <vector>

#include "Driver/rezoning/mesh_table.h"

namespace kovran::rez {

struct ExtrapSizes {
  int32_t nip = 1;      // integration points per element (per layer)
  int32_t nq = 0;       // values per point and layer
  int32_t nlay = 1;     // layers
  int32_t ncorner = 3;  // corners per element
  int32_t nterms = 3;   // terms of the patch polynomial
  int32_t nvals() const { return nq * nlay; }
  int64_t perElement() const { return int64_t(nip) * nq * nlay; }
};

// One body of the mesh: first element, element count, mesh nodes (numbered on from the
// bodies before it).
struct MeshBody {
  int32_t firstElement = 1, elements = 0, nodes = 0;
};

// Node lists: COUNT(n), START(n) (1-based positions), LIST, node n at index n - 1.
struct NodeLists {
  std::vector<int32_t> count, start, list;
  std::span<const int32_t> of(int32_t n) const {
    return {list.data() + start[size_t(n - 1)] - 1, size_t(count[size_t(n - 1)])};
  }
};
NodeLists NELCNT(CIntTable conn, int32_t nel, int32_t ncorner, int32_t nnode);
std::vector<int32_t> RANDKN(CIntTable conn, const NodeLists& lists, int32_t nnode, int32_t ncorner);

// Plane coordinates of the points: IP (nel x 3 NIP), point k in columns 3k - 2, 3k - 1;
// AXES(s) the two axes (1..3) of body s.
void KOORIP(CRealTable ref, CIntTable conn, RealTable ip, const ExtrapSizes& sz, std::span<const MeshBody> bodies,
            std::vector<std::array<int32_t, 2>>& axes);

void EXTRAP(CIntTable conn, int32_t n, std::span<const int32_t> elems, std::span<const double> state,
            RealTable values, const ExtrapSizes& sz);

// The fit at interior node N; false when its patch is singular (the caller averages).
bool patchFit(CRealTable ref, CIntTable conn, CRealTable ip, int32_t n, std::span<const int32_t> elems,
              std::span<const double> state, const std::array<int32_t, 2>& axes, RealTable values,
              const ExtrapSizes& sz, double eps);

// Every node of the bodies: averaging where BOUNDARY(n) or where the patch is singular,
// the fit elsewhere; NIP 3 averages everywhere.
void EXTAUS(CRealTable ref, CIntTable conn, std::span<const double> state, RealTable values, const ExtrapSizes& sz,
            std::span<const MeshBody> bodies, double eps);

// EXTMET of the element TYPE in the pass.
int32_t extrapolationMethod(int32_t type, bool refine);

// REZEXT on the rezoning fields; FAILED is never raised by the fit itself any more.
void REZEXT(bool refine, bool& failed);

}  // namespace kovran::rez
