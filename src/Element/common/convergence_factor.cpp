// Convergence-dependent factor and element-matrix storage of the element families.
#include "Element/common/convergence_factor.h"

#include <cmath>
#include <string>

#include "Element/common/matrix_storage.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/stoffgb.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

double SKALFK(double fstart, double fexp) {
  double q = 0.0;
  bool haveQ = false;
  if (IABKR1.get() == 1) {
    double rea = REAMAX.get(), res = RESMAX.get();
    if (rea < 0.01 && res < 0.01) {
      q = 1e-5;
      haveQ = true;
    } else if (rea > 0.001) {
      q = res / rea;
      haveQ = true;
    }
  }
  if (!haveQ) {
    double rx = RXMAX.get();
    q = rx > EPSDS.get() * EPS3.get() ? RBMAX.get() / rx : 1.0;
  }
  if (q >= 1.0 || ITEI.get() == 1) return fstart;
  if (q <= 1e-4) return 1.0;
  return 1.0 + (fstart - 1.0) / (1.0 - fexp * std::log10(q));
}

void ELMSPP(int32_t& iflag, int64_t navail, int32_t n, std::string_view name) {
  int64_t need;
  if (elementMatricesPacked()) {
    iflag = -1;
    need = int64_t(n) * (int64_t(n) + 1) / 2;
  } else {
    iflag = 0;
    need = int64_t(n) * n;
  }
  requireSize(navail, need, name);
}

void requireSize(int64_t have, int64_t need, std::string_view name) {
  if (have < need) FEHMLD(112, name, fmt::I(have, 8) + fmt::I(need, 8));
}

void requireElementSizes(std::string_view name, int32_t dofs, int32_t work, int32_t lenelm, int32_t mxelfr,
                         int32_t mxrwok) {
  if (mxelfr < dofs) return requireSize(mxelfr, dofs, name);
  const int64_t needK = elementMatricesPacked() ? int64_t(dofs) * (dofs + 1) / 2 : int64_t(dofs - 1) * mxelfr + dofs;
  if (lenelm < needK) return requireSize(lenelm, needK, name);
  if (mxrwok < work) return requireSize(mxrwok, work, name);
}

int32_t fullMatrixOrder(int64_t len) {
  if (len < 0) return -1;
  int64_t n = int64_t(std::sqrt(double(len)));
  while (n * n > len) --n;
  while ((n + 1) * (n + 1) <= len) ++n;
  return n * n == len ? int32_t(n) : -1;
}

}  // namespace kovran
