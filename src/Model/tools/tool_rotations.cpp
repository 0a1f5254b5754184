// Rotation matrices about an axis through a point, for row vectors: x' = [x y z 1]·M.
#include "Model/tools/tool_rotations.h"

#include <cmath>

namespace kovran {

namespace {

constexpr double kAxisTol = 1e-12;  // near-axis tolerance, compared with a length

using Mat = double[16];

void identity(double m[16]) {
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

// c := a·b for 4 x 4 matrices stored row by row; c may not alias a or b.
void multiply(const double a[16], const double b[16], double c[16]) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += a[i * 4 + k] * b[k * 4 + j];
      c[i * 4 + j] = s;
    }
}

void translation(double px, double py, double pz, double m[16]) {
  identity(m);
  m[12] = px;
  m[13] = py;
  m[14] = pz;
}

// 1, 2, 3 for an axis along x, y, z, 0 for a general axis; sign of its component.
int nearAxis(double ax, double ay, double az, double& sign) {
  int axis = 0;
  double along = 0.0;
  if (std::sqrt(ay * ay + az * az) < kAxisTol) {
    axis = 1;
    along = ax;
  } else if (std::sqrt(ax * ax + az * az) < kAxisTol) {
    axis = 2;
    along = ay;
  } else if (std::sqrt(ax * ax + ay * ay) < kAxisTol) {
    axis = 3;
    along = az;
  }
  sign = along < 0.0 ? -1.0 : 1.0;
  return axis;
}

// Rotation by ANGLE about the coordinate axis AXIS (1..3) turned by SIGN.
void elementary(int axis, double sign, double angle, double m[16]) {
  identity(m);
  const double c = std::cos(angle), s = std::sin(angle);
  const int i = axis == 1 ? 1 : 0;  // the two indices of the turned plane, i < j
  const int j = axis == 3 ? 1 : 2;
  m[i * 4 + i] = c;
  m[j * 4 + j] = c;
  if (axis == 2) {
    m[j * 4 + i] = sign * s;
    m[i * 4 + j] = -sign * s;
  } else {
    m[i * 4 + j] = sign * s;
    m[j * 4 + i] = -sign * s;
  }
}

// M := T(-P)·R·T(P).
void aboutPoint(const double r[16], double px, double py, double pz, double m[16]) {
  Mat to, back, t;
  translation(-px, -py, -pz, to);
  translation(px, py, pz, back);
  multiply(to, r, t);
  multiply(t, back, m);
}

// General axis (ay, az not both zero): R = A·B·Z·Bᵀ·Aᵀ, a rigid rotation for a unit axis.
void general(double ax, double ay, double az, double angle, double r[16]) {
  const double f = std::sqrt(ay * ay + az * az);
  Mat a, b, z, at, bt, t1, t2, t3;
  identity(a);
  a[5] = az / f;
  a[6] = ay / f;
  a[9] = -ay / f;
  a[10] = az / f;
  identity(b);
  b[0] = f;
  b[2] = ax;
  b[8] = -ax;
  b[10] = f;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      at[i * 4 + j] = a[j * 4 + i];
      bt[i * 4 + j] = b[j * 4 + i];
    }
  elementary(3, 1.0, angle, z);
  multiply(a, b, t1);
  multiply(t1, z, t2);
  multiply(t2, bt, t3);
  multiply(t3, at, r);
}

}  // namespace

void DREMAT(double dx, double dy, double dz, double px, double py, double pz, double angle, double m[16]) {
  double sign = 1.0;
  const int axis = nearAxis(dx, dy, dz, sign);
  Mat r;
  if (axis != 0) {
    elementary(axis, sign, angle, r);
  } else {
    // Any other axis turns about its unit direction.
    const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    general(dx / len, dy / len, dz / len, angle, r);
  }
  if (px * px + py * py + pz * pz < kAxisTol) {
    for (int i = 0; i < 16; ++i) m[i] = r[i];
    return;
  }
  aboutPoint(r, px, py, pz, m);
}

void DREACH(double dx, double dy, double dz, double px, double py, double pz, double angle, double m[16]) {
  double sign = 1.0;
  const int axis = nearAxis(dx, dy, dz, sign);
  Mat r;
  if (axis != 0)
    elementary(axis, sign, angle, r);
  else
    general(dx, dy, dz, angle, r);
  aboutPoint(r, px, py, pz, m);
}

}  // namespace kovran
