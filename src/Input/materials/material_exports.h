// Material export files of the result directory.
//   WRFLCD  section of element group I in "flcdat.asc" (unit 21, IKPASC): name,
//           forming-limit curve, thickness, mean r- and n-value, in the card syntax of
//           the forming-limit section of a library file
//   WRMATA  record group of element group I in "material.asc" (unit 13, IKPFO1):
//           the (6I5) line, the library path, elastic and tensile values, the model's
//           parameters from the working storage
// Values are written as they stand (no checks).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kovran {

void WRFLCD(int32_t i, int32_t mtyp, int32_t gtyp, std::string_view name, int32_t unit);
void WRMATA(int32_t i, int32_t mtyp, int32_t gtyp, std::string_view name, int32_t unit);

namespace mat {
// Tensile characteristics of group I from TYPRNF: RP02, AG (per cent), RM.
struct Tensile {
  double rp02, ag, rm;
};
Tensile tensileOf(int32_t i);
// Path of the library file of NAME in the material directory.
std::string libraryPath(std::string_view name);
// Thickness of the first element of group I (0 when the field has no such element).
double groupThickness(int32_t i);
double elementThickness(int32_t e);
}  // namespace mat

}  // namespace kovran
