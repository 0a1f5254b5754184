// Element blocks and the solution-vector data fields.
#include "Driver/equations/solution_fields.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "Model/element_family.h"
#include "Model/element_group.h"
#include "Model/element_traits.h"
#include "Model/sheet_thickness.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/datpost.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/stoffgb.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray TYPSTD{arrays::arrayAt("ELEMTYP:TYPSTD")};

// Entry K of the type table for type T and model M (0 outside the table).
int32_t typeEntry(int32_t t, int32_t m, int32_t k) {
  const int32_t mxelty = MXELTY.get();
  if (t < 1 || t > mxelty || m < 1 || m > MXMATY.get()) return 0;
  return TYPSTD(int64_t(m - 1) * mxelty + t, k);
}

// Material-data length of each model, chosen by the type of element 1.
int64_t materialLength(int32_t model, int32_t firstType) {
  const int64_t npt = NPTMAT.get();
  const bool shl3 = kindOf(firstType) == ElementKind::SolidShell;
  switch (model) {
    case 1: return shl3 ? 52 : 49;
    case 2: return shl3 ? 45 : 42;
    case 3: return shl3 ? 73 : 70;
    case 4: return shl3 ? 8 : 5;
    case 5: return shl3 ? 3 * npt + 5 : 3 * npt + 2;
    case 6: return shl3 || kindOf(firstType) == ElementKind::MindlinShell ? 2 * npt + 25 : 2;
    case 7:
    case 8:
    case 9: return 2 * npt + 25;
    default: return 0;
  }
}

// Record columns taken from the type table, with the type-table column of each.
constexpr std::pair<GroupCol, int32_t> kFromTypeTable[] = {
    {GroupCol::PointsPerLayer, 2},  {GroupCol::StateVariables, 3},  {GroupCol::StressComponents, 4},
    {GroupCol::DofsPerElement, 5},  {GroupCol::VectorLength, 6},    {GroupCol::RealWork, 7},
    {GroupCol::IntegerWork, 8},     {GroupCol::LogicalWork, 9},     {GroupCol::Layers, 10},
    {GroupCol::OutputValues, 11},   {GroupCol::Nodes, 12},          {GroupCol::ThicknessRule, 17},
    {GroupCol::FamilyProperty1, 13}, {GroupCol::FamilyProperty2, 14}, {GroupCol::FamilyProperty3, 15}};

void writeBlock(int32_t g, int32_t t, int32_t m, int32_t s, int32_t first, int32_t count, int64_t start) {
  storeTypeRow(t, m);
  const ElementGroup grp(g);
  grp.set(GroupInfo::Type, t);
  grp.set(GroupInfo::Model, m);
  grp.set(GroupInfo::MaterialSet, s);
  grp.set(GroupInfo::MaterialClass, typeEntry(t, m, 18));
  grp.set(GroupInfo::ParameterStart, word_t(start));
  if (t == 8 || t == 10) grp.set(GroupInfo::FirstElementCopy, first);
  grp.set(GroupCol::FirstElement, first);
  grp.set(GroupCol::ElementCount, count);
  for (const auto& [col, k] : kFromTypeTable) grp.set(col, typeEntry(t, m, k));
}

}  // namespace

void VEKBLK1(const FieldView<int32_t>& type, const FieldView<int32_t>& model, const FieldView<int32_t>& mset,
             int32_t) {
  TraceScope trace("VEKBLK1");
  const int32_t nakel = std::min<int32_t>(NAKEL.get(), int32_t(type.size()));
  const int32_t firstType = nakel > 0 ? type(1) : 0;
  int32_t g = 0;
  int64_t start = 1;
  for (int32_t first = 1; first <= nakel;) {
    const int32_t t = type(first), m = model(first), s = mset(first);
    int32_t last = first;
    while (last < nakel && type(last + 1) == t && model(last + 1) == m && mset(last + 1) == s) ++last;
    if (++g > kMaxElementBlocks) FEHMLD(27, "VEKBLK1", fmt::I(kMaxElementBlocks, 8));
    writeBlock(g, t, m, s, first, last - first + 1, start);
    start += materialLength(m, firstType);
    first = last + 1;
  }
  NAKBLK = g;
  RDAFL(5, rfld::FieldR10, int32_t(std::max<int64_t>(start - 1, 1)), 1);
}

void VEKBLR(bool split, bool thick) {
  TraceScope trace("VEKBLR");
  const int32_t nb = groupCount();
  for (int32_t g = 1; g <= nb; ++g) {
    ElementGroup(g).set(GroupCol::FirstElement, 0);
    ElementGroup(g).set(GroupCol::ElementCount, 0);
  }
  const FieldView<int32_t> type = intField(ifld::ElemTypeCode), model = intField(ifld::TrimI4),
                           mset = intField(ifld::TrimI9);
  const int32_t nakel = NAKEL.get();
  auto sameKey = [&](int32_t e, int32_t g) {
    const ElementGroup grp(g);
    return grp.type() == type(e) && grp.model() == model(e) && grp.materialSet() == mset(e);
  };
  int32_t cur = 1;
  for (int32_t first = 1; first <= nakel && nb > 0;) {
    int32_t last = first;
    while (last < nakel && type(last + 1) == type(first) && model(last + 1) == model(first) &&
           mset(last + 1) == mset(first))
      ++last;
    ElementGroup(cur).set(GroupCol::FirstElement, first);
    ElementGroup(cur).set(GroupCol::ElementCount, last - first + 1);
    first = last + 1;
    if (first > nakel) break;
    int32_t next = cur + 1;
    while (next <= nb && !sameKey(first, next)) ++next;
    // Elements of no block would drop out of every element loop.
    if (next > nb) FEHMLD(41, "VEKBLR", "ELEMENTS WITHOUT AN ELEMENT BLOCK FROM ELEMENT" + fmt::I(first, 8));
    for (int32_t b = cur + 1; b < next; ++b) {
      ElementGroup(b).set(GroupCol::FirstElement, first);
      ElementGroup(b).set(GroupCol::ElementCount, 0);
    }
    cur = next;
  }
  if (thick) MBDBER(0, false);
  if (split) {
    const int32_t l10 = splitVectorBlocks();
    IDAFL(-1, ifld::FieldI10, std::max(l10, 1), 1);
  }
}

int32_t splitVectorBlocks() {
  int64_t l10 = 0;
  int32_t mxvrel = 0;
  for (int32_t g = 1; g <= groupCount(); ++g) {
    const ElementGroup grp(g);
    const int32_t n = grp.elementCount(), l = grp.vectorLength();
    if (n <= 0 || l <= 0) continue;
    const int32_t nb = (n + l - 1) / l;
    grp.set(GroupCol::BlockCount, nb);
    grp.set(GroupCol::LastBlockCount, n - (nb - 1) * l);
    l10 += grp.pointsPerElement() * nb;
    mxvrel = std::max(mxvrel, std::min(n, l));
  }
  MXVREL = blockRows(mxvrel);
  return int32_t(l10);
}

void FLDGR() {
  TraceScope trace("FLDGR");
  const int32_t l10 = splitVectorBlocks();
  int32_t rwok = 0, elfr = 0, lwok = 0, iwok = 0;
  int64_t sum = 0, largest = 0, grf = 0;
  for (int32_t g = 1; g <= groupCount(); ++g) {
    const ElementGroup grp(g);
    const int64_t n = grp.elementCount();
    if (n <= 0) continue;
    rwok = std::max<int32_t>(rwok, grp.realWork());
    elfr = std::max<int32_t>(elfr, grp.dofsPerElement());
    lwok = std::max<int32_t>(lwok, grp.logicalWork());
    iwok = std::max<int32_t>(iwok, grp.integerWork());
    const int64_t s = n * grp.stateLength();
    sum += s;
    largest = std::max(largest, s);
    grf += n * grp.outputValues();
  }
  MXRWOK = rwok;
  MXELFR = elfr;
  MXLWOK = lwok;
  MXIWOK = std::max(iwok, MXKNEL.get());
  MXDELG = int32_t(sum);
  MXLELG = int32_t(ELGOOC.get() == 1 ? largest : sum);
  MXLGRF = int32_t(grf);
  FELDEF(l10);
}

void FELDEF(int32_t l10) {
  TraceScope trace("FELDEF");
  // A mesh without equations, nodes or elements keeps one-entry fields.
  const int32_t ns = std::max(NSYSFR.get(), 1), nk = std::max(NAKKN.get(), 1), ne = std::max(NAKEL.get(), 1);
  RDAFL(1, rfld::ElemR8, ne, 1);
  for (int32_t f : {rfld::DofR9}) RDAFL(1, f, ns, 1);
  RDAFL(0, rfld::DofIterDisp, ns, 1);
  RDAFL(1, rfld::DofTotalDisp, ns, 1);
  RDAFL(2, rfld::DofIncrDisp, ns, 1);
  for (int32_t f : {rfld::DofR36, rfld::DofR41, rfld::DofR42, rfld::DofR43, rfld::DofR45, rfld::DofDamping})
    RDAFL(1, f, ns, 1);
  RDAFLU(1, rfld::NodeFrames, nk, 9);
  if (TRCBCK("FELDEF")) return;
  if (SHELLS.get() || SHELL3.get()) {
    RDAFL(1, rfld::DofR91, ns, 1);
    for (double& v : realField(rfld::DofR91).span()) v = 0.0;
  }
  if (SHELLM.get()) {
    RDAFLU(1, rfld::NodeRotations, nk, 9);
    RDAFLU(1, rfld::NodeDirectors, nk, 3);
  }
  const int32_t memtyp = MEMTYP.get();
  if (memtyp == 0 || memtyp == 1 || KNTSWC.get()) {
    RDAFL(0, rfld::NodeR163, nk, 1);
    if (memtyp == 0) RDAFL(1, rfld::DofR164, ns, 1);
  }
  if (MOOSI.get() != 0) RDAFL(0, rfld::NodeR180, nk, 2);
  if (BMFLAG.get() || MKMITF.get()) RDAFLU(1, rfld::NodeR184, nk, 2);
  if (BMFLAG.get()) {
    RDAFL(1, rfld::DofR185, ns, 1);
    RDAFL(1, rfld::DofR186, ns, 1);
    IDAFL(1, ifld::DofI184, ns, 1);
    IDAFL(1, ifld::ElemI185, ne, 1);
  }
  if (TRCBCK("FELDEF")) return;
  IDAFL(1, ifld::FieldI10, std::max(l10, 1), 1);
  IDAFL(1, ifld::DofI18, ns, 1);
  IDAFL(0, ifld::DofEqnNo, ns, 1);
  IDAFL(1, ifld::NodeI49, nk, 1);
  IDAFL(1, ifld::NodeI50, nk, 1);
  if (IKPFLG.get() != 0 && ANALYS.get() == 0) {
    IDAFL(0, ifld::NodeI54, nk, 1);
    IDAFL(0, ifld::TrimI57, ne, 1);
    IDAFL(0, ifld::ElemI58, ne, 1);
    IDAFLU(1, ifld::ElemI59, ne, 2);
  }
  if (MKMITF.get()) IDAFL(1, ifld::NodeI166, nk, 1);
  if (TRCBCK("FELDEF")) return;
  const int64_t l6 = std::max({int64_t(nk) * MXLSKO.get(), int64_t(ns), int64_t(nk) * MXKOKN.get(), 3 * int64_t(ne),
                               int64_t(NAPNT.get())});
  TDAFL(0, tfld::FieldD6, int32_t(std::max<int64_t>(l6, 1)), 1);
  for (int32_t f : {tfld::DofD12, tfld::DofD13, tfld::DofD14}) TDAFL(0, f, ns, 1);
  if (SHELLM.get()) TDAFL(1, tfld::NodeFramesOld, nk, 9);
  const int64_t l16 = std::max({int64_t(ns), int64_t(nk) * MXKOKN.get(), 3 * int64_t(ne)});
  TDAFL(0, tfld::ElemD16, int32_t(std::max<int64_t>(l16, 1)), 1);
  TRCBCK("FELDEF");
}

}  // namespace kovran
