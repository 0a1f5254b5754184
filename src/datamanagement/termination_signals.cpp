// SIGTERM and SIGINT: a flag for the increment loop, the second signal ends at once.
#include "datamanagement/termination_signals.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>

namespace kovran {

namespace {
std::atomic<bool> g_requested{false};
}

void installTerminationSignals(SecondSignalFn atOnce) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
  std::thread([set, atOnce] {
    for (;;) {
      int sig = 0;
      if (sigwait(&set, &sig) != 0) continue;
      if (!g_requested.exchange(true)) continue;
      if (atOnce) atOnce();
    }
  }).detach();
}

bool terminationRequested() { return g_requested.load(); }

}  // namespace kovran
