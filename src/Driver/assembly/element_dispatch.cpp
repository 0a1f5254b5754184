// Element work dispatch and the family table.
#include "Driver/assembly/element_dispatch.h"

#include <algorithm>
#include <array>
#include <utility>

#include "Dafeld/data_fields.h"
#include "Element/common/shape_tables.h"
#include "Element/hexa8/hexa8_element.h"
#include "Element/hexa8/hexa8_nonlinear.h"
#include "Element/membrane/membrane_element.h"
#include "Element/membrane/membrane_phases.h"
#include "Element/shell3/general_position/general_triangle.h"
#include "Element/shell3/shell3_init.h"
#include "Element/shell3/shell3_residual.h"
#include "Element/shell3/shell3_stiffness.h"
#include "Element/shell4/shell4_element.h"
#include "Element/shell4/shell4_stiffness.h"
#include "Model/element_traits.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/array_io.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/membran.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray BLKINF{arrays::arrayAt("ELEMTYP:BLKINF")};
constexpr arrays::RealArray MST14{arrays::arrayAt("STOFFGB:MST14")};
constexpr arrays::RealArray MZSTE{arrays::arrayAt("STOFFGB:MZSTE")};
constexpr arrays::RealArray MALU{arrays::arrayAt("STOFFGB:MALU")};

constexpr size_t kTypes = kElementTypeCount;

// One row per element type that has a family or tables; the others stay empty.
std::array<ElementFamily, kTypes> standardFamilies() {
  const ElementFamily rows[] = {
      {"IHEXA1", VININL, VSTFNL, VRESNL,
       [](int32_t, int32_t model) { checkHexa8Group(model, LENELM.get(), MXELFR.get(), MXRWOK.get()); }, brickTables,
       {}},
      {"IHEXA2", VINILN, VSTFLN, VRESLN,
       [](int32_t, int32_t) { checkHexa8Sizes(false, LENELM.get(), MXELFR.get(), MXRWOK.get()); }, brickTables, {}},
      {"IQSHL1", ELMIQ4, [](const ElementBlock& b) { return ELMAQ4(b); }, [](const ElementBlock& b) { return ELMRQ4(b); },
       checkShell4Group,
       fourNodeShellTables, {}},
      // ---- triangular membrane ----
      {"ITRIA1", ELMIDM, [](const ElementBlock& b) { return ELMADM(b, membraneModel1Tangent()); },
       [](const ElementBlock& b) { return ELMRDM(b, membraneModel1Update()); }, checkMembraneGroup, nullptr, {}},
      // ---- end of the triangular membrane ----
      {"IHEXA3", {}, {}, {}, {}, hexa20Tables, {}},
      {"IHEXA4", {}, {}, {}, {}, hexa20Tables, {}},
      // ---- face-node triangular shells
      {"ITSHL2", [](const ElementBlock& b) { ELMID2(b, ITSHL2.get()); },
       [](const ElementBlock& b) { return ELMAD3(b); }, [](const ElementBlock& b) { return ELMRD3(b); },
       [](int32_t, int32_t model) { checkShell3Group(ITSHL2.get(), model); }, nullptr, {}},
      {"ITSHL1", [](const ElementBlock& b) { ELMID2(b, ITSHL1.get()); },
       [](const ElementBlock& b) { return ELMAD2(b); }, [](const ElementBlock& b) { return ELMRD2(b); },
       [](int32_t, int32_t model) { checkShell3Group(ITSHL1.get(), model); }, nullptr, {}},
      // ---- end of the face-node triangular shells
  };
  std::array<ElementFamily, kTypes> t{};
  for (const ElementFamily& f : rows) t[size_t(elementTypeIndex(f.name))] = f;
  return t;
}

std::array<ElementFamily, kTypes>& table() {
  static std::array<ElementFamily, kTypes> t = standardFamilies();
  return t;
}

bool present(const ElementFamily& f) { return f.init || f.stiffness || f.residual; }

template <class T>
T* fieldData(const FieldView<T>& f, int64_t offset) {
  if (f.size() <= 0 || f.start() < 1 || offset < 1 || offset > f.size()) return nullptr;
  return f.span().data() + (offset - 1);
}


// Material parameter records of models 1 to 3 as the families read them.
struct ModelRecords {
  double mst14[20], mzste[30], malu[40];
};

ElementBlock makeBlock(const BlockCall& c, ModelRecords& mr) {
  const int64_t t = c.thread;
  ElementBlock b;
  b.NV = MXVREL.get();
  b.XE = threadSlice(vmemReals(vmem::VKNGE), t, MXKOEL.get());
  b.XC = threadSlice(vmemReals(vmem::VKNGA), t, MXKOEL.get());
  b.XM = threadSlice(vmemReals(vmem::VKNGM), t, MXKOEL.get());
  b.ICO = int32_t(t * b.NV * MXKOEL.get() + 1);
  b.DU = threadSlice(vmemReals(vmem::VERXX), t, MXELFR.get());
  b.U = threadSlice(vmemReals(vmem::EVRYY), t, MXELFR.get());
  b.LENELM = LENELM.get();
  b.MXELFR = MXELFR.get();
  b.KE = threadSlice(vmemReals(vmem::EVRKK), t, b.LENELM);
  b.RE = threadSlice(vmemReals(vmem::VERBB), t, b.MXELFR);
  b.MXIWOK = MXIWOK.get();
  b.IW = threadSlice(vmemInts(vmem::VIWOK), t, b.MXIWOK);
  b.MXRWOK = MXRWOK.get();
  b.WK = threadSlice(vmemReals(vmem::VRWOK), t, b.MXRWOK);
  {
    const std::span<double> tw = vmemReals(vmem::VETMP);
    const int64_t tv = int64_t(ANZPRZ.get()) * b.NV;
    b.MXTWOK = tv > 0 ? int32_t(int64_t(tw.size()) / tv) : 0;
    b.TW = threadSlice(tw, t, b.MXTWOK);
  }
  b.SE = fieldData(realField(rfld::ElemGroupState), c.stateOffset);
  b.SD = fieldData(tempRealField(tfld::ElemGroupStateOld), c.stateOffset);
  b.OUT = fieldData(realField(rfld::ElemOutputData), c.outputOffset);
  b.VOL = fieldData(realField(rfld::ElemR8), 1);
  b.TH = fieldData(realField(rfld::ElemThickness), c.elementOffset);
  b.I185 = fieldData(intField(ifld::ElemI185), 1);
  b.IPF = fieldData(intField(ifld::FieldI10), c.pointOffset);
  b.GR = GroupRecord(&BLKINF(1));
  for (int i = 0; i < 20; ++i) mr.mst14[i] = MST14.get(i + 1);
  for (int i = 0; i < 30; ++i) mr.mzste[i] = MZSTE.get(i + 1);
  for (int i = 0; i < 40; ++i) mr.malu[i] = MALU.get(i + 1);
  b.MST14 = mr.mst14;
  b.MZSTE = mr.mzste;
  b.MALU = mr.malu;
  b.IEL1 = c.first;
  b.NEL = c.count;
  b.MODEL = c.model;
  b.NGP = int32_t(c.npt);
  b.LP = int32_t(c.vpp);
  b.IMODE = c.mode;
  return b;
}

// The block's state (or increment) record of an out-of-core run.
void stateRecord(std::string_view name, int32_t mode, int32_t unit, int32_t field, int64_t n) {
  if (n <= 0) return;
  double* a = field == rfld::ElemGroupState ? fieldData(realField(rfld::ElemGroupState), 1)
                                            : fieldData(tempRealField(tfld::ElemGroupStateOld), 1);
  if (!a) return;
  RARRIO(name, mode, unit, a, n);
}

}  // namespace

const ElementFamily* elementFamily(int32_t type) {
  const int i = elementTypeIndex(type);
  if (i < 0) return nullptr;
  const ElementFamily& f = table()[size_t(i)];
  return present(f) ? &f : nullptr;
}

std::vector<void (*)()> familyTableFills() {
  std::vector<void (*)()> fills;
  for (const ElementFamily& f : table())
    if (f.tables && std::find(fills.begin(), fills.end(), f.tables) == fills.end()) fills.push_back(f.tables);
  return fills;
}

const ElementFamily& checkElementFamily(int32_t type, std::string_view name) {
  const ElementFamily* f = elementFamily(type);
  if (!f) errorStop(41, name, "no element family for type code" + fmt::I(type, 4));
  return *f;
}

ScopedElementFamily::ScopedElementFamily(std::string_view typeVar, ElementFamily family)
    : index_(elementTypeIndex(typeVar)) {
  if (index_ < 0) errorStop(41, "ELMINI", "unknown element type variable " + std::string(typeVar));
  if (!family.tables) family.tables = table()[size_t(index_)].tables;
  saved_ = std::exchange(table()[size_t(index_)], std::move(family));
}

ScopedElementFamily::~ScopedElementFamily() { table()[size_t(index_)] = std::move(saved_); }

InitFailure ELMINI(const BlockCall& c) {
  const bool ooc = ELGOOC.get() == 1;
  if (c.mode == 0 || c.mode == 2) {
    if (int32_t* p = fieldData(intField(ifld::FieldI10), c.pointOffset)) std::fill(p, p + c.npt, 0);
    if (double* s = fieldData(realField(rfld::ElemGroupState), c.stateOffset)) std::fill(s, s + c.stateLength, 0.0);
  }
  if (c.mode == 1 || c.mode == 2)
    if (double* o = fieldData(realField(rfld::ElemOutputData), c.outputOffset)) std::fill(o, o + c.outputLength, 0.0);
  const ElementFamily* f = elementFamily(c.type);
  ModelRecords mr;
  InitFailure fail;
  if (f && f->init) {
    ElementBlock b = makeBlock(c, mr);
    b.INITFAIL = &fail;
    f->init(b);
  }
  if (ooc) stateRecord("ELMINI", 1, kStateUnitOdd, rfld::ElemGroupState, c.stateLength);
  return fail;
}

bool ELMAUF(const BlockCall& c) {
  if (ELGOOC.get() == 1) {
    stateRecord("ELMAUF", 2, c.unit, rfld::ElemGroupState, c.stateLength);
    if (ITEI.get() > 1 || ITEIK.get() > 1) stateRecord("ELMAUF", 2, kDeltaUnit, tfld::ElemGroupStateOld, c.stateLength);
  }
  const ElementFamily* f = elementFamily(c.type);
  ModelRecords mr;
  return f && f->stiffness ? f->stiffness(makeBlock(c, mr)) : false;
}

bool ELMRES(const BlockCall& c) {
  const bool ooc = ELGOOC.get() == 1;
  if (ooc) stateRecord("ELMRES", 2, c.unit, rfld::ElemGroupState, c.stateLength);
  const ElementFamily* f = elementFamily(c.type);
  ModelRecords mr;
  const bool failed = f && f->residual ? f->residual(makeBlock(c, mr)) : false;
  if (!failed && ooc && !(BMFLAG.get() && BMSWCH.get()))
    stateRecord("ELMRES", 1, kDeltaUnit, tfld::ElemGroupStateOld, c.stateLength);
  return failed;
}

}  // namespace kovran
