#include "Driver/trimming/mesh_update.h"

#include <algorithm>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/element_framework.h"
#include "Driver/constraints/contact_topology.h"
#include "Driver/constraints/node_links.h"
#include "Driver/equations/element_sort.h"
#include "Driver/equations/equation_setup.h"
#include "Driver/equations/solution_fields.h"
#include "Driver/trimming/blank_data.h"
#include "Driver/trimming/cut_files.h"
#include "Driver/trimming/mid_surface.h"
#include "Driver/trimming/rezoning_lists.h"
#include "ElementLoops/address_tables.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/beschnit.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/reibung.h"
#include "datamanagement/variables/rezoning.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/error_catalogue.h"

namespace kovran::trim {

using rez::fieldTable;

namespace {

constexpr arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};
constexpr arrays::IntArray TOPDRU{arrays::arrayAt("SETINFO:TOPDRU")};
constexpr arrays::IntArray TYPSTD{arrays::arrayAt("ELEMTYP:TYPSTD")};
constexpr int32_t kSets = 150;

std::vector<int32_t> column(int32_t field, int32_t c) {
  const auto s = intField(field).column(c);
  return {s.begin(), s.end()};
}

void compactSystemVectors(const CutMaps& m) {
  const auto dof = intField(ifld::NodeDofStart).span();
  const auto nodeUnknowns = intField(ifld::NodeI5).span();
  const int64_t used = m.nkn5 >= 1 ? dof[size_t(m.nodeOld[size_t(m.nkn5 - 1)] - 1)] +
                                         nodeUnknowns[size_t(m.nodeOld[size_t(m.nkn5 - 1)] - 1)]
                                   : 0;
  auto real = [&](std::span<double> v, std::span<const double> from) {
    if (int64_t(v.size()) >= used && int64_t(from.size()) >= used)
      keepUnknowns<double>(v, from, m.nodeOld, dof, nodeUnknowns, m.nkn5);
  };
  real(realField(rfld::DofR36).span(), realField(rfld::TrimR199).span());
  real(realField(rfld::DofTotalDisp).span(), realField(rfld::TrimR197).span());
  std::vector<std::span<double>> own{tempRealField(tfld::DofD12).span(), tempRealField(tfld::DofD13).span()};
  for (const int32_t f : {rfld::DofR41, rfld::DofR42, rfld::DofR43, rfld::DofR45, rfld::DofDamping})
    own.push_back(realField(f).span());
  if (var::LKLEMM) own.push_back(realField(rfld::DofR182).span());
  if (var::BMFLAG) own.push_back(realField(rfld::DofR186).span());
  if (var::MEMTYP == 0) own.push_back(realField(rfld::DofR164).span());
  if (var::REITYP > 0) own.push_back(realField(rfld::DofR67).span());
  for (const std::span<double> v : own) real(v, v);
  for (const int32_t f : {ifld::DofI18, ifld::DofEqnNo}) {
    const std::span<int32_t> v = intField(f).span();
    if (int64_t(v.size()) >= used) keepUnknowns<int32_t>(v, v, m.nodeOld, dof, nodeUnknowns, m.nkn5);
  }
}

}  // namespace

void renumberBodies(const arrays::IntArray& topolo, rez::CIntTable saved, int32_t nakset,
                    std::span<const int32_t> nodeNew, std::span<const int32_t> elemNew) {
  auto kept = [](std::span<const int32_t> map, int64_t p, int64_t n) {
    int32_t c = 0;
    for (int64_t i = p; i < p + n; ++i)
      if (i >= 1 && size_t(i) <= map.size() && map[size_t(i - 1)] != 0) ++c;
    return c;
  };
  for (const int col : {1, 3}) {
    const std::span<const int32_t> map = col == 1 ? nodeNew : elemNew;
    int64_t p = 1;
    int32_t s = 0;
    for (int32_t i = 1; i <= nakset; ++i) {
      const int32_t n = saved(i, col + 1);
      const int32_t c = kept(map, p, n);
      p += n;
      topolo(i, col + 1) = c;
      topolo(i, col) = c > 0 ? s + 1 : s;
      s += c;
    }
  }
}

void AKCUTN() {
  if (var::LREZO || var::LDREZO) AKTRZL(column(ifld::TrimI212, 1), column(ifld::TrimI213, 1));
  CutMaps m = cutMaps();
  const int32_t nkn5 = m.nkn5, nel5 = m.nel5;
  renumberBodies(TOPOLO, fieldTable(intField(ifld::ElemI220)), var::NAKSET, m.nodeNew, m.elemNew);
  if (nkn5 > 0 && nkn5 <= intField(ifld::NodeI42).rows())
    keepRows(fieldTable(intField(ifld::NodeI42)), m.nodeOld, nkn5);
  {
    const rez::RealTable x = fieldTable(realField(rfld::NodeCoords));
    const rez::CRealTable saved = fieldTable(realField(rfld::TrimR198));
    for (int32_t k = 1; k <= nkn5; ++k)
      for (int c = 1; c <= 3; ++c) x(k, c) = saved(m.nodeOld[size_t(k - 1)], c);
  }
  const SheetLayers layers = sheetLayers(var::ELEBES);
  if (layers != SheetLayers::Other) {
    const int ncol = layers == SheetLayers::Two ? 6 : 3;
    const rez::IntTable elem = fieldTable(intField(ifld::ElemNodes));
    const rez::CIntTable cut = fieldTable(intField(ifld::TrimI216));
    for (int32_t e = 1; e <= nel5; ++e)
      for (int c = 1; c <= ncol; ++c) elem(e, c) = m.nodeNew[size_t(cut(m.elemOld[size_t(e - 1)], c) - 1)];
  }
  compactSystemVectors(m);
  {
    const auto dof = intField(ifld::NodeDofStart).span();
    const auto nodeUnknowns = intField(ifld::NodeI5).span();
    dof[0] = 0;
    for (int32_t k = 1; k <= nkn5; ++k) {
      nodeUnknowns[size_t(k - 1)] = nodeUnknowns[size_t(m.nodeOld[size_t(k - 1)] - 1)];
      dof[size_t(k)] = dof[size_t(k - 1)] + nodeUnknowns[size_t(k - 1)];
    }
    var::NSYSFR = dof[size_t(nkn5)];
  }
  {
    const rez::IntTable n102 = fieldTable(intField(ifld::NodeI102)), e105 = fieldTable(intField(ifld::TrimI105));
    const auto n107 = intField(ifld::NodeI107).span(), nA = intField(ifld::NodeNumMapA).span(),
               nB = intField(ifld::NodeNumMapB).span();
    const auto e109 = intField(ifld::TrimI109).span(), eA = intField(ifld::ElemNumMapA).span(),
               eB = intField(ifld::ElemNumMapB).span();
    for (int32_t i = 1; i <= var::NAKSET; ++i) {
      for (int32_t j = 1; j <= TOPOLO(i, 2); ++j) {
        const int32_t k = TOPOLO(i, 1) + j - 1;
        n102(k, 1) = k, n102(k, 2) = j;
        n107[size_t(k - 1)] = j, nA[size_t(k - 1)] = k, nB[size_t(k - 1)] = k;
      }
      for (int32_t j = 1; j <= TOPOLO(i, 4); ++j) {
        const int32_t e = TOPOLO(i, 3) + j - 1;
        e105(e, 1) = e, e105(e, 2) = e;
        e109[size_t(e - 1)] = j, eA[size_t(e - 1)] = e, eB[size_t(e - 1)] = e;
      }
    }
  }
  for (const int32_t f : {ifld::ElemTypeCode, ifld::TrimI4, ifld::TrimI9})
    keepRows(fieldTable(intField(f)), m.elemOld, nel5);
  keepRows(fieldTable(realField(rfld::ElemThickness)), m.elemOld, nel5);
}

int64_t AKCUTZ() {
  const CutMaps m = cutMaps();
  const std::span<double> state = realField(rfld::ElemGroupState).span(),
                          old = tempRealField(tfld::ElemGroupStateOld).span();
  std::copy_n(state.begin(), std::min(state.size(), old.size()), old.begin());
  const int32_t n = m.nel5;
  std::vector<int32_t> start(size_t(std::max(n, 1))), size(size_t(std::max(n, 1)));
  if (n > 0)
    ELVADR(intField(ifld::ElemTypeCode).span().data(), intField(ifld::TrimI4).span().data(), start.data(),
           size.data(), n, TYPSTD, var::MXELTY, var::MXMATY);
  const int64_t c = keepStates(state, old, intField(ifld::TrimI57).span(), size, m.elemOld, n);
  std::fill(old.begin(), old.end(), 0.0);
  return c;
}

void AKCUTF(int64_t stateLength) {
  const int32_t nkn5 = var::NKN5, nel5 = var::NEL5, nsysfr = std::max<int32_t>(var::NSYSFR, 1);
  const int32_t nkn = std::max(nkn5, 1), nel = std::max(nel5, 1);
  const int32_t len = int32_t(std::max<int64_t>(stateLength, 1));
  IDAFL(1, ifld::LinkNodes, 1, 1);
  var::NVERKO = 0;
  if (intField(ifld::NodeI42).rows() > 1) IDAFLU(-1, ifld::NodeI42, nkn, 1);
  IDAFLU(-1, ifld::ElemNodes, nel, intField(ifld::ElemNodes).cols());
  for (const int32_t f : {ifld::ElemTypeCode, ifld::TrimI4, ifld::TrimI9, ifld::ElemNumMapA, ifld::ElemNumMapB,
                          ifld::TrimI57, ifld::TrimI109})
    IDAFLU(-1, f, nel, 1);
  for (const int32_t f : {ifld::NodeI5, ifld::NodeNumMapA, ifld::NodeNumMapB, ifld::NodeI107}) IDAFLU(-1, f, nkn, 1);
  IDAFLU(-1, ifld::NodeDofStart, nkn5 + 1, 1);
  IDAFLU(-1, ifld::DofI18, nsysfr, 1);
  IDAFLU(-1, ifld::NodeI102, nkn, intField(ifld::NodeI102).cols());
  IDAFLU(-1, ifld::TrimI105, nel, intField(ifld::TrimI105).cols());
  RDAFLU(-1, rfld::NodeCoords, nkn, realField(rfld::NodeCoords).cols());
  RDAFLU(-1, rfld::ElemThickness, nel, 1);
  for (const int32_t f : {rfld::DofTotalDisp, rfld::DofR36, rfld::DofR43, rfld::DofDamping}) RDAFLU(-1, f, nsysfr, 1);
  RDAFLU(-1, rfld::ElemGroupState, len, 1);
  if (var::MEMTYP == 0) RDAFLU(-1, rfld::DofR164, nsysfr, 1);
  if (var::LKLEMM) RDAFLU(-1, rfld::DofR182, nsysfr, 1);
  if (var::BMFLAG) RDAFLU(-1, rfld::DofR186, nsysfr, 1);
  TDAFL(-1, tfld::ElemGroupStateOld, len, 1);
  var::NAKEL = nel5;
  var::NAKKN = nkn5;
}

void AKTCUT() {
  IDAFL(0, ifld::ElemI220, kSets, 5);
  if (TRCBCK("AKTCUT")) return;
  for (int32_t i = 1; i <= kSets; ++i)
    for (int32_t j = 1; j <= 5; ++j) intField(ifld::ElemI220)(i, j) = TOPOLO(i, j);
  AKCUTN();
  AKTVRB(column(ifld::TrimI213, 1));
  IDAFL(0, ifld::ElemI220, 1, 1);
  const int64_t len = AKCUTZ();
  AKCUTF(len);
  if (TRCBCK("AKTCUT")) return;
  VSOREL1();
  if (TRCBCK("AKTCUT")) return;
  VEKBLR(false, false);
  if (TRCBCK("AKTCUT")) return;
  AKCUTL(cutMaps());
  FLDGR();
  if (TRCBCK("AKTCUT")) return;
  {
    const std::span<double> d = realField(rfld::DofIncrDisp).span();
    std::fill(d.begin(), d.end(), 0.0);
  }
  if (var::CUTERG) WRTBS2();
  var::ZUSFLG = true;
  INIEL(1);
  if (TRCBCK("AKTCUT")) return;
  const int32_t faces = AKCUTK(cutMaps());
  if (var::MOOKO != 0) {
    IDAFL(-1, ifld::FieldI62, std::max<int32_t>(var::NAKKN, 0) + 1, 1);
    IDAFL(-1, ifld::FieldI63, std::max(faces, 1), 1);
    if (TRCBCK("AKTCUT")) return;
  }
  NUKGE2();
  if (TRCBCK("AKTCUT")) return;
  if (var::ISTOP) errorStop(41, "AKTCUT", "AKTCUT-ECKWIN");
  if (var::MEMBRN != 0) {
    INTSTA();
    if (TRCBCK("AKTCUT")) return;
  }
  AKCUTV(cutMaps());
  if (var::MOODL == 1) {
    const CutMaps m = cutMaps();
    const PressureElements p{fieldTable(intField(ifld::PresElemNodes)), fieldTable(intField(ifld::PresElemI162)),
                             intField(ifld::PresElemI163).span(), realField(rfld::PresElemLoadA).span(),
                             realField(rfld::PresElemLoadB).span()};
    var::NAKDE = AKCUTD(p, m.nodeNew, TOPDRU, var::NADSET);
  }
  AKCUTG();
  if (TRCBCK("AKTCUT")) return;
  AKCUTR();
  TRCBCK("AKTCUT");
}

}  // namespace kovran::trim
