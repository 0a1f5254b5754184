// Newton iteration control and convergence test.
#include "Driver/increment/newton_control.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Dafeld/data_fields.h"
#include "Driver/equations/nodal_transforms.h"
#include "Driver/increment/iteration_variables.h"
#include "Driver/increment/line_search.h"
#include "Driver/increment/system_vectors.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/run_utilities.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/vector_utilities.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace itv;

namespace {

void line(const std::string& s) { rio::writeLine(kListing, s); }

std::string e13(double v) { return fmt::PE(v, 13, 6); }

// TEXT blank-padded to column COL - 1, then the value.
std::string at(std::string text, int col, double v) {
  if (int(text.size()) < col - 1) text.resize(col - 1, ' ');
  return text + e13(v);
}
std::string at60(const std::string& text, double v) { return at(text, 60, v); }

const char* const kIncrLabel = " MAXIMALER ABSOLUTWERT DER INKREMENTELLEN VERSCHIEBUNGEN";
const char* const kIterLabel = " MAXIMALER ABSOLUTWERT DER ITERATIVEN VERSCHIEBUNGEN";
const char* const kIterLabelR1 = " MAXIMALER ABSOLUTWERT DER ITERATIVEN     VERSCHIEBUNGEN";
const char* const kReacLabel = " MAXIMALER ABSOLUTWERT DER REAKTIONSKRAEFTE";
const char* const kResLabel = " MAXIMALER ABSOLUTWERT DER RESTKRAEFTE";

void reportR1() {
  line("");
  line(at60(kIncrLabel, RXMAX.get()));
  line(at60(kIterLabelR1, RBMAX.get()));
  line(at60(kReacLabel, REAMAX.get()));
  line(at60(kResLabel, RESMAX.get()));
}

void reportR6(bool withReaction) {
  line("");
  if (withReaction)
    line(at60(kReacLabel, REAMAX.get()));
  else
    line("");
  line(at60(kResLabel, RESMAX.get()));
  line(at60(kIncrLabel, RXMAX.get()));
  line(at60(kIterLabel, RBMAX.get()));
}

bool multipliers() { return MKDEF.get() == 1 && LAMUL.get() == 1; }

}  // namespace

void ITSTEU() {
  TraceScope trace("ITSTEU");
  const int64_t n = NSYSFR.get();
  if (ITEI.get() == 1 && n > 0) {
    double* du = sysData(realField(rfld::DofIterDisp), n, "ITSTEU");
    const int32_t* free = sysData(intField(ifld::DofEqnNo), n, "ITSTEU");
    for (int64_t i = 0; i < n; ++i) du[i] *= double(free[i]);
    double* dp = sysData(tempRealField(tfld::DofD13), n, "ITSTEU");
    KTRAT2(dp, n);
    if (multipliers()) {
      FieldView<double> u = realField(rfld::DofIncrDisp);
      const int64_t m = std::min<int64_t>(NSG.get() + NAKKN.get(), u.size());
      VECADL(u.span().data(), 1.0, dp, 1.0, u.span().data(), m);
    } else {
      double* u = sysData(realField(rfld::DofIncrDisp), n, "ITSTEU");
      VECADD(u, 1.0, dp, 1.0, u, n);
    }
  }
  if (n > 0) KTRAT2(sysData(realField(rfld::DofIterDisp), n, "ITSTEU"), n);
  if (LBGFLG.get()) VERBEG();
  if (BLOTYP.get() == 2) {
    LINESF();
  } else {
    switch (ITLIN.get()) {
      case 0: LINES0(); break;
      case 1: LINES1(); break;
      case 2: LINES2(); break;
      case 3: LINES3(); break;
      case 4: LINES4(); break;
      default: FEHMLD(41, "ITSTEU", "ITLIN " + std::to_string(ITLIN.get()) + " is not an update variant 0 to 4");
    }
  }
  if (TRCBCK("ITSTEU")) return;
  if (ISTOP.get()) return;
  ABBKRI();
}

void ABBKRI() {
  if (ITVERF.get() == 0) {
    KRITER = true;
    return;
  }
  const double rabkr = RABKR.get();
  bool displacement = IABKR1.get() != 1;
  if (IABKR1.get() == 1) {
    if (IABKR2.get() == 1) {
      KRITER = rabkr >= RESMAX.get();
      reportR1();
    } else if (REAMAX.get() >= EPS3.get()) {
      const double q = RESMAX.get() / REAMAX.get();
      KRITER = rabkr >= q;
      reportR1();
      line(at60(" QUOTIENT", q));
    } else {
      line("");
      line(std::string(" DER MAXIMALE ABSOLUTWERT DER REAKTIONSKRAEFTE    REAMAX = ") + e13(REAMAX.get()));
      line(at(" IST KLEINER ALS", 51, 0.0).substr(0, 50) + "EPS3   = " + e13(EPS3.get()));
      line(" DESHALB WIRD EIN ABBRUCHKRITERIUM FUER VERSCHIEBUNGEN VERWENDET.");
      displacement = true;
    }
  }
  if (displacement) {
    if (RXMAX.get() < EPSDS.get()) {
      KRITER = true;
      KRITLM = true;
      line("");
      line(" DER MAXIMALE ABSOLUTWERT DER INKREMENTELLEN");
      std::string l = " VERSCHIEBUNGEN";
      l.resize(50, ' ');
      line(l + "RXMAX  = " + e13(RXMAX.get()));
      l = " IST KLEINER ALS";
      l.resize(50, ' ');
      line(l + "EPSDS  = " + e13(EPSDS.get()));
      line(" DAS ABBRUCHKRITERIUM WIRD ALS ERFUELLT ANGENOMMEN.");
      return;
    }
    if (IABKR2.get() == 1) {
      KRITER = rabkr >= RBMAX.get();
      reportR6(IABKR1.get() == 2);
    } else {
      const double q = RBMAX.get() / RXMAX.get();
      KRITER = rabkr >= q;
      reportR6(IABKR1.get() == 2);
      line(at60(" QUOTIENT", q));
    }
  }
  line(KRITER.get() ? " DAS ABBRUCHKRITERIUM IST ERFUELLT." : " DAS ABBRUCHKRITERIUM IST NICHT ERFUELLT.");
  UFLUSH(kListing);
  // The time-step control keeps DZEIT positive; a zero step leaves the rate as it was.
  if (DZEIT.get() != 0.0) GEAINK = RXMAX.get() / DZEIT.get();
  MRXINK = RXMAX.get();
  if (multipliers())
    ABBKLM();
  else
    KRITLM = true;
}

void ABBKLM() {
  if (ITVERF.get() == 0) {
    KRITLM = true;
    return;
  }
  const int32_t nsg = NSG.get(), nk = NAKKNK.get();
  FieldView<double> du = realField(rfld::DofIterDisp);
  FieldView<double> lm = realField(rfld::FieldR76);
  double m = 0.0;
  for (int32_t k = 1; k <= nk; ++k) m = std::max(m, std::fabs(du(nsg + k)));
  line("");
  if (IABKR2.get() == 1) {
    m *= WICHLM.get();
    line(at60(" MAXIMALER ABSOLUTWERT DER LAGRANGESCHEN MULTIPLIKATOREN", m));
  } else {
    line(at60(" QUOTIENT DER LAGRANGESCHEN MULTIPLIKATOREN", m));
  }
  KRITLM = RABKR.get() >= m;
  int32_t flag = 0;
  NACMOD(flag);
  for (int32_t k = 1; k <= nk; ++k) {
    if (flag == -1) du(nsg + k) = 0.0;
    if (nsg + k <= lm.size()) lm(nsg + k) = 0.0;
  }
}

void VERBEG() {
  RBMAX2 = 0.0;
  if (!(IBGMAX.get() > 0 && IBGMAX.get() >= ITEI.get())) return;
  const int32_t nodes = NAKKN.get();
  const int64_t n = NSYSFR.get();
  double* du = sysData(realField(rfld::DofIterDisp), n, "VERBEG");
  FieldView<int32_t> start = intField(ifld::NodeDofStart);
  double b = 0.0;
  for (int32_t t = 1; t <= nodes; ++t) {
    const int64_t j = start(t);
    if (j < 0 || j + 3 > n) continue;
    const double s = std::sqrt(du[j] * du[j] + du[j + 1] * du[j + 1] + du[j + 2] * du[j + 2]);
    b = std::max(b, s);
  }
  line("");
  if (b > VBGMAX.get() && b > 1.0e-5) {
    const double f = VBGMAX.get() / b;
    line(at60(" SKALIERUNGSFAKTOR DER ITERATIVEN VERSCHIEBUNGEN: ", f));
    SKALIR(du, n, f);
  } else {
    line(" DIE ITERATIVEN VERSCHIEBUNGEN WERDEN NICHT SKALIERT.");
  }
  RBMAX2 = b;
}

void NACMOD(int32_t& flag) {
  const int32_t ifkd = IFKD.get(), ifkc = IFKC.get(), ifka = IFKA.get();
  if (ifkd <= 0)
    flag = ifka == 0 ? -1 : 0;
  else if (ifkc > 0)
    flag = -1;
  else if (!FKWKLM.get())
    flag = -1;
  else
    flag = (ifka == 0 && ITEI.get() > 1) ? -1 : 0;
}

}  // namespace kovran
