// How the run was started.
//   OPTSET  debug and trace options of the command line into data management
//   EINSTL  the settings report on the message unit; with the debug option it lists
//           what a job may ask for that this build does not have
//   BANNER  the banner on the listing (unit 96)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "startup/command_line.h"

namespace kovran {

void OPTSET(int32_t debug, int32_t level, int32_t tblock, int32_t tvar);
void EINSTL(const RunOptions& options, int32_t navail, int32_t unit);
void BANNER(int32_t unit);

// The lines of the report and of the banner (without line ends), for the writers above.
struct ReportValues {
  std::string prvnam;   // program name and version (16 characters)
  int32_t revnum = 432;
  std::string prstand;  // build stamp (8 characters)
  std::string machine;
  std::string job, out, restart, matdir;
  int32_t lenrec = 0;
  std::string date;     // 24 characters
  std::string solverLibrary;  // the library behind the vendor solver
  bool blasThreaded = false;  // its BLAS takes the run's threads (OpenBLAS)
  int32_t cores = 0;          // the cores the process may use (its affinity); 0: unknown
};
std::vector<std::string> settingsLines(const RunOptions& options, int32_t navail,
                                       const ReportValues& v);
std::vector<std::string> bannerLines(const ReportValues& v);

// The values as the run holds them now (variables, JOBINFO, header).
ReportValues currentReportValues();

}  // namespace kovran
