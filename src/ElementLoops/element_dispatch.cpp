// Element work dispatch.
#include "ElementLoops/element_dispatch.h"

#include <algorithm>
#include <array>
#include <utility>

#include "Dafeld/data_fields.h"
#include "Model/element_traits.h"
#include "Model/material_models.h"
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

template <class T>
T* fieldData(const FieldView<T>& f, int64_t offset) {
  if (f.size() <= 0 || f.start() < 1 || offset < 1 || offset > f.size()) return nullptr;
  return f.span().data() + (offset - 1);
}

// The parameter record of the block's material model as the families read it.
struct ModelRecords {
  double param[40];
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
  b.MXTWOK = elementTempColumns();
  b.TW = threadSlice(vmemReals(vmem::VETMP), t, b.MXTWOK);
  b.SE = fieldData(realField(rfld::ElemGroupState), c.stateOffset);
  b.SD = fieldData(tempRealField(tfld::ElemGroupStateOld), c.stateOffset);
  b.OUT = fieldData(realField(rfld::ElemOutputData), c.outputOffset);
  b.VOL = fieldData(realField(rfld::ElemR8), 1);
  b.TH = fieldData(realField(rfld::ElemThickness), c.elementOffset);
  b.I185 = fieldData(intField(ifld::ElemI185), 1);
  b.IPF = fieldData(intField(ifld::FieldI10), c.pointOffset);
  b.GR = GroupRecord(&BLKINF(1));
  if (const MaterialModel& law = materialModel(c.model); law.hasRecord()) {
    const arrays::RealArray rec = law.record();
    const int32_t n = std::min<int32_t>(law.recordLength, int32_t(std::size(mr.param)));
    for (int32_t i = 0; i < n; ++i) mr.param[i] = rec.get(i + 1);
    b.PARAM = mr.param;
  }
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
  const ElementFamily* f = familyRecord(type);
  return f && f->built() ? f : nullptr;
}

std::vector<void (*)()> familyTableFills() {
  std::vector<void (*)()> fills;
  for (const ElementFamily& f : elementFamilies())
    if (f.tables && std::find(fills.begin(), fills.end(), f.tables) == fills.end()) fills.push_back(f.tables);
  return fills;
}

const ElementFamily& checkElementFamily(int32_t type, std::string_view name) {
  const ElementFamily* f = familyRecord(type);
  if (!f) errorStop(41, name, "no element family for type code" + fmt::I(type, 4));
  if (!f->built()) notInThisBuild(name, "no element family for type code" + fmt::I(type, 4) + ": " + f->name);
  return *f;
}

InitFailure ELMINI(const BlockCall& c) {
  const bool ooc = ELGOOC.get() == 1;
  if (c.mode == 0 || c.mode == 2) {
    if (int32_t* p = fieldData(intField(ifld::FieldI10), c.pointOffset)) std::fill(p, p + c.npt, 0);
    if (double* s = fieldData(realField(rfld::ElemGroupState), c.stateOffset))
      std::fill(s, s + c.stateLength, 0.0);
  }
  if (c.mode == 1 || c.mode == 2)
    if (double* o = fieldData(realField(rfld::ElemOutputData), c.outputOffset))
      std::fill(o, o + c.outputLength, 0.0);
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
    if (ITEI.get() > 1 || ITEIK.get() > 1)
      stateRecord("ELMAUF", 2, kDeltaUnit, tfld::ElemGroupStateOld, c.stateLength);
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
