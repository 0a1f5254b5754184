// Projection of the nodes fixed on tool patches.
//   KNPROJ  per node w with a first patch P (FACES(w, 1) not 0) GAP1(w) := n(P)·x - d(P)
//           for its current position x = COORDS + R36 + INCR, ANY := true; with SECOND
//           the same for the second patch into GAP2; with smoothed contact (NCONTP > 0)
//           the distance from the smoothed surface and, when FRAMES are wanted, the frame
//           at the foot point (normal, two tangents) in row w of FRAMES (ld LDFR, 9
//           columns); the frame of the second patch stays for a node on two.
// With smoothed contact FMTRAN (mode 1 with frames, else -1) refines the plane distance
// as preset; a node whose foot is not on the patch keeps it (its frame all zero).
// An installed source does the whole work in its place (tests).
#pragma once

#include <cstdint>
#include <functional>

namespace kovran {

// COORDS NAKKN x 3 (ld LDC), START the DOF starts, PLANES FieldR62 (ld LDP), FACES
// NodeContactFaces (ld LDF, columns 1 and 2).
void KNPROJ(const double* coords, int32_t ldc, const int32_t* start, const double* incr, const double* r36,
            const double* planes, int32_t ldp, const int32_t* faces, int32_t ldf, double* gap1, int32_t nakkn,
            bool& any, double* gap2, bool second, double* frames, int32_t ldfr, bool wantFrames);

using ToolProjectionSource = std::function<void(
    const double* coords, int32_t ldc, const int32_t* start, const double* incr, const double* r36,
    const double* planes, int32_t ldp, const int32_t* faces, int32_t ldf, double* gap1, int32_t nakkn, bool& any,
    double* gap2, bool second, double* frames, int32_t ldfr, bool wantFrames)>;
// An empty source brings the stop back.
void setToolProjectionSource(ToolProjectionSource source);

}  // namespace kovran
