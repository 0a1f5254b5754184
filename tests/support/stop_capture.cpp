#include "support/stop_capture.h"

#include "datamanagement/stop_routine.h"

namespace kovran::test {

namespace {
void throwingHook(int status) { throw ProgramStop{status}; }
}

StopCapture::StopCapture() {
  resetStopGuard();
  setStopHook(throwingHook);
}

StopCapture::~StopCapture() {
  setStopHook(nullptr);
  resetStopGuard();
}

int stopStatusOf(const std::function<void()>& fn) {
  StopCapture capture;
  try {
    fn();
  } catch (const ProgramStop& s) {
    return s.status;
  }
  return -1;
}

}  // namespace kovran::test
