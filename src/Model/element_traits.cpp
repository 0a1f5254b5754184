// The element-type rows.
#include "Model/element_traits.h"

#include <array>

namespace kovran {

namespace {

using S = ElementShape;

// One row: name, nodes, unknowns per node, fourth unknown, shell, triangular shell,
// layered shell, layered, linear, given thickness, shape, storage.
constexpr ElementTraits row(std::string_view name, IntVar code, int32_t nodes, int32_t unknowns, bool fourth,
                            bool shell, bool tri, bool layeredShell, bool layered, bool linear,
                            bool thickness, ElementShape shape,
                            MatrixStorage storage = MatrixStorage::Packed) {
  return {name,         code,    nodes,  unknowns,  fourth, shell,  tri,
          layeredShell, layered, linear, thickness, shape,  storage};
}

#define KOVRAN_TYPE(n) #n, vars::intVar("ELEMTYP:" #n)
constexpr std::array<ElementTraits, kElementTypeCount> kRows = {
    row(KOVRAN_TYPE(IQSHL1), 8, 3, false, true, false, false, true, false, false, S::Hex8,
        MatrixStorage::Full),
    row(KOVRAN_TYPE(IQUAD2), 4, 3, false, false, false, false, true, false, false, S::Quad4),
    row(KOVRAN_TYPE(IQUAD1), 4, 3, false, false, false, false, true, false, true, S::Quad4),
    row(KOVRAN_TYPE(ITSHL2), 6, 3, true, true, true, false, true, false, false, S::Wedge6),
    row(KOVRAN_TYPE(ITSHL1), 6, 3, true, true, true, false, true, false, false, S::Wedge6),
    row(KOVRAN_TYPE(IHEXA1), 8, 3, false, false, false, false, true, false, false, S::Hex8),
    row(KOVRAN_TYPE(IHEXA2), 8, 3, false, false, false, false, false, true, false, S::Hex8),
    row(KOVRAN_TYPE(ITRIA1), 3, 3, false, false, false, false, false, false, true, S::Tri3),
    row(KOVRAN_TYPE(ITSHL3), 6, 3, true, true, true, true, true, false, false, S::Wedge6),
    row(KOVRAN_TYPE(ITSHL4), 3, 5, false, true, true, true, true, false, true, S::Tri3),
    row(KOVRAN_TYPE(ITSHL5), 3, 5, false, true, true, true, true, false, true, S::Tri3),
    row(KOVRAN_TYPE(ITETA1), 4, 3, false, false, false, false, false, true, false, S::Tet4),
    row(KOVRAN_TYPE(ITETA2), 4, 3, false, false, false, false, false, false, false, S::Tet4),
    row(KOVRAN_TYPE(ITETA3), 10, 3, false, false, false, false, false, false, false, S::Tet10),
    row(KOVRAN_TYPE(IHEXA3), 20, 3, false, false, false, false, false, true, false, S::Hex20),
    row(KOVRAN_TYPE(IHEXA4), 20, 3, false, false, false, false, false, false, false, S::Hex20),
};
#undef KOVRAN_TYPE

constexpr ElementTraits kNone{};

}  // namespace

std::span<const ElementTraits, kElementTypeCount> elementTypes() { return kRows; }

int elementTypeIndex(int32_t type) {
  for (size_t i = 0; i < kRows.size(); ++i)
    if (kRows[i].code.get() == type) return int(i);
  return -1;
}

int elementTypeIndex(std::string_view typeVar) {
  for (size_t i = 0; i < kRows.size(); ++i)
    if (kRows[i].name == typeVar) return int(i);
  return -1;
}

const ElementTraits& elementTraits(int32_t type) {
  const int i = elementTypeIndex(type);
  return i < 0 ? kNone : kRows[size_t(i)];
}

}  // namespace kovran
