// The element-type rows, read from the installed records (Model/element_family.cpp).
#include "Model/element_traits.h"

namespace kovran {

namespace {

constexpr ElementTraits kNone{};

}  // namespace

int elementTypeIndex(int32_t type) {
  const std::span<const ElementTraits> rows = elementTypes();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].typeCode() == type && (rows[i].code.valid() || type != 0)) return int(i);
  return -1;
}

int elementTypeIndex(std::string_view typeVar) {
  const std::span<const ElementTraits> rows = elementTypes();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].name == typeVar) return int(i);
  return -1;
}

const ElementTraits& elementTraits(int32_t type) {
  const int i = elementTypeIndex(type);
  return i < 0 ? kNone : elementTypes()[size_t(i)];
}

}  // namespace kovran
