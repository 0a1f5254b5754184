// Forming-limit curves, anisotropy means and characteristic flow-curve values.
//   GLMDEH  yield stress, uniform strain and the stress there of group I -> TYPRNF
//   STDFLC  built-in forming-limit curve and mean r-value of a "STANDARD" group
//   FLCANI  forming-limit and anisotropy sections of the library file last opened on
//           unit 57 (IKMAT); LESFLC and LESANI read them from an open unit
// Messages go to the listing; nothing here stops the run. FLCPTS always holds the
// number of points actually read; a count below 1 means no curve.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovran {

void GLMDEH(int32_t i, int32_t mtyp);
void STDFLC(int32_t mtyp, int32_t gtyp);
void FLCANI(std::string_view name, int32_t gtyp, int32_t lunit);
void LESFLC(int32_t unit, int32_t lunit, std::string_view name, int32_t gtyp);
void LESANI(int32_t unit, double& rbar, double& sbar);

namespace mat {
// Free-form values of a text (separated by blanks or commas); false when a value is
// missing or no number.
bool freeReals(std::string_view text, int n, double* out);
bool freeInteger(std::string_view text, int32_t& out);
}  // namespace mat

}  // namespace kovran
