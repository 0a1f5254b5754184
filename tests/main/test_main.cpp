// Main of every test program: the process works in a fresh directory of its own, so test
// processes that CTest runs side by side never share a file they write by a relative name.
#include <gtest/gtest.h>

#include <filesystem>

#include "Element/element_families.h"
#include "support/run_binary.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // The element types' records, as the program installs them at start-up.
  kovran::installStandardElementFamilies();
  kovran::test::TempDir work("kovran-test");
  std::filesystem::current_path(work.path());
  const int status = RUN_ALL_TESTS();
  std::filesystem::current_path(work.path().parent_path());
  return status;
}
