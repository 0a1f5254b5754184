// Projection of the nodes fixed on tool patches.
#include "Driver/contact/tool_projection.h"

#include <utility>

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
  if (!source()) notInThisBuild("KNPROJ", "projection of the nodes onto the tool patches (KNPROJ)");
  source()(coords, ldc, start, incr, r36, planes, ldp, faces, ldf, gap1, nakkn, any, gap2, second, frames, ldfr,
           wantFrames);
}

}  // namespace kovran
