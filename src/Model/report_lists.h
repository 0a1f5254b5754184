// Lists of the job title kept for the evaluation report.
//   PICLST  picture-page definition lines (title lines beginning with "%")
//   UVRLST  user-defined report variables (title lines beginning with "&")
// INDEX 0 appends TEXT (up to its last non-blank, at most 80 characters) while fewer
// than 50 entries are kept, later ones are ignored; INDEX n > 0 puts entry n into TEXT,
// blanks when n exceeds the count. The lists are RunState's: every run fills them from
// its own job title. Called from the serial input only.
#pragma once

#include <cstdint>
#include <string>

namespace kovran {

constexpr int kReportListEntries = 50;
constexpr int kReportListLength = 80;

void PICLST(int32_t index, std::string& text);
void UVRLST(int32_t index, std::string& text);

}  // namespace kovran
