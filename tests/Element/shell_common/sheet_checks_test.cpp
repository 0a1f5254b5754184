// The initialisation checks of a sheet in the x-y plane, one fault at a time.
#include "Element/shell_common/sheet_checks.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kovran;

TEST(SheetChecks, FaultsOfOneElement) {
  struct Case {
    const char* what;
    int node;  // 1-based; 0 none
    int axis;  // 0 x, 1 y, 2 z
    double shift;  // added, or the new value when SET
    int32_t nr;
    bool set = false;
  };
  const Case cases[] = {
      {"sound", 0, 0, 0.0, 0},
      {"fibre within the tolerance", 6, 0, 0.9e-6 * 10, 0},
      {"fibre off z", 6, 0, 1.1e-6 * 10, 170},
      {"corner off the plane", 3, 2, 3e-5, 170},
      {"no thickness", 5, 2, 0.9, 171, true},
      {"not a number", 7, 1, std::nan(""), 170},
  };
  for (const Case& c : cases) {
    // A 10 x 4 rectangle at z = 1, thickness 0.2: the longest edge is 10.
    double x[8] = {10, 0, 0, 10, 10, 0, 0, 10}, y[8] = {4, 4, 0, 0, 4, 4, 0, 0},
           z[8] = {0.9, 0.9, 0.9, 0.9, 1.1, 1.1, 1.1, 1.1};
    double* a[3] = {x, y, z};
    if (c.node) a[c.axis][c.node - 1] = c.set ? c.shift : a[c.axis][c.node - 1] + c.shift;
    EXPECT_EQ(sheetFault(x, y, z, 4), c.nr) << c.what;
  }
}
