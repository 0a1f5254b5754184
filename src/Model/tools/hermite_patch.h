// The smoothed tool surface: bicubic Hermite quadrilaterals (zero twist) over the flat
// tool patches, and the kernels that measure points against them.
//   RPQVEC  point, unit derivatives and unit normal of a quadrilateral at (xi, eta)
//   MITLAE  arc lengths of the mid-lines eta = 1/2 and xi = 1/2 (two-point Gauss)
//   BILUMK  inverse of the plane bilinear map P = xi·A + eta·B + xi·eta·C: CODE 0 found,
//           1 no eta (linear branch, also when it has no xi), -1 no real root, 2 no eta
//           for either root; a tie in the roots' excess takes the second
//   INEXPQ  local coordinates of X over a quadrilateral (plane of the mean corner
//           normal); MEASURE minus the excess outside [0, 1]², -1e10 when BILUMK fails,
//           left as it was inside
//   PRJVIE  projection by evaluation and subdivision into quadrants, at most MAXITER
//           iterations; COUNT the iterations done
//   RPTVEC  mid-edge record of the edge A-B with opposite corner C
//   RPQTRI  the three mid-edge records of a curved triangle (order M23, M13, M12; the
//           edge tangent of M13 in the direction P1->P3)
//   INEXPT  flat-triangle test: doubled signed sub-areas against TOL
//   DREKOO  the curved triangle of one tool patch; PATKOO the quadrilateral of a patch
//           pair (the two triangles of one quadrilateral facet)
// All kernels keep their data in fixed-size locals and only read the patch fields:
// re-entrant, no allocation. A zero vector is error 66 under the kernel's name
// (VECNRC), which stops the run.
#pragma once

#include <cstdint>

namespace kovran::tools {

// Corners C1..C4 at (0,0), (1,0), (1,1), (0,1); length scales of the edges C1C2, C2C3,
// C4C3, C1C4; tangents U1, W1, U2, W2, U3, W3, U4, W4 (U along C1->C2 / C4->C3, W along
// C1->C4 / C2->C3); unit corner normals.
struct HermiteQuad {
  double c[4][3];
  double len[4];
  double t[8][3];
  double n[4][3];
};

// One tool patch gathered for smoothing: corners, corner normals, the plane normal,
// edge length scales L1..L3 and the tangents k0..k5 (each in its edge's direction
// P1->P2, P2->P3, P1->P3).
struct CurvedTriangle {
  double p[3][3];
  double n[3][3];
  double normal[3];
  double len[3];
  double k[6][3];
};

// The mid-edge record of one edge, all vectors of unit length.
struct MidEdge {
  double edge[3], cross[3], median[3], normal[3];
  double medianLength;
};

// Read-only views of the patch fields (taken on the main thread before a parallel loop).
struct PatchSurfaceFields {
  int32_t napat = 0, napatv = 0;
  const double* planes = nullptr;  // FieldR62, ld ldPlanes
  int64_t ldPlanes = 0;
  const int32_t* corners = nullptr;  // ToolFacetNodes, ld NAPAT
  const double* points = nullptr;    // ToolPointCoords, ld ldPoints
  int64_t ldPoints = 0;
  const double* normals20 = nullptr;  // PointR20, PointR21, ld ldNormals
  const double* normals21 = nullptr;
  int64_t ldNormals = 0;
  const double* lengths = nullptr;     // PatchR22, ld NAPAT
  const double* tangents = nullptr;    // ContactR23, ld 6·NAPAT
  const int32_t* flatPatch = nullptr;  // PatchI100
  const int32_t* pairFlag = nullptr;   // FieldI101 (null when it has fewer rows)
  // The fields as they are now; false when the smoothing fields are missing.
  bool load();
};

void RPQVEC(const HermiteQuad& q, double xi, double eta, double point[3], double txi[3], double teta[3],
            double normal[3]);
void MITLAE(const HermiteQuad& q, double midlen[2]);
void BILUMK(const double a[2], const double b[2], const double c[2], const double p[2], double& xi,
            double& eta, int32_t& code);
void INEXPQ(const double x[3], const HermiteQuad& q, double& xi, double& eta, double& measure, bool& outside);
// FRAME(1..3) is the direction w in mode -9; LIMIT is then set to 1.0 when w is almost
// tangent. Q is the patch on entry and the last quadrant on exit.
void PRJVIE(const double x[3], HermiteQuad& q, double& xi, double& eta, double foot[3], double normal[3],
            double txi[3], double& sdist, double& limit, const double frame[9], int32_t maxIter,
            int32_t& count, int32_t mode);

// DA, DB the end derivatives of A->B; EA, EB those of A->C at A and B->C at B; FA, FB
// those of A->C and B->C at C (all towards B or C, scaled by the length scales).
void RPTVEC(const double a[3], const double b[3], const double c[3], const double da[3], const double db[3],
            const double ea[3], const double eb[3], const double fa[3], const double fb[3], MidEdge& m,
            bool* zero = nullptr);
// MID[0] edge P2->P3, MID[1] edge P1->P3, MID[2] edge P1->P2. With ZERO a vector too short
// to normalise sets *ZERO (the records are then of no use) instead of error 66.
void RPQTRI(const CurvedTriangle& t, MidEdge mid[3], bool* zero = nullptr);
void INEXPT(const double x[3], const CurvedTriangle& t, double& measure, bool& outside, double tol);
// INEXPT's parts: the unit normal of side J (0..2, the edge from corner J + 1 to the next;
// false when the sum of its corner normals is too short, INEXPT's error 66) and the doubled
// signed sub-area of X against the edge A->B with side normal N.
bool inexptSide(const CurvedTriangle& t, int j, double n[3]);
// (Inline: the grid filter calls it for every candidate of the search.)
inline double inexptArea(const double x[3], const double a[3], const double b[3], const double n[3]) {
  const double e[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {x[0] - a[0], x[1] - a[1], x[2] - a[2]};
  const double w[3] = {e[1] * v[2] - e[2] * v[1], e[2] * v[0] - e[0] * v[2], e[0] * v[1] - e[1] * v[0]};
  return w[0] * n[0] + w[1] * n[1] + w[2] * n[2];
}

// Mid-points M12, M23, M13 and the centre G of a curved triangle.
void triangleCentre(const CurvedTriangle& t, double m12[3], double m23[3], double m13[3], double g[3]);
// NG = unit(median tangent to M23 x median tangent to M13) ("DSTSUR").
void centreNormal(const MidEdge mid[3], double ng[3], bool* zero = nullptr);
// Sub-patch K (1..3) of corner Pk: (previous mid-point, Pk, next mid-point, G).
void subPatch(const CurvedTriangle& t, const MidEdge mid[3], const double m12[3], const double m23[3],
              const double m13[3], const double g[3], const double ng[3], int32_t k, HermiteQuad& q);

void DREKOO(const PatchSurfaceFields& f, int32_t patch, CurvedTriangle& t);
// True when PATCH belongs to a pair (NAPATV > 0, FieldI101 not 0).
bool isPairPatch(const PatchSurfaceFields& f, int32_t patch);
void PATKOO(const PatchSurfaceFields& f, int32_t patch, HermiteQuad& q);

}  // namespace kovran::tools
