// Test support: deformable-body files (.t51) of structured meshes and a reader fixture.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/unit_files.h"

namespace kovran::test {

// One body block NAME of nx * ny * nz eight-node hexahedra (type 6, or TYPE) of unit
// spacing (or H; HY, HZ along y and z when positive) from the origin (or X0, Y0, Z0),
// nodes numbered x fastest, formatted lines.
std::string hexBody(int nx, int ny, int nz, const std::string& name = "BLANK", int type = 6, double x0 = 0.0,
                    double y0 = 0.0, double z0 = 0.0, double h = 1.0, double hy = 0.0, double hz = 0.0);
// One body block of nx * ny four-node shells of type 1 with two faces: the bottom
// nodes first, then the top nodes at z = T; the sheet turned by TILT degrees about x;
// elements DX by DY.
std::string shellBody(int nx, int ny, const std::string& name = "BLANK", double tilt = 0.0, double dx = 1.0,
                      double dy = 1.0, double t = 1.0);
// The material library file HILL1.mbl of the whole runs with model 1: E 210000, nu 0.3,
// isotropic Hill with constant kinematic hardening, Swift's curve 550 eps^0.22.
std::string hillModel1Library();
// V as a number of a job-file card: 12 significant digits, with a decimal point.
std::string cardNumber(double v);
// A whole file: header, element groups ("set, model" per entry), cross sections
// ("set, thickness"), then the bodies.
std::string bodyFile(const std::vector<std::string>& bodies,
                     const std::vector<std::pair<std::string, std::string>>& groups = {{"BLANK", "    4"}},
                     const std::vector<std::pair<std::string, std::string>>& sections = {});
// The file the end-to-end jobs use: 2 x 2 x 1 hexahedra of model 4.
std::string standardBodyFile();
// A rigid-body file (.t52) of one tool NAME: the triangle (0, 0), (1, 0), (0, 1) scaled by
// SIZE at height Z, its normal along +z.
std::string toolFile(const std::string& name = "PUNCH", double z = 1.0, double size = 1.0);
// The boundary-condition card of a load-step block that holds the base z = 0 of the
// standard body in place (every increment of a job without loads then converges at once).
std::string standardSupports();

// A data base with pools, element tables, listing (unit 96) and message file, whose job
// name is DIR/t; read() writes TEXT as t.t51 and runs INPDEF.
class BodyFileInput {
 public:
  explicit BodyFileInput(const std::string& dirName = "t51", long long words = 400000);
  void read(const std::string& text);
  void write(const std::string& text) const { dir_.write("t.t51", text); }
  std::string listing() const { return listing_.text(); }
  std::string messages() const { return messages_.text(); }
  const TempDir& dir() const { return dir_; }

 private:
  MessageFile messages_;
  UnitFile listing_;
  TempDir dir_;
};

}  // namespace kovran::test

// ---- face-node triangular shells --------------------------------------------------------
namespace kovran::test {

// One body block of nx * ny * 2 six-node triangles of type TYPE (4 ITSHL1, 3 ITSHL2):
// each cell DX by DY cut along its diagonal, first-face nodes at z = 0, second-face nodes
// at z = T, the sheet turned by TILT degrees about x, then by TILTY degrees about y;
// AXIS the body's orthotropy direction on its COORDINATES card; Y0 shifts the sheet along y.
std::string triangleBody(int nx, int ny, const std::string& name, int type, double tilt = 0.0,
                         std::array<double, 3> axis = {1.0, 0.0, 0.0}, double dx = 1.0, double dy = 1.0,
                         double t = 1.0, double tiltY = 0.0, double y0 = 0.0);

}  // namespace kovran::test
