// Entry of the solver: the OpenMP waiting bound (a restart of the process), then the main
// program runs start-up, INPUT, DRIVER and QUIT.
#include "startup/main_program.h"
#include "startup/thread_count.h"

int main(int argc, char** argv) {
  kovran::boundOpenMpSpin(argv);
  return kovran::mainProgram(argc, argv);
}
