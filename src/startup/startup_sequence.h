// Start-up sequence ANLAUF: version request, unit table, output files, thread count,
// data management with all variable and array blocks, pools, data fields, standard
// units, settings report and banner. Runs on the main thread before any parallel
// region; ends the process itself for the version request (status 0) and for more
// than 64 available threads (status 17).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "startup/build_stamp.h"
#include "startup/command_line.h"

namespace kovran {

void ANLAUF(RunNames& names, RunOptions& options);

// "Kovran 1.0.3 (German output format) #432, Built on LINUX at <date>, <time>".
std::string versionLine(std::string_view machine);

// Installs the services that data management calls in the layers above (numbered
// errors, the unit opener, the field manager, the solver arrays) and the driver's
// set-up actions that the readers call. Explicit, so a program that links only some
// objects of the library still has every service: the first step of the main program
// and of startupDataBase().
void installLayerServices();

}  // namespace kovran
