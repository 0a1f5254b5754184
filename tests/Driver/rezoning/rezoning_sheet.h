// Test support of the rezoning call: a sheet of face-node triangles as the blank mesh
// of one element group (nodes, elements, state, one set STRIP of all elements).
#pragma once

#include <cstdint>

#include "Dafeld/data_fields.h"
#include "Model/element_group.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/setinfo.h"
#include "support/sheet_body.h"

namespace kovran::test {

// The sheet NX x NY as face-node triangles of TYPE: corner k and face node k + N.
inline void loadSheet(int nx, int ny, int32_t type) {
  const test::FlatSheet g = gridSheet(nx, ny);
  const int32_t n = int32_t(g.nodes.size()), nel = int32_t(g.triangles.size());
  var::NAKKN = 2 * n;
  var::NAKEL = nel;
  IDAFL(0, ifld::ElemNodes, nel, 6);
  for (int32_t e = 1; e <= nel; ++e)
    for (int c = 1; c <= 3; ++c) {
      intField(ifld::ElemNodes)(e, c) = g.triangles[size_t(e - 1)][size_t(c - 1)] + 1;
      intField(ifld::ElemNodes)(e, c + 3) = g.triangles[size_t(e - 1)][size_t(c - 1)] + 1 + n;
    }
  RDAFL(0, rfld::NodeCoords, 2 * n, 3);
  for (int32_t k = 1; k <= n; ++k)
    for (int f = 0; f < 2; ++f) {
      realField(rfld::NodeCoords)(k + f * n, 1) = g.nodes[size_t(k - 1)][0];
      realField(rfld::NodeCoords)(k + f * n, 2) = g.nodes[size_t(k - 1)][1];
      realField(rfld::NodeCoords)(k + f * n, 3) = f ? 0.05 : -0.05;
    }
  IDAFL(0, ifld::NodeDofStart, 2 * n, 1);
  for (int32_t& v : intField(ifld::NodeDofStart).span()) v = 0;
  var::NSYSFR = 0;
  vars::intVar("ELEMTYP:NAKBLK").set(1);
  const ElementGroup grp(1);
  grp.set(GroupInfo::Type, type);
  grp.set(GroupCol::FirstElement, 1);
  grp.set(GroupCol::ElementCount, nel);
  grp.set(GroupCol::PointsPerLayer, 1);
  grp.set(GroupCol::StateVariables, 1);
  grp.set(GroupCol::StressComponents, 3);
  grp.set(GroupCol::Layers, 2);
  grp.set(GroupCol::Nodes, 6);
  RDAFL(0, rfld::ElemGroupState, int32_t(nel * grp.stateLength()), 1);
  const auto state = realField(rfld::ElemGroupState).span();
  for (size_t i = 0; i < state.size(); ++i) state[i] = 0.001 * double(i % 97);
  var::NAKSET = 1;
  arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};
  TOPOLO(1, 1) = 1, TOPOLO(1, 2) = 2 * n, TOPOLO(1, 3) = 1, TOPOLO(1, 4) = nel;
}


}  // namespace kovran::test
