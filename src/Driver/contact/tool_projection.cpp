// Projection of the nodes fixed on tool patches.
#include "Driver/contact/tool_projection.h"

#include <utility>

#include "Driver/contact/smoothed_projection.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"

#include "messages/error_catalogue.h"

namespace kovran {

namespace {
ToolProjectionSource& source() {
  static ToolProjectionSource s;
  return s;
}
}  // namespace

void setToolProjectionSource(ToolProjectionSource s) { source() = std::move(s); }

void KNPROJ(const double* coords, int32_t ldc, const int32_t* start, const double* incr, const double* r36,
            const double* planes, int32_t ldp, const int32_t* faces, int32_t ldf, double* gap1, int32_t nakkn,
            bool& any, double* gap2, bool second, double* frames, int32_t ldfr, bool wantFrames) {
  if (!source()) {
    const int32_t ncontp = var::NCONTP.get();
    tools::PatchSurfaceFields surface;
    if (ncontp > 0 && !surface.load()) contact::noSmoothingFields("KNPROJ");
    const double eps3 = var::EPS3.get();
    any = false;
    for (int pass = 0; pass < (second ? 2 : 1); ++pass) {
      const int32_t* face = faces + int64_t(pass) * ldf;
      double* gap = pass == 0 ? gap1 : gap2;
      for (int32_t w = 0; w < nakkn; ++w) {
        const int32_t p = face[w];
        if (p == 0) continue;
        const int32_t k = start[w];
        double d = 0.0;
        for (int c = 0; c < 3; ++c) {
          const double x = coords[int64_t(c) * ldc + w] + r36[k + c] + incr[k + c];
          d += planes[int64_t(c) * ldp + p - 1] * x;
        }
        gap[w] = d - planes[int64_t(3) * ldp + p - 1];
        if (pass == 0) any = true;
        if (ncontp <= 0) continue;
        double x[3], frame[9], limit = 1e10;
        for (int c = 0; c < 3; ++c) x[c] = coords[int64_t(c) * ldc + w] + r36[k + c] + incr[k + c];
        contact::FMTRAN(surface, ncontp, eps3, w + 1, p, x, gap[w], limit, frame, wantFrames ? 1 : -1);
        if (wantFrames)
          for (int c = 0; c < 9; ++c) frames[int64_t(c) * ldfr + w] = frame[c];
      }
    }
    return;
  }
  source()(coords, ldc, start, incr, r36, planes, ldp, faces, ldf, gap1, nakkn, any, gap2, second, frames, ldfr,
           wantFrames);
}

}  // namespace kovran
