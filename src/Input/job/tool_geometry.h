// Rigid-body (tool) geometry file ".t52": facets of the tools, the split of the
// quadrilaterals into two triangle rows and the table of the unsplit facets. INPRIG
// (job_input.h) reads the file; the routines below are its steps.
//   RINZRIG  facet lines of one tool into ToolFacetI60 (four points, the fourth 0 for a
//            triangle); EXTRA counts the quadrilaterals to be split. Numbers not 1, 2,
//            3 ... are input error 38, types other than 1 and 2 input error 39, point
//            numbers outside the tool's points error 16
//   KOPRIG   facet rows of a tool without quadrilaterals to split
//   VINIRIG  facet rows with the quadrilaterals split along their shorter diagonal
//            (codes 1/-3 along P1-P3, 2/-4 along P2-P4)
//   SETI61   TOLOIN and the table of the unsplit facets (ToolFacetI60)
//   RTOPRIG  the tool bodies of the file (mode 2 appends to the tools read before)
//   VGLRIG   tool S of the file equal to an earlier tool (mode 3): its number, else 0
// Faults of the tables are error 41 of the error catalogue (stops).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kovran {

// NAPNT: tool points before this tool; POINTS: the tool's points; FORMATTED: the form
// line of the connectivity block; NAME: the tool's name for messages. NUMBERS gets the
// facet numbers as read.
void RINZRIG(int32_t ne, int32_t& extra, int32_t napnt, int32_t points, bool formatted, std::string_view name,
             std::vector<int32_t>& numbers);
void KOPRIG(int32_t ne, const std::vector<int32_t>& numbers);
void VINIRIG(int32_t ne, int32_t extra, const std::vector<int32_t>& numbers);
void SETI61();
void RTOPRIG(int32_t mode);

// The tools of the data base before a restart reading (mode 3).
struct SavedTools {
  int32_t sets = 0;
  std::vector<int32_t> tosolo;           // 150 x 5, column by column
  std::vector<int32_t> facets;           // rows x 3, column by column
  std::vector<double> current, asRead;   // points x 3, column by column
  int32_t facetRows = 0, points = 0;
};
int32_t VGLRIG(int32_t s, const SavedTools& old);

}  // namespace kovran
