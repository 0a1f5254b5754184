// Entry of the solver: the main program runs start-up, INPUT, DRIVER and QUIT.
#include "startup/main_program.h"

int main(int argc, char** argv) { return kovran::mainProgram(argc, argv); }
