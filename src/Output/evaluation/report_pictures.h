// The pictures of an evaluation report.
//   SIKKLA  the draw-bead colour class of every projected line: 0 a trim line or no bead,
//           1-5 restraining force per length up to 100, 200, 300, 400, 500 N/mm, 6 above,
//           7 a locked bead
//   beadColour  the colour word of a class ("" for 0)
//   PictureLine  the six fields of a picture line of the job title ("%" lines), cut to 40
//   checkPicture  true when the line's file name ([A-Za-z0-9._-], no ".."), kind (no double
//           quote or control character), scale name (no separator, "..", blank or quote)
//           and range (two numbers) are safe to hand to the post-processor
//   PICSES  "pictures.ses": one picture file per picture line; true when written whole. A
//           line that is not safe is left out with a line in the message file
//   PICSEI  the commands of one picture line
//   REPBIL  the five pictures of "report.ses" (thinning, distance to the forming-limit
//           curve, forming-limit diagram, draw-in, draw-in with the beads at FIRSTPOST)
//   resultHeader  the result header file the output mode writes ("header.bgz", ...)
//   postField  N right-aligned in W columns; a blank and N when it needs W columns or more
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kovran {

struct EvaluationState;

std::vector<int32_t> SIKKLA();
const char* beadColour(int32_t c);

struct PictureLine {
  std::string field[6];  // F1 file, F2 kind, F3 scale, F4 min/max, F5 view, F6 step
};
PictureLine splitPicture(const std::string& line);
bool checkPicture(const PictureLine& p);

bool PICSES(const EvaluationState& steps);
void PICSEI(std::vector<std::string>& out, const PictureLine& p, const EvaluationState& steps);
void REPBIL(std::vector<std::string>& out, int32_t firstPost);

std::string resultHeader();
std::string postField(int64_t n, int w);

}  // namespace kovran
