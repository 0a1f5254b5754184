// Head of a result file ("ink" + increment, "inkaktl").
//   POSKOP  chooses the geometry names (TOPASC / TOPBIN for a full output, "ndfaktl" for
//           a current-state output; TOPSTA / TOPSTB) and writes the head (POSVER)
//   POSVER  increment and block, mesh sizes, times, displacements DofR36 of the nodes in
//           output order; with tools or projected lines one 4 x 4 transformation each
//   headProgress  the six time values of the head: process time, block %, remaining
//           time, time step, process %, block duration
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Output/results/result_records.h"

namespace kovran {

void POSKOP(ResultRecords& rec, int32_t fullKind, int32_t currentKind, int32_t toolStateKind);
void POSVER(ResultRecords& rec, const std::string& deformName, const std::string& rigidName,
            int32_t toolStateKind);
std::array<double, 6> headProgress();

// Set name of a tool ("_T", "_t" when TSTAR < 0), a projected line ("_P" / "_p") or a
// deformable body ("_B"): SUFFIX at the name's first blank, or in characters 23 and 24.
std::string suffixedSetName(const std::string& name24, const char* suffix);

}  // namespace kovran
