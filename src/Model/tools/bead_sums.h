// Per-tool sums of the draw-bead forces, kept apart from the tool tables (real field
// ToolBeadSums, kMaxTools x 9, defined by BEADGE, carried by a restart point):
//   columns 1-3  the lift force along the required load of a load-controlled tool whose
//                beads stay (KRASTB and LODACT take it off the load)
//   columns 4-6  the sum of the lift forces of the tool's bead nodes
//   columns 7-9  the sum of the bead forces; once the beads lifted off, the lift forces
// VSTAR keeps the tool's own data (axis, point, spring constant) in every column.
//   defineBeadSums  the field, cleared when new; its odd identifier keeps it through the
//            load of a restart image (an image written before the field existed has
//            none: the next call defines it)
//   beadSum  column C of tool K; 0 without the field (no draw beads, or a restart image
//            written before the field existed)
#pragma once

#include <cstdint>

#include "Dafeld/data_fields.h"
#include "Model/tools/tool_tables.h"

namespace kovran::tools {

inline constexpr int32_t kBeadSumColumns = 9;

// An undefined field stands at 1 x 1: only the defined shape counts.
inline bool beadSumsDefined(const FieldView<double>& f) {
  return f.rows() >= kMaxTools && f.cols() >= kBeadSumColumns;
}

inline void defineBeadSums() { RDAFL(1, rfld::ToolBeadSums, kMaxTools, kBeadSumColumns); }

inline double beadSum(int32_t k, int32_t c) {
  const FieldView<double> f = realField(rfld::ToolBeadSums);
  return beadSumsDefined(f) && k >= 1 && k <= kMaxTools && c >= 1 && c <= kBeadSumColumns ? f(k, c) : 0.0;
}

}  // namespace kovran::tools
