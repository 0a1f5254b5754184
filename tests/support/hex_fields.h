// Test and benchmark support: the data-base fields of a block of nx * ny * nz eight-node
// hexahedra (IHEXA1, model 4) of unit spacing as one body and one group: NAKKN, NAKEL,
// NAKBLK, NAKSET, NSYSFR, the group's TYPINF row (vector blocks of BLOCK elements), GRPINF,
// TOPOLO, and ElemNodes, ElemTypeCode, TrimI4, TrimI105 (identity order), NodeNumMapA/B
// (internal node at each output position ORDER, identity when empty), NodeDofStart (three
// unknowns a node), DofI18 (all free), NodeI49, NodeCoords (the grid points), ElemThickness
// (1) and DofR36 (0), defined in this order. The caller adds its own fields and values.
#pragma once

#include <cstdint>
#include <vector>

#include "Dafeld/data_fields.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_tables.h"
#include "support/hex_mesh.h"

namespace kovran::test {

inline void hexBlockFields(int32_t nx, int32_t ny, int32_t nz, int32_t block, const std::vector<int32_t>& order = {}) {
  int32_t nn = 0;
  const std::vector<std::vector<int32_t>> elements = hexElements(nx, ny, nz, nn);
  const int32_t ne = int32_t(elements.size());
  const arrays::IntArray typinf{arrays::arrayAt("ELEMTYP:TYPINF")}, grpinf{arrays::arrayAt("ELEMTYP:GRPINF")},
      topolo{arrays::arrayAt("SETINFO:TOPOLO")};
  vars::intVar("NAKKN") = nn;
  vars::intVar("NAKEL") = ne;
  vars::intVar("NAKBLK") = 1;
  vars::intVar("NAKSET") = 1;
  vars::intVar("NSYSFR") = 3 * nn;
  const int32_t blocks = (ne + block - 1) / block, last = ne - block * (blocks - 1);
  const int32_t row[] = {1, ne, 4, 4, 6, 0, block, last, blocks, 0, 0, 0, 2, 0, 8};
  for (int c = 0; c < 15; ++c) typinf(1, c + 1) = row[c];
  grpinf(1, 1) = 6, grpinf(1, 2) = 4, grpinf(1, 3) = 1;
  topolo(1, 1) = 1, topolo(1, 2) = nn, topolo(1, 3) = 1, topolo(1, 4) = ne;
  IDAFL(1, ifld::ElemNodes, ne, 8);
  IDAFL(1, ifld::ElemTypeCode, ne, 1);
  IDAFL(1, ifld::TrimI4, ne, 1);
  IDAFL(1, ifld::TrimI105, ne, 2);
  IDAFL(1, ifld::NodeNumMapA, nn, 1);
  IDAFL(1, ifld::NodeNumMapB, nn, 1);
  IDAFL(1, ifld::NodeDofStart, nn + 1, 1);
  IDAFL(1, ifld::DofI18, 3 * nn, 1);
  IDAFL(1, ifld::NodeI49, nn, 1);
  RDAFL(1, rfld::NodeCoords, nn, 3);
  RDAFL(1, rfld::ElemThickness, ne, 1);
  RDAFL(1, rfld::DofR36, 3 * nn, 1);
  const auto en = intField(ifld::ElemNodes).span(), type = intField(ifld::ElemTypeCode).span(),
             model = intField(ifld::TrimI4).span(), out = intField(ifld::TrimI105).span();
  const auto thick = realField(rfld::ElemThickness).span();
  for (int32_t e = 0; e < ne; ++e) {
    for (int s = 0; s < 8; ++s) en[size_t(e + int64_t(ne) * s)] = elements[size_t(e)][size_t(s)];
    type[size_t(e)] = 6, model[size_t(e)] = 4, out[size_t(e)] = out[size_t(ne + e)] = e + 1;
    thick[size_t(e)] = 1.0;
  }
  const auto a = intField(ifld::NodeNumMapA).span(), b = intField(ifld::NodeNumMapB).span(),
             start = intField(ifld::NodeDofStart).span(), held = intField(ifld::DofI18).span();
  for (int32_t j = 1; j <= nn; ++j) {
    const int32_t i = order.empty() ? j : order[size_t(j - 1)];
    a[size_t(j - 1)] = i, b[size_t(i - 1)] = j;
  }
  for (int32_t n = 0; n <= nn; ++n) start[size_t(n)] = 3 * n;
  for (int32_t d = 0; d < 3 * nn; ++d) held[size_t(d)] = 1;
  const FieldView<double> x = realField(rfld::NodeCoords);
  for (int32_t n = 1; n <= nn; ++n) {
    const int32_t i = (n - 1) % (nx + 1), j = ((n - 1) / (nx + 1)) % (ny + 1), k = (n - 1) / ((nx + 1) * (ny + 1));
    x(n, 1) = i, x(n, 2) = j, x(n, 3) = k;
  }
}

}  // namespace kovran::test
