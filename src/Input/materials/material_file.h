// Material library files (".mbl") and the built-in calibration "STANDARD".
//   MODTIT  section titles of the nine models (KEYANZ / KEYWRD), German and English
//   MATEIN  frame check of the file of NAME and the sections of model MTYP (unit 57,
//           opened by MLOPEN, closed again)
//   RNMBLE  elastic section; RNMBL2, RNMBL3, RNMBL4 the sections of models 2, 3, 4.
//           MODE 0 reads the cards from the current input unit, any other value sets
//           the built-in data (RNMBLE: the model number)
//   MBLSTN  built-in data of "STANDARD" for model MTYP
// Errors: EINFEH 5 and 79 (frame), the card reader's errors for missing sections
// and values. Results: the model's named variables and SIGMA/LDEF/NWPAAR.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kovran {

void MODTIT();
void MATEIN(int32_t mtyp, int32_t gtyp, int32_t cls, std::string_view name);
void RNMBLE(int32_t mode);
void RNMBL2(int32_t mode);
void RNMBL3(int32_t mode);
void RNMBL4(int32_t mode);
void MBLSTN(int32_t mtyp);

// Title k (1..KEYANZ(m)) of model m; english selects the English spelling.
std::string sectionTitle(int32_t m, int32_t k, bool english);

}  // namespace kovran
