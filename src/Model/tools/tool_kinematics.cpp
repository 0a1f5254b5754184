#include "Model/tools/tool_kinematics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Model/node_element_sets.h"
#include "Model/tools/tool_prisms.h"
#include "Model/tools/tool_rotations.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/werkzeug.h"
#include "messages/error_catalogue.h"

namespace kovran {

namespace {

using namespace var;

void clearMarks() {
  const int32_t n = NAPNT.get();
  if (n <= 0) return;
  if (FieldView<int32_t>(FieldFamily::Temporary, tfld::FieldD6).size() < n) TDAFL(-1, tfld::FieldD6, n, 1);
  FieldView<int32_t> marks(FieldFamily::Temporary, tfld::FieldD6);
  for (int32_t i = 1; i <= n; ++i) marks(i) = 0;
}

struct Range {
  int32_t first, count;
};
Range points(int32_t t) { return {tools::TOSOLO(t, 1), tools::TOSOLO(t, 2)}; }
Range patches(int32_t t) { return {tools::TOSOLO(t, 3), tools::TOSOLO(t, 4)}; }

// Every point of tool T := [x y z 1]·M; MAXV raised by the largest displacement.
void turnPoints(int32_t t, const double m[16]) {
  FieldView<double> x = realField(rfld::ToolPointCoords);
  const Range r = points(t);
  double most = 0.0;
  for (int32_t i = r.first; i < r.first + r.count; ++i) {
    const double p[3] = {x(i, 1), x(i, 2), x(i, 3)};
    double d2 = 0.0;
    for (int j = 0; j < 3; ++j) {
      const double q = p[0] * m[j] + p[1] * m[4 + j] + p[2] * m[8 + j] + m[12 + j];
      d2 += (q - p[j]) * (q - p[j]);
      x(i, j + 1) = q;
    }
    most = std::max(most, std::sqrt(d2));
  }
  MAXV = std::max(MAXV.get(), most);
}

// Every point of tool T moves by V; MAXV raised by |V|.
void shiftPoints(int32_t t, const double v[3]) {
  FieldView<double> x = realField(rfld::ToolPointCoords);
  const Range r = points(t);
  for (int32_t i = r.first; i < r.first + r.count; ++i)
    for (int j = 0; j < 3; ++j) x(i, j + 1) += v[j];
  MAXV = std::max(MAXV.get(), std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
}

void rebuildPrisms() {
  if (NCONTP.get() < 0)
    PRISMA();
  else
    PRISMM(-1);
}

bool alongAxis(double ax, double ay, double az) {
  constexpr double e = 1e-12;
  return std::sqrt(ay * ay + az * az) < e || std::sqrt(ax * ax + az * az) < e || std::sqrt(ax * ax + ay * ay) < e;
}

}  // namespace

void moveToolBy(int32_t t, const double d[3]) {
  using tools::WSTAR;
  WKZVSB(t, d[0], d[1], d[2]);
  for (int c = 1; c <= 3; ++c) {
    WSTAR.set(t, c, WSTAR.get(t, c) + d[c - 1]);
    WSTAR.set(t, c + 3, WSTAR.get(t, c + 3) + d[c - 1]);
  }
}

void WKZVSB(int32_t t, double dx, double dy, double dz) {
  if (dx == 0.0 && dy == 0.0 && dz == 0.0) return;
  clearMarks();
  const int32_t napat = NAPAT.get();
  FieldView<double> planes = realField(rfld::FieldR62);
  const Range f = patches(t);
  for (int32_t p = f.first; p < f.first + f.count; ++p)
    for (int k = 0; k < 4; ++k) {
      const int32_t row = p + k * napat;
      planes(row, 4) += planes(row, 1) * dx + planes(row, 2) * dy + planes(row, 3) * dz;
    }
  FieldView<double> x = realField(rfld::ToolPointCoords);
  const Range r = points(t);
  for (int32_t i = r.first; i < r.first + r.count; ++i) {
    x(i, 1) += dx;
    x(i, 2) += dy;
    x(i, 3) += dz;
  }
}

void WKZDRE(int32_t t, double ax, double ay, double az, double px, double py, double pz, double angle) {
  const double theta = PI.get() * angle / 180.0;
  clearMarks();
  double m[16];
  if (alongAxis(ax, ay, az))
    DREMAT(ax, ay, az, px, py, pz, theta, m);
  else
    DREACH(ax, ay, az, px, py, pz, theta, m);
  turnPoints(t, m);
  rebuildPrisms();
}

void WKZROT(int32_t t, double axis[3], const double p0[3], const double p1[3], double omega, double vaxial,
            double vradial, double accumulated) {
  const double dt = DZEIT.get();
  const double theta = PI.get() / 180.0 * omega * dt;
  const double a = vaxial * dt, r = vradial * dt;
  const double len = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  for (int k = 0; k < 3; ++k) axis[k] /= len;
  const double n[3] = {axis[0], axis[1], axis[2]};
  clearMarks();

  double m[16];
  DREMAT(n[0], n[1], n[2], p0[0], p0[1], p0[2], theta, m);
  turnPoints(t, m);

  // Radial feed: from the axis towards the reference point turned by the whole angle.
  DREMAT(n[0], n[1], n[2], p0[0], p0[1], p0[2], PI.get() / 180.0 * accumulated, m);
  double u[3];
  for (int j = 0; j < 3; ++j) u[j] = p1[0] * m[j] + p1[1] * m[4 + j] + p1[2] * m[8 + j] + m[12 + j] - p0[j];
  const double s = u[0] * n[0] + u[1] * n[1] + u[2] * n[2];
  for (int j = 0; j < 3; ++j) u[j] -= s * n[j];
  const double ul = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  if (ul > 0.0) {
    const double rho[3] = {r * u[0] / ul, r * u[1] / ul, r * u[2] / ul};
    shiftPoints(t, rho);
  }

  const double alpha[3] = {a * n[0], a * n[1], a * n[2]};
  shiftPoints(t, alpha);
  rebuildPrisms();
  for (int k = 0; k < 3; ++k) axis[k] = alpha[k];
}

namespace {

std::string reals(const double* v, int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += " " + fmt::PE(v[k], 22, 14, 3);
  return s;
}

}  // namespace

void WKZBAH(int32_t t, int32_t unit) {
  using tools::VSTAR;
  const double pi = PI.get(), dt = DZEIT.get(), span = ZIEZEI.get() - GZEIT.get();
  const double omega = VSTAR.get(t, 7), vaxial = VSTAR.get(t, 8), vradial = VSTAR.get(t, 9);
  int32_t segments = 36;
  double tau = omega != 0.0 ? 1.0 / (pi / 180.0 * omega) : 1.0;
  if (dt > 0.0 && span > 0.0) {
    const double q = span / dt;
    segments = q >= double(kMaxPathSegments) ? kMaxPathSegments : int32_t(q);
    tau = segments > 0 ? span / segments : 0.0;
  }
  double n[3] = {VSTAR.get(t, 1), VSTAR.get(t, 2), VSTAR.get(t, 3)};
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (len > 0.0)
    for (double& c : n) c /= len;
  const double p0[3] = {VSTAR.get(t, 4), VSTAR.get(t, 5), VSTAR.get(t, 6)};
  const double p1[3] = {VSTAR.get(t, 10), VSTAR.get(t, 11), VSTAR.get(t, 12)};
  double m[16];
  DREMAT(n[0], n[1], n[2], p0[0], p0[1], p0[2], omega * pi / 180.0 * tau, m);
  const double radial = vradial * tau, axial = vaxial * tau;
  const double e = EPSDS.get() * EPSDS.get();  // the near-axis tolerance of the rotations

  std::vector<std::array<double, 3>> path(size_t(segments) + 1, {p1[0], p1[1], p1[2]});
  for (int32_t j = 1; j <= segments; ++j) {
    const double* x = path[size_t(j - 1)].data();
    double xr[3], w[3];
    for (int c = 0; c < 3; ++c) xr[c] = x[0] * m[c] + x[1] * m[4 + c] + x[2] * m[8 + c] + m[12 + c];
    const double s = (xr[0] - p0[0]) * n[0] + (xr[1] - p0[1]) * n[1] + (xr[2] - p0[2]) * n[2];
    // Radial direction: the axial part of the turned point taken out (not added, and
    // no coordinate of P1 put back: w lies in the plane of P0 already).
    for (int c = 0; c < 3; ++c) w[c] = xr[c] - s * n[c];
    double u[3] = {w[0] - p0[0], w[1] - p0[1], w[2] - p0[2]};
    const double ul = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    for (double& c : u) c = ul > e ? c / ul : 0.0;  // on the axis: no radial step
    double* y = path[size_t(j)].data();
    for (int c = 0; c < 3; ++c) y[c] = xr[c] + radial * u[c] + axial * n[c];
  }

  // A line that cannot be written is a write error of the unit (stops).
  auto put = [unit](const std::string& line) {
    if (rio::writeLine(unit, line) != 0) errorStop(81, "WKZBAH", fmt::I(unit, 3) + " from WKZBAH.");
  };
  std::string name;
  GSETNAM(name, t, 2, kSetNameLength);
  const size_t blank = name.find(' ');
  if (blank != std::string::npos) name.resize(blank);  // all 24 characters when none
  put("BEGINN " + name);
  put("KNOTENGEOMETRIE");
  put(fmt::I(segments + 1, 8));
  put("LISTENGESTEUERT");
  for (int32_t j = 0; j <= segments; ++j) put(fmt::I(j + 1, 8) + reals(path[size_t(j)].data(), 3));
  put("INZIDENZTAFEL");
  put(fmt::I(segments, 8));
  put("LISTENGESTEUERT");
  for (int32_t j = 1; j <= segments; ++j)
    put(fmt::I(j, 8) + fmt::I(39, 5) + fmt::I(j, 8) + fmt::I(j + 1, 8));
  put("ENDE " + name);
  const double v0[3] = {VSTAR.get(t, 1), VSTAR.get(t, 2), VSTAR.get(t, 3)};
  put(" V0 : " + reals(v0, 3));
  put(" P0 : " + reals(p0, 3));
  put(" P1 : " + reals(p1, 3));
  put(" Velocities : angular " + reals(&omega, 1));
  put("              axial   " + reals(&vaxial, 1));
  put("              radial  " + reals(&vradial, 1));
  put(" Time block : " + reals(&span, 1));
  put(" dt : " + reals(&dt, 1));
}

}  // namespace kovran
