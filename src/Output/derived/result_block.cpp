#include "Output/derived/result_block.h"

#include "Dafeld/data_fields.h"
#include "ElementLoops/element_dispatch.h"
#include "Model/element_family.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/glsteur.h"

namespace kovran {

using namespace kovran::var;

ResultBlock resultBlock(const GroupCursor& c, const GroupRecord& gr, int32_t type, int32_t v, int32_t t,
                        int32_t work, double* state, const double* out) {
  ResultBlock b;
  b.GR = gr;
  b.type = type;
  b.model = c.model;
  b.first = c.blockFirst(v);
  b.NEL = c.blockCount(v);
  b.NV = MXVREL.get();
  b.MXKOEL = MXKOEL.get();
  b.MXELFR = MXELFR.get();
  b.MXRWOK = work;
  b.XE = threadSlice(vmemReals(vmem::VKNGE), t, b.MXKOEL);
  b.U = threadSlice(vmemReals(vmem::EVRYY), t, b.MXELFR);
  b.WK = threadSlice(vmemReals(vmem::VRWOK), t, work);
  b.SE = state + (c.copyOffset(v) - 1);
  b.spe = c.spe;
  b.OUT = out ? out + (c.outputOffset(v) - 1) : nullptr;
  b.ope = c.ope;
  return b;
}

const int32_t* pointOffsets(const GroupCursor& c, const char* caller) {
  const int32_t points = int32_t(c.npt);
  if (points <= 0) return nullptr;
  if (FieldView<int32_t>(FieldFamily::Temporary, tfld::FieldD6).size() < points) {
    TDAFL(0, tfld::FieldD6, points, 1);
    if (TRCBCK(caller)) return nullptr;
  }
  const auto table = FieldView<int32_t>(FieldFamily::Temporary, tfld::FieldD6);
  for (int32_t m = 1; m <= points; ++m) table(m) = int32_t((m - 1) * c.vpp);
  return table.span().data();
}

LayeredBlock layered(const ResultBlock& b) {
  LayeredBlock l;
  l.U = b.U;
  l.NV = b.NV;
  l.MXELFR = b.MXELFR;
  l.SE = b.SE;
  l.stateLength = b.spe * b.NEL;
  l.OUT = b.OUT;
  l.outputLength = b.ope * b.NEL;
  l.WK = b.WK;
  l.MXRWOK = b.MXRWOK;
  l.first = b.first;
  l.NEL = b.NEL;
  l.model = b.model;
  l.GR = b.GR;
  return l;
}

ElementBlock elementBlock(const ResultBlock& b) {
  ElementBlock eb;
  eb.XE = b.XE;
  eb.U = b.U;
  eb.NV = b.NV;
  eb.WK = b.WK;
  eb.MXRWOK = b.MXRWOK;
  eb.SE = b.SE;
  eb.OUT = const_cast<double*>(b.OUT);
  eb.GR = b.GR;
  eb.IEL1 = b.first;
  eb.NEL = b.NEL;
  return eb;
}

}  // namespace kovran
