// Small utilities of the whole program.
//   UFLUSH  writes out the buffered output of a numbered unit (6: standard output)
//   CPUSEK  CPU time of the process in seconds, per thread of the run (ANZPRZ)
//   DATZEI  local date and time "DD.MM.YYYY  hh:mm:ss", blank-padded to 24 characters
//   NOPCP2  does nothing (a fixed call of the increment loop)
#pragma once

#include <cstdint>
#include <string>

namespace kovran {

void UFLUSH(int32_t unit);
void CPUSEK(double& seconds);
double CPUSEK();
void DATZEI(std::string& text);
std::string DATZEI();
void NOPCP2();

// The thread count that CPUSEK divides by (ANZPRZ); set once by start-up.
void setCpuThreadCount(int32_t threads);

}  // namespace kovran
