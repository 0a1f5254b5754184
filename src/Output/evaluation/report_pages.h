// The pages of the report's presentation in "report.ses", in their order:
//   REPOVW  the overview: three pictures, the output name as title, a table of four
//           columns and eight rows (run figures, punch force, thinning, distance to the
//           forming-limit curve, yield stress, equivalent strain)
//   REPPIC  four picture pages (thinning, distance to the forming-limit curve, draw-in,
//           draw-in with the beads) and the bead legend
//   REPTLF  the largest force of every tool (at most 36, in tables of 18)
//   REPBLK  name, material and thickness of every blank
//   REPEVV  the evaluation variables (at most 56, in tables of 28)
//   REPSIM  the simulation data
// Every line but the picture-reading one begins with the presentation's prefix; a value
// whose name the table lacks shows "--". Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Output/evaluation/report_table.h"

namespace kovran {

void REPOVW(std::vector<std::string>& out, const ReportTable& t);
void REPPIC(std::vector<std::string>& out);
void REPTLF(std::vector<std::string>& out, const ReportTable& t);
void REPBLK(std::vector<std::string>& out, const ReportTable& t);
void REPEVV(std::vector<std::string>& out);
void REPSIM(std::vector<std::string>& out, const ReportTable& t);

}  // namespace kovran
