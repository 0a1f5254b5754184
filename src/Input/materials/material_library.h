// Material library called by the INPUT phase: resolution of the material names of the
// element groups and the driver that prepares every group's material.
//   MBLNEU  new start: CHKMBL, then MBLVER; output on UNIT. Leaves the card reader on
//           another unit: the caller makes the job file current again.
//   MBLRST  continued run: "flcdat.asc" written again from the restored tables (and
//           the listing documentation when MATDOC is set)
//   CHKMBL  reserved names in the material directory, MTYP = GTYP under the default
//           assignment, card groups used by no element (FEHMLD 21/-1, 29, 30)
//   MLOPEN  opens the library file NAME.mbl on unit 57 (IKMAT): the material directory
//           (JOBINFO:MATDIR), then ./matlib, then "."; SEARCH false only tests that
//           no such file exists (FEHMLD 29 when one does)
//   INTMBL  group I: type, model, calibration, class, name and kind (1 "STANDARD",
//           2 inline data, 3 library file); FEHMLD 31, 32, 33
//   MBLVER  new-start driver over the element groups: data, forming limits, exports,
//           listing documentation, per-model parameters in FieldR10
// Every stop goes through FEHMLD or the readers' EINFEH. Serial, input phase only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kovran {

void MBLNEU(int32_t unit);
void MBLRST(int32_t unit);

void CHKMBL();
void MLOPEN(bool search, std::string_view name);

struct GroupKind {
  int32_t etyp = 0, mtyp = 0, gtyp = 0, cls = 0;
  std::string name;  // MATNAM(GTYP), 80 characters
  int32_t kind = 0;
};
GroupKind INTMBL(int32_t i);
void MBLVER(int32_t unit);

}  // namespace kovran
