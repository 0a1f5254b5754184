// Iteration value file ".t15" on unit IKPOST.
#include "Output/results/iteration_values.h"

#include <algorithm>
#include <string>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "Output/results/restart_points.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/layer_hooks.h"
#include "datamanagement/matrix_print.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/datpost.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::RealArray FSTAR{arrays::arrayAt("WERKZEUG:FSTAR")};
constexpr arrays::RealArray WSTAR{arrays::arrayAt("WERKZEUG:WSTAR")};

void line(const std::string& s) {
  if (rio::writeLine(kPostUnit, s) != 0) FEHMLD(81, "STWAUS", fmt::I(kPostUnit, 3) + " from STWAUS.");
}

void tag(const char* t, int64_t n) { line(std::string(t) + fmt::I(n, 8)); }
void tag(const char* t, int64_t n, int64_t m) { line(std::string(t) + fmt::I(n, 8) + fmt::I(m, 8)); }

// A field's values, at most N of them (a field not in use holds none).
template <class T>
int32_t defined(const FieldView<T>& f, int32_t n) {
  return static_cast<int32_t>(std::clamp<int64_t>(f.size(), 0, std::max(n, 0)));
}

void realVector(const char* t, int32_t field) {
  FieldView<double> f = realField(field);
  int32_t n = defined(f, NSYSFR.get());
  tag(t, n);
  if (n > 0) WRTRVK(f.span().data(), n, kPostUnit);
}

// Rows 1..N of a table of NCOL columns, six values per line (1P6E13.6).
void table(const arrays::RealArray& a, int32_t n, int32_t ncol) {
  for (int32_t i = 1; i <= n; ++i) {
    std::string s;
    for (int32_t j = 1; j <= ncol; ++j) {
      s += fmt::PE(a.get(i, j), 13, 6);
      if (j % 6 == 0 || j == ncol) {
        line(s);
        s.clear();
      }
    }
  }
}

}  // namespace

void STWAUS(int32_t mode) {
  if (IFPINP.get() == 0) return;
  if (!rio::isOpen(kPostUnit)) openUnitByName("IKPOST");
  if (mode == 0) {
    line(fmt::I(kIterationValueItems, 8));
    return;
  }
  line("*");
  line(fmt::I(INKI.get(), 8));
  tag("I: ITEI  ", 1);
  line(fmt::I(ITEI.get(), 8));
  tag("I: ITEIK ", 1);
  line(fmt::I(ITEIK.get(), 8));
  tag("I: KRITER", 1);
  line(fmt::I(KRITER.get() ? 1 : 0, 8));
  tag("I: KRITEK", 1);
  line(fmt::I(KRITEK.get() ? 1 : 0, 8));
  const std::pair<const char*, RealVar> maxima[] = {
      {"R: REAMAX", REAMAX}, {"R: RESMAX", RESMAX}, {"R: RBMAX ", RBMAX}, {"R: RXMAX ", RXMAX}, {"R: DZEIT ", DZEIT}};
  for (const auto& [t, v] : maxima) {
    tag(t, 1);
    line(fmt::E(v.get(), 13, 6));
  }
  FieldView<int32_t> arfb = intField(ifld::DofEqnNo);
  int32_t n = defined(arfb, NSYSFR.get());
  tag("I: ARFB  ", n);
  if (n > 0) WRTIVK(arfb.span().data(), n, kPostUnit);
  FieldView<int32_t> lsko = intField(ifld::NodeContactFaces);
  int32_t rows = lsko.size() > 0 ? lsko.rows() : 0, cols = lsko.size() > 0 ? lsko.cols() : 0;
  tag("I: LSKO  ", rows, cols);
  if (rows > 0 && cols > 0) WRTIMT(lsko.span().data(), rows, cols, kPostUnit);
  int32_t sets = std::clamp<int32_t>(NASSET.get(), 0, static_cast<int32_t>(FSTAR.rows()));
  tag("R: FSTAR ", sets, 3);
  table(FSTAR, sets, 3);
  tag("R: WSTAR ", sets, 8);
  table(WSTAR, sets, 8);
  realVector("R: RX    ", rfld::DofIncrDisp);
  realVector("R: RR    ", rfld::DofR41);
  realVector("R: RP    ", rfld::DofR42);
  realVector("R: RL    ", rfld::DofR45);
  realVector("R: REIB  ", rfld::DofR67);
  const std::pair<const char*, RealVar> sums[] = {{"R: SUMX  ", SUMX}, {"R: SUMY  ", SUMY}, {"R: SUMZ  ", SUMZ}};
  for (const auto& [t, v] : sums) {
    tag(t, 1);
    line(fmt::E(v.get(), 13, 6));
  }
}

}  // namespace kovran
