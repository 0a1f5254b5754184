// Flush, CPU time, date text and the empty routine of the increment loop.
#include "datamanagement/run_utilities.h"

#include <cstdio>
#include <ctime>

#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"

namespace kovran {

namespace {
int32_t g_cpuThreads = 1;
}

void UFLUSH(int32_t unit) {
  if (unit == 6) {
    std::fflush(stdout);
    return;
  }
  checkedFlush(unit, "UFLUSH");
}

void setCpuThreadCount(int32_t threads) { g_cpuThreads = threads > 0 ? threads : 1; }

double CPUSEK() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  // The time is taken in single precision.
  float t = static_cast<float>(ts.tv_sec) + static_cast<float>(ts.tv_nsec) * 1e-9f;
  return static_cast<double>(t) / static_cast<double>(g_cpuThreads);
}

void CPUSEK(double& seconds) { seconds = CPUSEK(); }

std::string DATZEI() {
  std::time_t now = std::time(nullptr);
  std::tm lt{};
  localtime_r(&now, &lt);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d  %02d:%02d:%02d", lt.tm_mday, lt.tm_mon + 1,
                lt.tm_year + 1900, lt.tm_hour, lt.tm_min, lt.tm_sec);
  std::string s(buf);
  s.resize(24, ' ');
  return s;
}

void DATZEI(std::string& text) { text = DATZEI(); }

void NOPCP2() {}

}  // namespace kovran
