// Least body until its subsystem is built.
#include "Model/tools/tool_rotations.h"

namespace kovran {

namespace {
void identity(double m[16]) {
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}
}  // namespace

void DREMAT(double, double, double, double, double, double, double, double m[16]) { identity(m); }
void DREACH(double, double, double, double, double, double, double, double m[16]) { identity(m); }

}  // namespace kovran
