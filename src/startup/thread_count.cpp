// Thread count: request, available count, OpenMP set-up and the 64-thread limit.
#include "startup/thread_count.h"

#include <omp.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "datamanagement/floating_point_mode.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/stop_routine.h"
#include "startup/command_line.h"

namespace kovran {

namespace {
void unitLine(int32_t unit, std::string_view line) {
  if (rio::isOpen(unit))
    rio::writeLine(unit, line);
  else
    msgLine(line);
}
}  // namespace

bool spinLeftToDefault(const char* waitPolicy, const char* spinCount) {
  auto chosen = [](const char* v) { return v && std::string(v).find_first_not_of(' ') != std::string::npos; };
  return !chosen(waitPolicy) && !chosen(spinCount);
}

void boundOpenMpSpin(char** argv) {
  if (!argv || !argv[0] || !spinLeftToDefault(std::getenv("OMP_WAIT_POLICY"), std::getenv("GOMP_SPINCOUNT")))
    return;
  // Set before the exec, so the new image neither loops nor sees the default.
  if (setenv("GOMP_SPINCOUNT", kBoundedSpinCount, 1) != 0) return;
  execv("/proc/self/exe", argv);
}

bool availableThreads(int32_t& navail, std::string& bad) {
  navail = 1;
  const char* env = std::getenv("OMP_NUM_THREADS");
  std::string text = env ? std::string(env).substr(0, 8) : std::string();
  if (text.find_first_not_of(' ') == std::string::npos) {
    navail = omp_get_num_procs();
  } else {
    int64_t v = 0;
    if (!readListInteger(text, v)) {
      bad = text;
      return false;
    }
    navail = static_cast<int32_t>(v);
  }
  if (navail <= 0) navail = 1;
  return true;
}

void THRANZ(std::string_view, int32_t& threads, int32_t& navail, int32_t msgUnit) {
  int32_t requested = threads;
  std::string bad;
  if (!availableThreads(navail, bad)) {
    unitLine(msgUnit, "");
    unitLine(msgUnit, " THE VALUE OF OMP_NUM_THREADS \"" + bad + "\" IS NOT A NUMBER OF THREADS !");
    PRGEND("THRANZ");
  }
  int32_t use = requested < navail ? requested : navail;
  omp_set_num_threads(use);
  if (use != requested) {
    unitLine(msgUnit, "");
    // Three columns, wider (after one blank) for a count that does not fit them.
    auto count = [](int32_t n) {
      int digits = int(std::to_string(n).size());
      return fmt::I(n, digits <= 3 ? 3 : digits + 1);
    };
    unitLine(msgUnit, " WARNUNG: GEFORDERTE THREADS" + count(requested) +
                          " WERDEN REDUZIERT AUF VERFUEGBAREN THREADS" + count(use));
  }
  threads = use;
}

void startThreads(std::string_view machine, int32_t& threads, int32_t& navail, int32_t msgUnit) {
  THRANZ(machine, threads, navail, msgUnit);
  if (navail > kMaxAvailableThreads) {
    unitLine(msgUnit, " " + std::to_string(navail) +
                          " threads are available, at most 64 can be used: set OMP_NUM_THREADS"
                          " to limit them.");
    rio::flushAll();
    endProcess(17);
  }
  primeWorkerThreads();
}

}  // namespace kovran
