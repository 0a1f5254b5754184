// Array blocks of DmsArea: the 202 named arrays of the run in 18 blocks, defined once at
// start-up in a fixed order, so every array has the same first data word in every run.
//
//   JOBBLK  block JOBINFO (job, output and restart names, material directory, program
//           name and version, start date), filled after its block is closed
//   ARRBLK  the other 17 blocks, DAFELD ... CPUTIME
//
// The blocks are defined from their tables (datamanagement/array_tables.h).
#pragma once
#include <cstdint>
#include <string_view>

#include "datamanagement/array_tables.h"
#include "startup/variable_blocks.h"

namespace kovran {

void JOBBLK(std::string_view jobName, std::string_view outName, std::string_view restName,
            std::string_view matDir);
// Field counts of block DAFELD: logical, integer, real and temporary fields.
void ARRBLK(int32_t nLog = 100, int32_t nInt = 220, int32_t nReal = 200, int32_t nTemp = 20);

}  // namespace kovran
