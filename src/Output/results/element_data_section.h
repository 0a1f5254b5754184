// The scalar element and node sections of a result file, for the items of the post
// data's SCALAR card: the first list NPOET (kind 2 "FLIESS", 3 "X.HAUPTSPANNUNG", 6
// "X.HAUPTVERZERRUNG", a negative layer in per cent " [%]"), the second list NMERK
// (codes 1-6 "STRESS"ij, 7-12 "STRAIN"ij, 29 "KAPPA1"), then "CONTACT AREA" and the
// contact pressure.
//   POSSKE        every item in list order: head (title, NAKSET + 1 counts by KRPSUM,
//                 name with "-S" and the layer), values position by position (n =
//                 ElemI59(k, 2) per element), evaluation variables "_BOT/MID/TOP_MIN/MAX"
//                 of kind 2 and code 29 from +-1.0E30 over the elements with values;
//                 principal values three a point (POSHWC), rows it did not write as
//                 zeros outside the extremes, "PSTRESS"/"PSTRAIN"i and "FLCDIST" (the
//                 forming-limit curve of the element's material; one point: its major
//                 strain; none or a limit <= 0: 100); TLNEPS once when LEPSOK is set,
//                 before the first principal-strain item not in per cent, else before
//                 the second list (per-cent items after it convert the logarithmic strains)
//   itemAddress   where item M of the second list lies for element K at position P:
//                 the element's first word in OELGT (TrimI57), the item's word in it
//                 (NLTYP of the position's block ElemI58, 0 = not carried) and the record
//                 length R of the element's type and model (TYPSTD words 3 and 4)
//   POSSEX        item M into VRTMP (at most 8 columns), FieldD6(k) := the item's word;
//                 IHEXA1 four corners (wedge 1: mean of 1 and 3, 2, 4; wedge 2: 1, 2,
//                 mean of 3 and 4), IHEXA2 eight, others n. OELGT is only read
//   POSKDR        "CONTACT_PRESSURE": max(-DofR45(NodeDofStart(k) + 1) / NodeR7(k), NAKLOS)
//                 at nodes fixed on a face with a positive area, else 0
//   layerName     "BOT", "MID", "TOP" of a layer for LAYSKA, "" for none
// Counts and values outside the tables write as 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Dafeld/data_fields.h"

#include "Output/results/result_records.h"

namespace kovran {

struct ItemAddress {
  int64_t start = 0;  // 1-based word of the element in OELGT
  int32_t base = 0;   // the item's word in the element, 0: not carried
  int64_t R = 0;      // point record length
};
ItemAddress itemAddress(int32_t p, int32_t k, int32_t m);

// The marks of the item in hand (temporary field 6, one entry per element): sized to
// NAKEL and cleared (false after a failed definition, CALLER's after-call check).
FieldView<int32_t> itemMarks();
bool clearMarks(int32_t nakel, std::string_view caller);
// Position P of the element order: the element, its corner count, whether it is marked.
struct ElementPosition {
  int32_t k = 0, n = 0;
  bool marked = false;
};
ElementPosition elementPosition(int32_t p);
// The same for a walk over the positions: the tables read once (after the marks are
// sized), every entry still checked.
class ElementPositions {
 public:
  ElementPositions();
  ElementPosition operator()(int32_t p) const;

 private:
  FieldView<int32_t>::Pinned order_, i59_, marks_;
  int32_t nakel_;
};
// The rows of the section in hand and a flag per row, kept from one section to the next
// (no allocation per element once they have grown).
RealRows& sectionRows();
std::vector<char>& sectionRowFlags();

std::string layerName(int32_t layer);
// Section name of a first-list kind (FIRST) or a second-list code, "" when none.
std::string itemName(bool first, int32_t code, int32_t layer);
void POSSEX(int32_t m);
void POSKDR(ResultRecords& rec);
void POSSKE(ResultRecords& rec);

}  // namespace kovran
