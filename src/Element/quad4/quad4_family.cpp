// The records of IQUAD2 and IQUAD1.
#include "Element/quad4/quad4_family.h"

#include "Element/quad4/quad4_element.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"

namespace kovran {

namespace {

using namespace kovran::var;

ElementFamily quadRecord(const char* name, IntVar code, bool axisymmetric, const char* title) {
  ElementFamily f{
      .name = name,
      .init = [code](const ElementBlock& b) { ELMIRS(b, code.get()); },
      .stiffness = [code](const ElementBlock& b) { return ELMARS(b, code.get()); },
      .residual = [code](const ElementBlock& b) { return ELMRRS(b, code.get()); },
      .groupSetup = [](int32_t,
                       int32_t model) { checkQuadGroup(model, LENELM.get(), MXELFR.get(), MXRWOK.get()); },
      .traits = {.name = name,
                 .code = code,
                 .nodes = 4,
                 .layered = true,
                 .givenThickness = !axisymmetric,
                 .shape = ElementShape::Quad4,
                 .axisymmetric = axisymmetric,
                 .planeStrain = !axisymmetric,
                 .kind = axisymmetric ? ElementKind::AxisymmetricQuad : ElementKind::PlaneStrainQuad},
      .title = title};
  for (int32_t m : {4, 5}) f.models.push_back({m, 4, 10, 4, 12, 400, 2, 1, 1, 1, 4, 9, 0, 0, 0, 1});
  return f;
}

}  // namespace

ElementFamily axisymmetricQuadFamily() {
  return quadRecord("IQUAD2", vars::intVar("ELEMTYP:IQUAD2"), true, " ROTATIONSSYMMETRISCHES 2D-ELEMENT");
}
ElementFamily planeStrainQuadFamily() {
  return quadRecord("IQUAD1", vars::intVar("ELEMTYP:IQUAD1"), false, " SCHEIBENELEMENT (PLANE-STRAIN)");
}

}  // namespace kovran
