// Least body until its subsystem is built: a rotation by 0 is the identity, any other
// stops the run.
#include "Model/tools/tool_rotations.h"

#include "messages/error_catalogue.h"

namespace kovran {

namespace {
void rotation(const char* routine, double angle, double m[16]) {
  if (angle != 0.0) notInThisBuild(routine, "the rotation of a tool about an axis");
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}
}  // namespace

void DREMAT(double, double, double, double, double, double, double angle, double m[16]) {
  rotation("DREMAT", angle, m);
}
void DREACH(double, double, double, double, double, double, double angle, double m[16]) {
  rotation("DREACH", angle, m);
}

}  // namespace kovran
