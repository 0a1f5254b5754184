// Contact between deformable bodies: the node-on-patch status after a Newton loop and the
// penetration check (MKDEF nonzero).
//   PATDEC  rebuilds the prisms (PRIDEF) and node normals (NORDEF), releases every fixed
//           node that has left the prism of its patch and fixes it at once on a patch it
//           has reached (not the one just left); INZMOD on a new fixing; report at IMELDE
//           >= 2
//   VERDEC  MODE 1 (only while no node is fixed on a deformable patch): initial fixing of
//           the free surface nodes behind a patch; other modes: fixing of penetrated
//           nodes (motion test on) and KRITEK false when the largest intersection exceeds
//           |VERKRI|. MODINZ when every surface node was free.
// Kernels on plain arrays (column-major, leading dimensions given):
//   NORDEF  per node the normalised sum of the normals of the patches it is a corner of
//           (rows of length <= EPSDS stay as summed)
//   PATKAN  candidates of point X within S of a patch (in patch order, -j when X lies on
//           or behind patch j); 3D asks KONTAB (150 x 150, nonzero = allowed) and drops the
//           node's own patches under self contact, 2D drops segments of the node
//   PATWAH  the patch of least penetration among the candidates (later on a tie): inside
//           the prism by EPS2, behind the plane (2D: within EPS4), not of the node's own
//           element, normals at least 100 degrees apart, and with MOTION a node that moved
//           into the patch by at least 70 % of a penetration deeper than EPS1
// The node loops run on the team (dynamic, chunk 1); each node writes only its own row
// of NodeI72, and the report lists the events in surface-node order, so the results and
// the listing do not depend on the thread count.
#pragma once

#include <cstdint>
#include <vector>

namespace kovran::contact {

struct DeformablePatches {
  const double* planes = nullptr;  // ContactR63
  int32_t ldp = 0;
  const int32_t* faces = nullptr;  // FaceI68: corners 1-4 (2D: nodes 1-2, element 3), element 5, body 6
  int32_t ldf = 0;
  int32_t nafla = 0;
  bool twoD = false;
  const double* normals = nullptr;  // NodeR72 (ld LDN)
  int32_t ldn = 0;
  const int32_t* kontab = nullptr;  // 150 x 150
  const int32_t* elemNodes = nullptr;  // ElemNodes (ld LDE)
  int32_t lde = 0, elemCols = 0;
  const int32_t* elemType = nullptr;  // ElemTypeCode
  const int32_t* typnod = nullptr;    // nodes per type (NTYP entries)
  int32_t ntyp = 0;
};

void NORDEF(const DeformablePatches& p, double* normals, int32_t ldn, int32_t nakkn);

// The patches whose search region for every distance up to SMAX reaches a cell of a
// uniform grid, each cell's list in patch order (3D only; 2D and an unbounded region scan
// all patches). PATKAN with a grid examines the patches of X's cell only: the same
// candidates in the same order as the scan.
class PatchGrid {
 public:
  PatchGrid(const DeformablePatches& p, double smax);
  // The patches to examine at X, or null when every patch is (COUNT then NAFLA).
  const int32_t* at(const double x[3], int32_t& count) const;

 private:
  bool all_ = true;
  double lo_[3] = {}, h_ = 1.0;
  int64_t n_[3] = {1, 1, 1};
  std::vector<int64_t> start_;
  std::vector<int32_t> entries_;
  int32_t nafla_ = 0;
};

int32_t PATKAN(const DeformablePatches& p, const double x[3], double s, int32_t v, int32_t body, int32_t* list,
               const PatchGrid* grid = nullptr);

// DU the node's increment, INCR/START the increments of the patch nodes (DofIncrDisp,
// NodeDofStart). Returns the chosen patch (0: none) and its signed distance in W.
int32_t PATWAH(const DeformablePatches& p, const int32_t* list, int32_t count, const double x[3], const double du[3],
               int32_t v, const double* incr, const int32_t* start, bool motion, double& w);

void PATDEC();
void VERDEC(int32_t mode);

}  // namespace kovran::contact
