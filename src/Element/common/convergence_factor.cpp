// Convergence-dependent factor and element-matrix storage of the element families.
#include "Element/common/convergence_factor.h"

#include <cmath>
#include <string>

#include "messages/error_catalogue.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/variable_tables.h"

namespace kovran {

namespace {
constexpr IntVar kIabkr1 = vars::intVar("IABKR1");
constexpr IntVar kItei = vars::intVar("ITEI");
constexpr RealVar kResmax = vars::realVar("RESMAX");
constexpr RealVar kReamax = vars::realVar("REAMAX");
constexpr RealVar kRxmax = vars::realVar("RXMAX");
constexpr RealVar kRbmax = vars::realVar("RBMAX");
constexpr RealVar kEpsds = vars::realVar("MACHZAHL:EPSDS");
constexpr RealVar kEps3 = vars::realVar("MACHZAHL:EPS3");
constexpr IntVar kLssodu = vars::intVar("LSSODU");
constexpr IntVar kSymfla = vars::intVar("SYMFLA");
}  // namespace

double SKALFK(double fstart, double fexp) {
  double q = 0.0;
  bool haveQ = false;
  if (kIabkr1.get() == 1) {
    double rea = kReamax.get(), res = kResmax.get();
    if (rea < 0.01 && res < 0.01) {
      q = 1e-5;
      haveQ = true;
    } else if (rea > 0.001) {
      q = res / rea;
      haveQ = true;
    }
  }
  if (!haveQ) {
    double rx = kRxmax.get();
    q = rx > kEpsds.get() * kEps3.get() ? kRbmax.get() / rx : 1.0;
  }
  if (q >= 1.0 || kItei.get() == 1) return fstart;
  if (q <= 1e-4) return 1.0;
  return 1.0 + (fstart - 1.0) / (1.0 - fexp * std::log10(q));
}

void ELMSPP(int32_t& iflag, int64_t navail, int32_t n, std::string_view name) {
  int64_t need;
  if (kLssodu.get() != 2 && kSymfla.get() != 0) {
    iflag = -1;
    need = int64_t(n) * (int64_t(n) + 1) / 2;
  } else {
    iflag = 0;
    need = int64_t(n) * n;
  }
  if (navail >= need) return;
  FEHMLD(112, name, fmt::I(navail, 8) + fmt::I(need, 8));
}

}  // namespace kovran
