// The main program and its run phases.
#pragma once

namespace kovran {
// Runs the whole program; the process ends inside (stop routine or early exit).
int mainProgram(int argc, char** argv);
}  // namespace kovran
