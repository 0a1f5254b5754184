// Integration points through the thickness of a shell block.
#include "Element/shell_common/thickness_points.h"

#include "Model/through_thickness.h"
#include "datamanagement/fortran_format.h"
#include "messages/error_catalogue.h"

namespace kovran {

int32_t layerRuleFault(int32_t nlage, bool simpson) {
  if (simpson) return nlage >= 3 && nlage <= kMaxShellLayers && nlage % 2 == 1 ? 0 : nlage;
  return nlage >= 1 && nlage <= kMaxGaussPoints ? 0 : nlage;
}

ThicknessPoints thicknessPoints(int32_t nlage, bool simpson) {
  ThicknessPoints p;
  p.simpson = simpson;
  double z[kMaxShellLayers];
  if (simpson) {
    if (nlage > kMaxShellLayers) errorStop(1, "SIMINT", "NLAGE=" + fmt::I(nlage, 6));
    p.n = nlage;
    SIMINT(nlage, 1.0, z, p.w);
  } else {
    // The weights and the count check of GAUINT; the abscissae from its table.
    p.n = nlage;
    GAUINT(p.n, 2.0, z, p.w);
    const GaussRule& g = gaussRule(p.n);
    for (int32_t k = 0; k < p.n; ++k) p.unit[k] = g.x[size_t(k)];
  }
  return p;
}

}  // namespace kovran
