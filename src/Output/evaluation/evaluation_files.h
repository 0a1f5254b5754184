// The files of an evaluation report in the result directory, each written anew from the
// table (and the evaluation variables VARNAM/VARVAL of block DATPOST) on unit 67:
//   EVLASC  "evaluation.asc": name in columns 1-40, value from column 42
//   EVLSES  "evaluation.ses": one "set var" command of the post-processor per value
//   EVLOOM  "OO_Macros.xba": the office suite's Basic module replacing "$name" by the value
//           in text documents, presentations and spreadsheets
//   EVLMOW  "MOW_Macros.bas": the same for the word processor
//   REPSES  "report.ses": the report command file's frame (presentation, exports, end)
// Integer and real value texts: I8 (macros I10) and E16.6, cut to their non-blank part.
// Every value is escaped for its target in one place: the command file takes no double
// quote or control character, a Basic string doubles its double quotes, the module file
// is XML; a name with other characters than letters, digits and "_" stays out of the
// command file and the macros. Each writer returns true when its file was written whole;
// a file that cannot be opened or written gives one line in the message file.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Output/evaluation/report_table.h"

namespace kovran {

bool EVLASC(const ReportTable& table);
bool EVLSES(const ReportTable& table);
bool EVLOOM(const ReportTable& table);
bool EVLMOW(const ReportTable& table);
bool REPSES(const ReportTable& table, int32_t firstPost);

// The path of NAME in the result directory: OUTNAM, ".erg", the separator, NAME.
std::string reportFile(std::string_view name);
// OUTNAM without its trailing blanks, and its last path component.
std::string outputName();
std::string outputBaseName();

// Writes the lines WRITE gives to NAME of the result directory on unit 67; true when the
// file was opened, written and closed without error (else one line in the message file).
bool writeReportFile(std::string_view routine, std::string_view name,
                     const std::function<void(std::vector<std::string>&)>& write);

// Value texts of the report files.
std::string integerText(int64_t v, int width = 8);
std::string realText(double v);

}  // namespace kovran
