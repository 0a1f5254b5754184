// The evaluation table of a report.
//   EVLTAB  fills TABLE anew, in its fixed order: run data, output milestones of the
//           block, blanks, tools with their running force maxima and binders, the punch,
//           the user variables of the job title, the crack criterion. FINAL non-zero:
//           the run's final report; REPORTS: the post number of the latest report.
//           Milestones and maxima are kept in RunState (maxima by name)
//   EVLWKZ  the first tool selected for the draw-in picture (velocity-driven with a
//           speed, or a closing kind 3, 4, 5, 14, 15); 0 for none
//   cpuTimeText  seconds as "HHHH:MM:SS" (H in four columns), rounded to whole seconds
// Reads the variable store, the tool, set and material arrays and the element fields;
// writes no file. Main thread, outside the parallel regions.
#pragma once

#include <cstdint>
#include <string>

#include "Output/evaluation/report_table.h"

namespace kovran {

void EVLTAB(ReportTable& table, int32_t final, int32_t reports);
int32_t EVLWKZ();
std::string cpuTimeText(double seconds);

}  // namespace kovran
