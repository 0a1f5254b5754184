// Floating-point mode of the run: denormal results are flushed to zero (FTZ) and
// denormal operands read as zero (DAZ), on the main thread and on every worker.
//   setFloatingPointMode     sets both bits of MXCSR for the calling thread
//   floatingPointModeSet     true when both bits are set for the calling thread
//   enterParallelRegion      once-per-thread hook: sets the mode the first time a
//                            thread calls it; call it at the top of every parallel
//                            region (cheap: one thread-local test afterwards)
//   primeWorkerThreads       runs one parallel region over the team so that every
//                            worker of the OpenMP run time has the mode
//   DenormalDigitsScope      while it lives, the calling thread reads and keeps
//                            denormals (both bits off) when V is a denormal, so that
//                            the number edits print its digits; else it does nothing
// Threads created later by the run time inherit the mode of their creator; the hook
// covers a run time that does not hand it on.
#pragma once

namespace kovran {

void setFloatingPointMode();
bool floatingPointModeSet();
void enterParallelRegion();
void primeWorkerThreads();

class DenormalDigitsScope {
 public:
  explicit DenormalDigitsScope(double v);
  ~DenormalDigitsScope();
  DenormalDigitsScope(const DenormalDigitsScope&) = delete;
  DenormalDigitsScope& operator=(const DenormalDigitsScope&) = delete;

 private:
  unsigned saved_ = 0;
  bool active_ = false;
};

}  // namespace kovran
