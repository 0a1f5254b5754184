// The program with one more element family: a copy of IHEXA2's record under a free type
// code ("IHEXC2", kCopyTypeCode), added to the list of families before start-up, which
// keeps an installed list. Whole jobs of the copy show that a new family is its record.
#include "startup/main_program.h"
#include "support/element_families.h"

int main(int argc, char** argv) {
  const kovran::test::ScopedCopyFamily copy("IHEXA2", "IHEXC2", kovran::test::kCopyTypeCode);
  return kovran::mainProgram(argc, argv);
}
