// Initialisation checks of the shells whose reference sheet lies in the x-y plane.
#include "Element/shell_common/sheet_checks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Model/node_element_sets.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/text_helpers.h"
#include "messages/error_catalogue.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

int32_t sheetFault(const double* x, const double* y, const double* z, int32_t nc) {
  const double t = std::fabs(z[nc] - z[0]);
  if (!(t > 0.0) || !std::isfinite(t)) return 171;
  // The longest edge of the mid-surface in x-y sets the scale of the plane test.
  double edge = 0.0;
  for (int32_t n = 0; n < nc; ++n) {
    const int32_t m = (n + 1) % nc;
    const double dx = (x[m] + x[m + nc] - x[n] - x[n + nc]) * 0.5, dy = (y[m] + y[m + nc] - y[n] - y[n + nc]) * 0.5;
    edge = std::max(edge, std::sqrt(dx * dx + dy * dy));
  }
  const double tol = 1e-6 * edge, z1 = (z[0] + z[nc]) * 0.5;
  for (int32_t n = 0; n < nc; ++n) {
    const double fx = x[n + nc] - x[n], fy = y[n + nc] - y[n], zm = (z[n] + z[n + nc]) * 0.5;
    if (!(std::fabs(fx) <= tol) || !(std::fabs(fy) <= tol) || !(std::fabs(zm - z1) <= tol)) return 170;
  }
  return 0;
}

InitFailure layoutFailure(std::string_view routine, int32_t iel, int64_t have, int64_t need) {
  InitFailure f;
  f.element = iel;
  f.nr = 112;
  f.routine = std::string(routine);
  f.text = fmt::I(have, 8) + fmt::I(need, 8);
  return f;
}

void recordFailure(const ElementBlock& b, const InitFailure& f) {
  if (b.INITFAIL) {
    *b.INITFAIL = f;
    return;
  }
  if (!f.note.empty()) msgLine(f.note);
  if (f.input) EINFEH(f.nr, f.routine, f.text);
  errorStop(f.nr, f.routine, f.text);
}

std::string elementSetName(int32_t iel, int32_t& user) {
  int32_t set = 0;
  user = iel;
  std::string name;
  if (findElementSet(iel, 1, set, user)) {
    GSETNAM(name, set, 1, kSetNameLength);
    name.resize(size_t(LENSTR(name)));
  }
  return name;
}

InitFailure sheetFailure(int32_t nr, std::string_view routine, int32_t iel, int32_t corner) {
  int32_t user = iel;
  const std::string name = elementSetName(iel, user);
  InitFailure f;
  f.element = iel;
  f.nr = nr;
  f.routine = std::string(routine);
  f.text = (nr == 45 ? fmt::I(corner, 8) : std::string()) + fmt::I(user, 8) + name;
  return f;
}

InitFailure namedFailure(int32_t nr, std::string_view routine, int32_t iel) {
  int32_t user = iel;
  const std::string name = elementSetName(iel, user);
  InitFailure f;
  f.element = iel;
  f.nr = nr;
  f.routine = std::string(routine);
  if (nr == 49) {
    f.text = fmt::I(user, 8);
    f.note = " Setname = " + name;
  } else {
    f.text = " ";
    f.note = " Element" + fmt::I(user, 8) + "  Setname = " + name;
  }
  return f;
}

InitFailure volumeFailure(int32_t nr, std::string_view routine, int32_t iel) {
  InitFailure f = namedFailure(nr, routine, iel);
  f.input = true;
  f.key = elementOrderKey(iel);
  return f;
}

int64_t elementOrderKey(int32_t iel) {
  int32_t set = 0, user = iel;
  if (!findElementSet(iel, 1, set, user)) set = 0, user = iel;
  return (int64_t(set) << 32) + user;
}

}  // namespace kovran
