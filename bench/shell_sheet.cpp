// Writes the deformable-body file of a flat sheet to standard output, with the sheet
// writer of the tests (tests/support/sheet_body.h): one body SHEET of NX x NY cells over
// LX x LY, thickness T, element type TYPE (1 IQSHL1, 4 ITSHL1, 3 ITSHL2, 8 ITRIA1 with
// its cross section), one element group of material model MODEL, calibration 1.
//
//   bench_shell_sheet TYPE MODEL NX NY LX LY T
//
// Used by bench/shell_job.sh and for the inputs of the sheet regression cases.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/sheet_body.h"

int main(int argc, char** argv) {
  using namespace kovran::test;
  if (argc != 8) {
    std::fprintf(stderr, "usage: %s TYPE MODEL NX NY LX LY T\n", argv[0]);
    return 2;
  }
  const int type = std::atoi(argv[1]), model = std::atoi(argv[2]), nx = std::atoi(argv[3]), ny = std::atoi(argv[4]);
  const double lx = std::atof(argv[5]), ly = std::atof(argv[6]), t = std::atof(argv[7]);
  const bool known = type == kQuadShellType || type == kTriangleShellType || type == kGeneralTriangleType ||
                     type == kMembraneType;
  if (!known || model < 1 || nx < 1 || ny < 1 || !(lx > 0.0) || !(ly > 0.0) || !(t > 0.0)) {
    std::fprintf(stderr, "%s: bad sheet\n", argv[0]);
    return 2;
  }
  char group[32], section[64];
  std::snprintf(group, sizeof group, "%5d%5d\n", model, 1);
  std::snprintf(section, sizeof section, "%10.6f\n", t);
  std::string s = "GEOMETRY OF DEFORMABLE BODIES\nELEMENT GROUPS, 1\nSHEET\n" + std::string(group);
  s += type == kMembraneType ? "CROSS SECTION, 1\nSHEET\n" + std::string(section) : std::string("CROSS SECTION, 0\n");
  s += sheetBody(gridSheet(nx, ny, lx / nx, ly / ny), type, t);
  if (std::fwrite(s.data(), 1, s.size(), stdout) != s.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "%s: write failed\n", argv[0]);
    return 1;
  }
  return 0;
}
