#include "Driver/trimming/debug_decks.h"

#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/trimming/cut_files.h"
#include "Driver/trimming/mid_surface.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/run_utilities.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variables/beschnit.h"

namespace kovran::trim {

namespace {

constexpr int32_t kUnit = 67;
constexpr int32_t kCutType = 5, kTriangleType = 8;

void open(const char* name) { DMOPEN(kUnit, name, "UNKNOWN", "FORMATTED", "SEQUENTIAL", 0); }
void line(const std::string& t) { rio::writeLine(kUnit, t); }
void close() {
  UFLUSH(kUnit);
  DMCLOSE(kUnit, "KEEP");
}

}  // namespace

void WRTTRM(rez::CRealTable x, rez::CIntTable tri, std::span<const int32_t> move, std::span<const int32_t> cut,
            int32_t nakcte, int32_t j) {
  const std::string name = "TRIELM_" + std::to_string(j);
  const int64_t nkn = x.rows, nel = tri.rows;
  int64_t marked = 0;
  for (int64_t i = 1; i <= nkn; ++i) marked += move[size_t(i - 1)] != 0 ? 1 : 0;
  std::vector<char> isCut(size_t(nel), 0);
  for (int32_t k = 1; k <= nakcte && size_t(k) <= cut.size(); ++k) {
    const int32_t e = cut[size_t(k - 1)];
    if (e >= 1 && e <= nel) isCut[size_t(e - 1)] = 1;
  }
  open(kTrimElementDeck);
  line("GEOMETRY OF DEFORMABLE BODIES");
  line("BEGIN " + name);
  line("COORDINATES");
  line(fmt::I(nkn + marked, 8));
  line("LISTED");
  for (int64_t i = 1; i <= nkn; ++i) line(nodeLine(i, x(i, 1), x(i, 2), x(i, 3), 7));
  int64_t m = nkn;
  for (int64_t i = 1; i <= nkn; ++i)
    if (move[size_t(i - 1)] != 0) line(nodeLine(++m, x(i, 1), x(i, 2), x(i, 3), 7));
  line("CONNECTIVITIES");
  line(fmt::I(nel, 8));
  line("LISTED");
  for (int64_t e = 1; e <= nel; ++e) {
    const int32_t n[4] = {tri(e, 1), tri(e, 2), tri(e, 3), tri(e, 3)};
    line(isCut[size_t(e - 1)] ? elementLine(e, kCutType, n, 4, 7) : elementLine(e, kTriangleType, n, 3, 7));
  }
  line("END " + name);
  close();
}

void WRTVD5() {
  const int32_t type = var::ELEBES, nkn5 = var::NKN5, nel5 = var::NEL5;
  const SheetLayers layers = sheetLayers(type);
  const rez::CRealTable x = rez::fieldTable(realField(rfld::TrimR198));
  const std::span<const double> u = realField(rfld::TrimR199).span();
  const std::span<const int32_t> dof = intField(ifld::NodeDofStart).span();
  const rez::CIntTable elem = rez::fieldTable(intField(ifld::TrimI216));
  const auto elemOld = intField(ifld::TrimI212).column(2), nodeNew = intField(ifld::TrimI213).column(1),
             nodeOld = intField(ifld::TrimI213).column(2);
  const int count = layers == SheetLayers::Two ? 6 : 3;
  // The elements listed: every node kept.
  std::vector<int32_t> listed;
  if (layers != SheetLayers::Other)
    for (int32_t i = 1; i <= nel5; ++i) {
      const int32_t o = elemOld[size_t(i - 1)];
      bool all = true;
      for (int c = 1; c <= count; ++c) all = all && nodeNew[size_t(elem(o, c) - 1)] != 0;
      if (all) listed.push_back(o);
    }
  open(kTrimMeshDeck);
  line("GEOMETRY OF DEFORMABLE BODIES");
  line("ELEMENT GROUPS,1,");
  line("VD5_VOR_AKTCUT");
  line("1,1,");
  if (layers == SheetLayers::One) {
    line("CROSS SECTION,1,");
    line("VD5_VOR_AKTCUT");
    line("1.0,");
  } else if (layers == SheetLayers::Two) {
    line("CROSS SECTION,0,");
  }
  line("BEGIN VD5_VOR_AKTCUT");
  line("COORDINATES");
  line(fmt::I(nkn5, 8));
  line("LISTED");
  for (int32_t i = 1; i <= nkn5; ++i) {
    const int32_t o = nodeOld[size_t(i - 1)];
    const int64_t s = dof[size_t(o - 1)];
    line(nodeLine(i, x(o, 1) + u[size_t(s)], x(o, 2) + u[size_t(s + 1)], x(o, 3) + u[size_t(s + 2)]));
  }
  line("CONNECTIVITIES");
  line(fmt::I(int64_t(listed.size()), 8));
  line("LISTED");
  int64_t m = 0;
  for (const int32_t o : listed) {
    int32_t n[6];
    for (int c = 1; c <= count; ++c) n[c - 1] = nodeNew[size_t(elem(o, c) - 1)];
    line(elementLine(++m, type, n, count));
  }
  line("END VD5_VOR_AKTCUT");
  for (int k = 0; k < 3; ++k) line("");
  line(std::string(80, '-'));
  for (int k = 0; k < 3; ++k) line("");
  close();
}

}  // namespace kovran::trim
