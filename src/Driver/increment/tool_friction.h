// Friction of the blank against the rigid tools, as the assembly reads it.
//   REIBEG  c1 .. c5 per node into C (NAKKN x 5, column-major, zero on entry); returns
//           the factor f of the c3 .. c5 terms (with REITAU 2 the friction stress of a
//           node is limited to NodeR86)
//   REIBKN  terms of the second kind (MOOSI != 0 with LASTPL), scaled by FACTOR, into
//           a second field of the same layout
//   REIFAK  ramp factor of the current iteration: 1, 0.75, 0.5, 0.25, then 0.1
// The tool friction itself is not built yet: a source installed here supplies the values
// (tests); without one REIBEG and REIBKN stop with internal error 41 naming themselves.
#pragma once

#include <cstdint>
#include <functional>

namespace kovran {

double REIBEG(double* c, int32_t nakkn);
void REIBKN(double* c, int32_t nakkn, double factor);
double REIFAK();

struct ToolFrictionSource {
  std::function<double(double* c, int32_t nakkn)> values;
  std::function<void(double* c, int32_t nakkn, double factor)> secondKind;
};
// Installs SOURCE (an empty one removes it).
void setToolFrictionSource(ToolFrictionSource source);

}  // namespace kovran
