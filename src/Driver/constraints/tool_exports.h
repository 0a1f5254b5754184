// Tool geometry written for inspection, in the geometry-file syntax, in the working
// directory, each on a unit of its own (an existing file is replaced).
//   WKZNRM  "smo_pnorm.t53": bodies NORMAL and NUNDER (each point with a nonzero vector of
//           the first / second table: segment from X to X + 10 V; only when there is
//           one) and NPATCH (every patch: centroid to centroid + 10 n, always)
//   WKZPKL  "smo_patch.t52": per class -1, 0, 1 the body PUNDER, PSONST, PPLANE with all
//           points and the triangles of that class; a class without patches no body
//   WKZSMO  per tool a body "SUB_" + its set name up to the first blank: "smo_3to4.t52"
//           each patch as three quadrilaterals over its Hermite edge midpoints and its
//           centre; "smo_ctrp.t52" nine auxiliary points per patch from the mid-edge
//           records of RPQTRI (m + L/10 edge, m + lambda/10 cross, c + lambda/10 median,
//           lambda the median length); with quadrilateral patches (FLAGS >= 1)
//           "smo_4to4.t52", body SUB_QUAD: each quadrilateral (the flagged patch and the
//           next) as four over its smoothed edge midpoints and centre (PATKOO, RPQVEC)
//   RCPMAP  B := A; A := FILL; row j < = M of A := row MAP(j,2) of B where MAP(j,1) is 0
//           and MAP(j,2) a row of A (other rows keep FILL)
// Tables are column-major: coordinates S x 3, corners NAPAT x 3, vectors S x 3 or
// NAPAT x 3, classes NAPAT.
#pragma once

#include <cstdint>
#include <span>

namespace kovran {

constexpr int32_t kToolExportUnit = 77, kToolExportSecondUnit = 78;

void WKZNRM(std::span<const double> normals, std::span<const int32_t> corners, int32_t napat,
            std::span<const double> points, int32_t s, std::span<const double> first, std::span<const double> second);
void WKZPKL(std::span<const int32_t> corners, int32_t napat, std::span<const double> points, int32_t s,
            std::span<const int32_t> classes);
// TOOLS: NASSET rows of (first point, point count, first patch, patch count); LENGTHS
// NAPAT x 3; TANGENTS 6 NAPAT x 3 (V_k of patch p in row p + (k - 1) NAPAT).
void WKZSMO(std::span<const int32_t> tools, int32_t ntools, std::span<const int32_t> corners, int32_t napat,
            std::span<const double> points, int32_t s, std::span<const double> lengths,
            std::span<const double> tangents, std::span<const int32_t> flags);
void RCPMAP(std::span<double> a, std::span<double> b, int32_t n2, double fill, std::span<const int32_t> map,
            int32_t n1, int32_t m);

}  // namespace kovran
