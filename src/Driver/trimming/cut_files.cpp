#include "Driver/trimming/cut_files.h"

#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/trimming/mid_surface.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/run_utilities.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variables/beschnit.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/layer_hooks.h"

namespace kovran::trim {

namespace {

constexpr int32_t kMidSurfaceType = 8;

void lines(int32_t unit, std::initializer_list<std::string> texts) {
  for (const std::string& t : texts) rio::writeLine(unit, t);
}

}  // namespace

std::string nodeLine(int64_t i, double x, double y, double z, int width) {
  return fmt::I(i, width) + "," + fmt::F(x, 10, 3) + "," + fmt::F(y, 10, 3) + "," + fmt::F(z, 10, 3) + ",";
}

std::string elementLine(int64_t e, int64_t type, const int32_t* nodes, int count, int width) {
  std::string l = fmt::I(e, width) + "," + fmt::I(type, width) + ",";
  for (int k = 0; k < count; ++k) l += fmt::I(nodes[k], width) + ",";
  return l;
}

void WRTBS1(rez::CRealTable x, rez::CIntTable tri) {
  const int32_t unit = int32_t(openUnitByName("IKCUT1"));
  lines(unit, {"GEOMETRY OF DEFORMABLE BODIES", "ELEMENT GROUPS,1,", "AUSGANGS-MF", "1,1,", "CROSS SECTION,1,",
               "AUSGANGS-MF", "1.0,", "BEGIN AUSGANGS-MF", "COORDINATES", fmt::I(x.rows, 8), "LISTED"});
  for (int64_t i = 1; i <= x.rows; ++i) rio::writeLine(unit, nodeLine(i, x(i, 1), x(i, 2), x(i, 3)));
  lines(unit, {"CONNECTIVITIES", fmt::I(tri.rows, 8), "LISTED"});
  for (int64_t j = 1; j <= tri.rows; ++j) {
    const int32_t n[3] = {tri(j, 1), tri(j, 2), tri(j, 3)};
    rio::writeLine(unit, elementLine(j, kMidSurfaceType, n, 3));
  }
  rio::writeLine(unit, "END AUSGANGS-MF");
  UFLUSH(unit);
  UNTCLS("IKCUT1", "KEEP");
}

void WRTBS2() {
  const int32_t unit = int32_t(openUnitByName("IKCUT2"));
  const int32_t type = var::ELEBES, nakkn = var::NAKKN, nakel = var::NAKEL;
  const SheetLayers layers = sheetLayers(type);
  lines(unit, {"GEOMETRY OF DEFORMABLE BODIES", "ELEMENT GROUPS,2,", "LASTCUT_UNDEF", "1,1,", "LASTCUT_DEF", "1,1,"});
  if (layers == SheetLayers::One)
    lines(unit, {"CROSS SECTION,2,", "LASTCUT_UNDEF", "1.0,", "LASTCUT_DEF", "1.0,"});
  else if (layers == SheetLayers::Two)
    rio::writeLine(unit, "CROSS SECTION,0,");
  const auto x = realField(rfld::NodeCoords).pinned();
  const auto elem = intField(ifld::ElemNodes).pinned();
  const auto dof = intField(ifld::NodeDofStart).pinned();
  const auto u = realField(rfld::DofR36).pinned();
  const int count = layers == SheetLayers::One ? 3 : 6;
  for (const bool deformed : {false, true}) {
    const std::string name = deformed ? "LASTCUT_DEF" : "LASTCUT_UNDEF";
    lines(unit, {"BEGIN " + name, "COORDINATES", fmt::I(nakkn, 8), "LISTED"});
    for (int32_t i = 1; i <= nakkn; ++i) {
      double p[3];
      for (int k = 1; k <= 3; ++k) p[k - 1] = x(i, k) + (deformed ? u(int64_t(dof(i)) + k) : 0.0);
      rio::writeLine(unit, nodeLine(i, p[0], p[1], p[2]));
    }
    lines(unit, {"CONNECTIVITIES", fmt::I(nakel, 8), "LISTED"});
    if (layers != SheetLayers::Other)
      for (int32_t e = 1; e <= nakel; ++e) {
        int32_t n[6];
        for (int k = 0; k < count; ++k) n[k] = elem(e, k + 1);
        rio::writeLine(unit, elementLine(e, type, n, count));
      }
    rio::writeLine(unit, "END " + name);
    UFLUSH(unit);
  }
  UNTCLS("IKCUT2", "KEEP");
}

}  // namespace kovran::trim
