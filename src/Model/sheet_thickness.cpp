// The mean sheet thickness of the mesh.
#include "Model/sheet_thickness.h"

#include <algorithm>
#include <string>

#include "Dafeld/data_fields.h"
#include "Model/element_group.h"
#include "Model/element_traits.h"
#include "Model/mesh_points.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/text_helpers.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/kontakt.h"

namespace kovran {

using namespace kovran::var;

namespace {

using mesh::Vec;
using mesh::point;

}  // namespace

void MBDBER(int32_t unit, bool print) {
  const FieldView<int32_t> type = intField(ifld::ElemTypeCode);
  const FieldView<double> thick = realField(rfld::ElemThickness);
  double sum = 0;
  int64_t counted = 0, k = 0;
  for (int32_t g = 1; g <= groupCount(); ++g) {
    const int32_t n = ElementGroup(g).elementCount();
    for (int32_t i = 0; i < n; ++i) {
      const int32_t e = int32_t(++k);
      const int32_t t = type(e);
      const ElementShape shape = elementTraits(t).shape;
      if (shape == ElementShape::Tri3) {
        sum += thick(e);
      } else if (shape == ElementShape::Wedge6) {
        const Vec a = (point(e, 2) - point(e, 1)) + (point(e, 5) - point(e, 4));
        const Vec b = (point(e, 3) - point(e, 1)) + (point(e, 6) - point(e, 4));
        Vec nn = cross(a, b);
        const double l = length(nn);
        nn = {nn.x / l, nn.y / l, nn.z / l};
        const Vec s = (point(e, 4) - point(e, 1)) + (point(e, 5) - point(e, 2)) + (point(e, 6) - point(e, 3));
        sum += dot(s, nn) / 3.0;
      } else if (kindOf(t) == ElementKind::FourNodeShell) {
        const Vec d1 = (point(e, 3) - point(e, 1)) + (point(e, 7) - point(e, 5));
        const Vec d2 = (point(e, 4) - point(e, 2)) + (point(e, 8) - point(e, 6));
        Vec nn = cross(d1, d2);
        const double l = length(nn);
        nn = {nn.x / l, nn.y / l, nn.z / l};
        const Vec s = (point(e, 5) - point(e, 1)) + (point(e, 6) - point(e, 2)) + (point(e, 7) - point(e, 3)) +
                      (point(e, 8) - point(e, 4));
        sum += dot(s, nn) / 4.0;
      } else {
        continue;
      }
      ++counted;
    }
  }
  if (counted > 0) {
    MBDICK = sum / double(counted);
    if (!print) return;
    rio::writeLine(unit, "");
    rio::writeLine(unit, padded(" DIE MITTLERE BLECHDICKE BETRAEGT ", 50) + "MBDICK : " + fmt::PE(MBDICK.get(), 13, 6));
    return;
  }
  MBDICK = 1.0;
  if (!print) return;
  rio::writeLine(unit, "");
  rio::writeLine(unit, " ES LIEGEN KEINE SCHALEN- ODER MEMBRANELEMENTE VOR.");
  rio::writeLine(unit, padded(" FUER DIE MITTLERE BLECHDICKE WIRD", 50) + "MBDICK :  1.0 ANGENOMMEN.");
}

}  // namespace kovran
