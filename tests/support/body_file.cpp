#include "support/body_file.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "Driver/assembly/element_framework.h"
#include "Input/job/body_file.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/hex_mesh.h"

namespace kovran::test {

namespace {

std::string nodeLine(int n, double x, double y, double z) {
  char b[64];
  std::snprintf(b, sizeof b, "%5d%10.4f%10.4f%10.4f\n", n, x, y, z);
  return b;
}

std::string elementLine(int e, int type, const std::vector<int32_t>& nodes) {
  std::string s;
  char b[8];
  for (int v : std::vector<int>{e, type}) std::snprintf(b, sizeof b, "%5d", v), s += b;
  for (int v : nodes) std::snprintf(b, sizeof b, "%5d", v), s += b;
  return s + "\n";
}

std::string count(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%5d\n", n);
  return b;
}

}  // namespace

std::string hexBody(int nx, int ny, int nz, const std::string& name, int type, double x0, double y0, double z0,
                    double h, double hy, double hz) {
  if (hy <= 0.0) hy = h;
  if (hz <= 0.0) hz = h;
  int32_t nn = 0;
  const auto el = hexElements(nx, ny, nz, nn);
  std::string s = "BEGIN " + name + "\nCOORDINATES\n" + count(nn) + "FORMATTED\n";
  int n = 0;
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) s += nodeLine(++n, x0 + i * h, y0 + j * hy, z0 + k * hz);
  s += "CONNECTIVITIES\n" + count(int(el.size())) + "FORMATTED\n";
  for (size_t e = 0; e < el.size(); ++e) s += elementLine(int(e) + 1, type, el[e]);
  return s + "END\n";
}

std::string shellBody(int nx, int ny, const std::string& name, double tilt, double dx, double dy, double t) {
  const int face = (nx + 1) * (ny + 1);
  std::string s = "BEGIN " + name + "\nCOORDINATES\n" + count(2 * face) + "FORMATTED\n";
  const double c = std::cos(tilt * M_PI / 180.0), sn = std::sin(tilt * M_PI / 180.0);
  int n = 0;
  for (int k = 0; k <= 1; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) s += nodeLine(++n, i * dx, j * dy * c - k * t * sn, j * dy * sn + k * t * c);
  s += "CONNECTIVITIES\n" + count(nx * ny) + "FORMATTED\n";
  int e = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = 1 + i + (nx + 1) * j;
      const std::vector<int32_t> bottom = {a, a + 1, a + nx + 2, a + nx + 1};
      std::vector<int32_t> nodes = bottom;
      for (int v : bottom) nodes.push_back(v + face);
      s += elementLine(++e, 1, nodes);
    }
  return s + "END\n";
}

std::string hillModel1Library() {
  return "MATERIAL CLASS -I-\nBEGIN SIMULATION\nLINEAR ELASTIC PROPERTY / ISOTROPIC\n210000., 0.3\n"
         "HILL-MODEL WITH CONSTANT KINEMATIC HARDENING [1]\nR-VALUES\n0., 1., 1., 1.\n"
         "MIDDLE YIELD CURVE\nSWIFT, 550., 0.22, 0.\nEND SIMULATION\n";
}

std::string cardNumber(double v) {
  std::ostringstream s;
  s.precision(12);
  s << v;
  std::string t = s.str();
  if (t.find('.') == std::string::npos && t.find('e') == std::string::npos) t += ".";
  return t;
}

std::string bodyFile(const std::vector<std::string>& bodies,
                     const std::vector<std::pair<std::string, std::string>>& groups,
                     const std::vector<std::pair<std::string, std::string>>& sections) {
  std::string s = "GEOMETRY OF DEFORMABLE BODIES\nELEMENT GROUPS, " + std::to_string(groups.size()) + "\n";
  for (const auto& g : groups) s += g.first + "\n" + g.second + "\n";
  s += "CROSS SECTION, " + std::to_string(sections.size()) + "\n";
  for (const auto& c : sections) s += c.first + "\n" + c.second + "\n";
  for (const auto& b : bodies) s += b;
  return s;
}

std::string standardBodyFile() { return bodyFile({hexBody(2, 2, 1)}); }

std::string toolFile(const std::string& name, double z, double size) {
  auto num = [](double v) {
    std::ostringstream o;
    o << v;
    return o.str();
  };
  const std::string h = num(z), a = num(size);
  return "GEOMETRY OF RIGID BODIES\nBEGIN " + name + "\nCOORDINATES\n3\nLISTED\n1 0 0 " + h + "\n2 " + a + " 0 " + h +
         "\n3 0 " + a + " " + h + "\nCONNECTIVITIES\n1\nLISTED\n1 1 1 2 3\nEND\n";
}

std::string standardSupports() { return "BOUNDARY CONDITIONS, 1\nBLANK (, , 0.)\nR,R,R\n0., 0., 0.\n---\n"; }

BodyFileInput::BodyFileInput(const std::string& dirName, long long words)
    : messages_(dirName + "_msg"), listing_(96, dirName + "_out", "t.out"), dir_(dirName) {
  DataBaseSetup s;
  s.arrayBlocks = true;
  s.job = s.out = s.rst = (dir_ / "t").string();
  startupDataBase(s);
  freshDataFields(words);
  ELTABI();
}

void BodyFileInput::read(const std::string& text) {
  write(text);
  INPDEF(96);
}

}  // namespace kovran::test

// ---- face-node triangular shells --------------------------------------------------------
namespace kovran::test {

std::string triangleBody(int nx, int ny, const std::string& name, int type, double tilt, std::array<double, 3> axis,
                         double dx, double dy, double t, double tiltY, double y0) {
  const int face = (nx + 1) * (ny + 1);
  char head[64];
  std::snprintf(head, sizeof head, "%5d%10.4f%10.4f%10.4f\n", 2 * face, axis[0], axis[1], axis[2]);
  // Listed at full precision: a turned sheet keeps its directors normal and of length t.
  std::string s = "BEGIN " + name + "\nCOORDINATES\n" + head + "LISTED\n";
  auto listed = [](int k, double x, double y, double z) {
    char b[96];
    std::snprintf(b, sizeof b, "%d %.17g %.17g %.17g\n", k, x, y, z);
    return std::string(b);
  };
  const double c = std::cos(tilt * M_PI / 180.0), sn = std::sin(tilt * M_PI / 180.0);
  const double cy = std::cos(tiltY * M_PI / 180.0), sy = std::sin(tiltY * M_PI / 180.0);
  int n = 0;
  for (int k = 0; k <= 1; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) {
        const double x = i * dx, y = y0 + j * dy * c - k * t * sn, z = j * dy * sn + k * t * c;
        s += listed(++n, x * cy + z * sy, y, z * cy - x * sy);
      }
  s += "CONNECTIVITIES\n" + count(2 * nx * ny) + "FORMATTED\n";
  int e = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = 1 + i + (nx + 1) * j;
      for (const std::vector<int32_t>& tri : {std::vector<int32_t>{a, a + 1, a + nx + 2}, {a, a + nx + 2, a + nx + 1}}) {
        std::vector<int32_t> nodes = tri;
        for (int v : tri) nodes.push_back(v + face);
        s += elementLine(++e, type, nodes);
      }
    }
  return s + "END\n";
}

}  // namespace kovran::test
