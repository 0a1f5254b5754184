// Benchmark support of the rezoning steps: a flat sheet as the model's one body of ITRIA1
// membranes (nodes, elements, three unknowns at every node, element state), and a plain
// pass that copies the same node, element and system fields into vectors of new sizes
// (the yardstick of the new net); the data base of the benchmarks, with fields for sheets
// of up to LARGEST triangles.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/element_framework.h"
#include "Driver/rezoning/field_sizes.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/numeric_helpers.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/setinfo.h"
#include "startup/variable_blocks.h"
#include "support/sheet_body.h"

namespace kovran::bench {

inline void rezoningDataBase(int32_t largest) {
  DataBaseSetup setup;
  setup.arrayBlocks = true;
  startupDataBase(setup);
  ELTABI();
  freshFieldStore(int64_t(1200) * largest + 4000000);
}

// The sheet as the model's one body of ITRIA1 membranes.
inline void loadMembraneSheet(const test::FlatSheet& g) {
  constexpr arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};
  const int32_t nk = int32_t(g.nodes.size()), ne = int32_t(g.triangles.size());
  var::NAKKN = nk, var::NAKEL = ne, var::NAKSET = 1;
  IDAFL(0, ifld::ElemNodes, ne, 3);
  for (const int32_t f : {ifld::ElemTypeCode, ifld::TrimI4, ifld::TrimI9, ifld::TrimI109}) IDAFL(0, f, ne, 1);
  IDAFL(0, ifld::TrimI105, ne, 2);
  RDAFL(0, rfld::ElemThickness, ne, 1);
  RDAFL(0, rfld::NodeCoords, nk, 3);
  for (const int32_t f : {ifld::NodeI5, ifld::NodeI42, ifld::NodeNumMapA, ifld::NodeNumMapB, ifld::NodeI107})
    IDAFL(0, f, nk, 1);
  IDAFL(0, ifld::NodeI102, nk, 2);
  IDAFL(0, ifld::NodeDofStart, nk + 1, 1);
  for (int32_t e = 1; e <= ne; ++e) {
    for (int c = 1; c <= 3; ++c) intField(ifld::ElemNodes)(e, c) = g.triangles[size_t(e - 1)][size_t(c - 1)] + 1;
    intField(ifld::ElemTypeCode)(e) = var::ITRIA1, intField(ifld::TrimI4)(e) = 1, intField(ifld::TrimI9)(e) = 0;
    intField(ifld::TrimI105)(e, 1) = intField(ifld::TrimI105)(e, 2) = intField(ifld::TrimI109)(e) = e;
    realField(rfld::ElemThickness)(e) = 1.0;
  }
  for (int32_t n = 1; n <= nk; ++n) {
    for (int c = 1; c <= 3; ++c) realField(rfld::NodeCoords)(n, c) = g.nodes[size_t(n - 1)][size_t(c - 1)];
    intField(ifld::NodeI5)(n) = 3, intField(ifld::NodeI42)(n) = 0;
    intField(ifld::NodeNumMapA)(n) = intField(ifld::NodeNumMapB)(n) = intField(ifld::NodeI107)(n) = n;
    intField(ifld::NodeI102)(n, 1) = intField(ifld::NodeI102)(n, 2) = n;
  }
  ADRSUM(intField(ifld::NodeI5).span().data(), intField(ifld::NodeDofStart).span().data(), nk);
  for (const int32_t f : {rfld::DofIncrDisp, rfld::DofR36, rfld::DofTotalDisp}) {
    RDAFL(0, f, var::NSYSFR, 1);
    std::ranges::fill(realField(f).span(), 0.0);
  }
  int64_t len = 0, out = 0;
  rez::ELMLAE(len, out);
  RDAFL(0, rfld::ElemGroupState, int32_t(len), 1);
  std::ranges::fill(realField(rfld::ElemGroupState).span(), 1.0);
  TOPOLO(1, 1) = 1, TOPOLO(1, 2) = nk, TOPOLO(1, 3) = 1, TOPOLO(1, 4) = ne;
}

// The node, element and system fields copied into vectors of the new sizes.
inline double plainCopy(int32_t nk, int32_t ne, int32_t nsys) {
  double sum = 0.0;
  auto copy = [&](auto view, int64_t rows) {
    using T = std::remove_cvref_t<decltype(view.span()[0])>;
    const int64_t r = view.rows(), c = view.cols();
    std::vector<T> to(size_t(rows * c), T(0));
    for (int64_t j = 0; j < c; ++j)
      std::copy_n(view.span().data() + j * r, std::min(r, rows), to.data() + j * rows);
    sum += double(to[size_t(to.size() / 2)]);
  };
  for (const int32_t f : {ifld::ElemNodes, ifld::ElemTypeCode, ifld::TrimI4, ifld::TrimI9, ifld::TrimI105, ifld::TrimI109})
    copy(intField(f), ne);
  copy(realField(rfld::ElemThickness), ne);
  for (const int32_t f : {ifld::NodeI5, ifld::NodeI42, ifld::NodeNumMapA, ifld::NodeNumMapB, ifld::NodeI107, ifld::NodeI102})
    copy(intField(f), nk);
  copy(intField(ifld::NodeDofStart), nk + 1);
  copy(realField(rfld::NodeCoords), nk);
  for (const int32_t f : {rfld::DofIncrDisp, rfld::DofR36, rfld::DofTotalDisp}) copy(realField(f), nsys);
  copy(realField(rfld::ElemGroupState), int64_t(realField(rfld::ElemGroupState).rows()) * ne / std::max(var::NAKEL.get(), 1));
  return sum;
}

}  // namespace kovran::bench
