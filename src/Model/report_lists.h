// Lists of the job title kept for the evaluation report.
//   PICLST  picture-page definition lines (title lines beginning with "%")
//   UVRLST  user-defined report variables (title lines beginning with "&")
// INDEX 0 appends TEXT (up to its last non-blank, at most 80 characters) while fewer
// than 50 entries are kept, later ones are ignored; INDEX n > 0 puts entry n into TEXT,
// blanks when n exceeds the count. The lists are the data base's (arrays PICLIN and
// UVRLIN of block ZUSTAND, counts PICANZ and UVRANZ): a fresh data base has them empty,
// a restart point carries them. Called from the serial input only.
#pragma once

#include <cstdint>
#include <string>

namespace kovran {

constexpr int kReportListEntries = 50;
constexpr int kReportListLength = 80;

void PICLST(int32_t index, std::string& text);
void UVRLST(int32_t index, std::string& text);

}  // namespace kovran
