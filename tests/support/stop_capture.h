// Test support: observe a stop of the program without ending the test process.
#pragma once

#include <functional>

namespace kovran::test {

struct ProgramStop {
  int status;
};

// Installs a stop hook that throws ProgramStop for the lifetime of the guard.
class StopCapture {
 public:
  StopCapture();
  ~StopCapture();
  StopCapture(const StopCapture&) = delete;
  StopCapture& operator=(const StopCapture&) = delete;
};

// Runs fn and returns the status it stopped with, or -1 when it returned.
int stopStatusOf(const std::function<void()>& fn);

}  // namespace kovran::test
