// Phase timers on CTIMES of DmsArea.
#include "datamanagement/phase_timers.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "datamanagement/array_tables.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/run_utilities.h"
#include "datamanagement/unit_table.h"

namespace kovran {

namespace {
constexpr int64_t kCtimes = arrays::arrayAt("CPUTIME:CTIMES").first;
constexpr int32_t kRows = 20;

int g_nesting = 0;
double g_start = 0.0;
PhaseClock g_clock = nullptr;
PhaseClock g_wallClock = nullptr;
double g_wallStart = 0.0;
double g_wallSums[kRows] = {};
const std::chrono::steady_clock::time_point g_processStart = std::chrono::steady_clock::now();
constexpr int32_t kOutputParts = 5;
double g_partSums[kOutputParts] = {};
int g_partNesting[kOutputParts] = {};
// Compression seconds when the outermost writing clock started (the writing excludes them).
double g_compressionAtWriting = 0.0;

double clockNow() { return g_clock ? g_clock() : CPUSEK(); }
double wallNow() {
  if (g_wallClock) return g_wallClock();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_processStart).count();
}

int64_t slotWord(int64_t base, int32_t rows, int32_t slot, int32_t col) {
  return base + 2 * (int64_t(col - 1) * rows + (slot - 1));
}

const char* const kLabels[11] = {
    " GESAMTDAUER DER AUFBAUPHASE              :", " GESAMTDAUER DER LOESUNGSPHASE            :",
    " GESAMTDAUER DER NACHLAUFRECHNUNG         :", " GESAMTDAUER DER KONTAKTSUCHE             :",
    " GESAMTDAUER DES REZONINGSCHRITTES        :", " GESAMTDAUER DES BLECHHALTER-ERSATZMODELS :",
    " GESAMTDAUER DES ZIEHLEISTEN-ERSATZMODELS :", " GESAMTDAUER DER AUSGABE                  :",
    " GESAMTDAUER DER RESTART-EINGABE          :", " GESAMTDAUER DER RESTART-AUSGABE          :",
    " GESAMTDAUER DES BESCHNITTS               :",
};

const char* const kPartLabels[kOutputParts] = {
    " GESAMTDAUER DER AUSGABE: ERGEBNISDATEIEN :",
    " GESAMTDAUER DER AUSGABE: ABSCHNITTE      :",
    " GESAMTDAUER DER AUSGABE: KOMPRESSION     :",
    " GESAMTDAUER DER AUSGABE: SCHREIBEN       :",
    " GESAMTDAUER DER AUSGABE: WARTEN          :",
};

void line(std::string_view l) {
  if (rio::isOpen(kDebugUnit)) rio::writeLine(kDebugUnit, l);
}
}  // namespace

void setPhaseClock(PhaseClock clock) { g_clock = clock; }
void setPhaseWallClock(PhaseClock clock) { g_wallClock = clock; }
double processWallSeconds() { return wallNow(); }
double phaseWallSum(int32_t slot) { return slot >= 1 && slot <= kRows ? g_wallSums[slot - 1] : 0.0; }

double phaseSum(int32_t slot, int32_t column) { return Dms::real(slotWord(kCtimes, kRows, slot, column)); }

void PHZEIT(std::string_view, int32_t slot, int32_t mode) {
  if (slot >= 1) {
    if (slot > kRows) return;
    if (mode == 0) {
      if (++g_nesting == 1) {
        g_start = clockNow();
        g_wallStart = wallNow();
      }
    } else if (mode == 1) {
      double t = clockNow() - g_start;
      if (--g_nesting == 0) {
        g_wallSums[slot - 1] += wallNow() - g_wallStart;
        for (int32_t col = 1; col <= 2; ++col) {
          int64_t w = slotWord(kCtimes, kRows, slot, col);
          Dms::setReal(w, Dms::real(w) + t);
        }
      }
      if (g_nesting < 0) g_nesting = 0;
    }
    return;
  }
  if (mode <= 1) {
    g_nesting = 0;
    if (mode == 0) {
      for (int32_t i = 0; i < 2 * kRows; ++i) Dms::setReal(kCtimes + 2 * i, 0.0);
      for (double& w : g_wallSums) w = 0.0;
      for (double& w : g_partSums) w = 0.0;
    }
  } else if (mode == 3) {
    PHZBER(kCtimes, kRows, 2);
  }
}

void PHZBER(int64_t sumsWord, int32_t rows, int32_t column) {
  double s = 0.0;
  for (int32_t k = 1; k <= rows; ++k) s += Dms::real(slotWord(sumsWord, rows, k, column));
  if (s < 1e-6) return;
  double t = clockNow();
  if (t < 1e-6) return;
  line("");
  line(" GESAMTDAUER DER RELEVANTEN PHASEN        :" + fmt::F(s * 100.0 / t, 10, 2) + "%" + fmt::F(s, 20, 2));
  line("");
  for (int32_t k = 1; k <= 11 && k <= rows; ++k) {
    double v = Dms::real(slotWord(sumsWord, rows, k, column));
    if (v > 0.01) line(std::string(kLabels[k - 1]) + fmt::F(v * 100.0 / s, 10, 2) + "%");
  }
}

void phaseWallReport() {
  double s = 0.0;
  for (double w : g_wallSums) s += w;
  double t = wallNow();
  if (s < 1e-6 || t < 1e-6) return;
  line(" GESAMTDAUER DER PHASEN NACH DER WANDUHR  :" + fmt::F(s * 100.0 / t, 10, 2) + "%" +
       fmt::F(s, 20, 2) + fmt::F(t, 20, 2));
  for (int32_t k = 1; k <= 11; ++k)
    if (g_wallSums[k - 1] > 0.01) line(std::string(kLabels[k - 1]) + fmt::F(g_wallSums[k - 1], 10, 2) + " S");
  for (int32_t k = 0; k < kOutputParts; ++k)
    if (g_partSums[k] > 0.01) line(std::string(kPartLabels[k]) + fmt::F(g_partSums[k], 10, 2) + " S");
}

double outputPartSeconds(int32_t part) {
  return part >= 1 && part <= kOutputParts ? g_partSums[part - 1] : 0.0;
}

void addOutputPartSeconds(int32_t part, double seconds) {
  if (part >= 1 && part <= kOutputParts) g_partSums[part - 1] += std::max(seconds, 0.0);
}

OutputPartClock::OutputPartClock(int32_t part) : part_(part), start_(0.0) {
  if (part_ < 1 || part_ > kOutputParts) return;
  if (g_partNesting[part_ - 1]++ == 0) {
    start_ = wallNow();
    if (part_ == outputPart::Writing) g_compressionAtWriting = g_partSums[outputPart::Compression - 1];
  }
}

OutputPartClock::~OutputPartClock() {
  if (part_ < 1 || part_ > kOutputParts) return;
  if (--g_partNesting[part_ - 1] != 0) return;
  double t = wallNow() - start_;
  if (part_ == outputPart::Writing) t -= g_partSums[outputPart::Compression - 1] - g_compressionAtWriting;
  g_partSums[part_ - 1] += std::max(t, 0.0);
}

}  // namespace kovran
