// Forming-limit and anisotropy data of the calibrations.
#include "Input/materials/forming_limits.h"

#include <algorithm>
#include <cmath>

#include "Input/materials/material_store.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/layer_hooks.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/datpost.h"
#include "datamanagement/variables/matalmg.h"
#include "datamanagement/variables/matlib.h"
#include "datamanagement/variables/matst14.h"
#include "datamanagement/variables/matzste.h"
#include "datamanagement/variables/stoffgb.h"
#include "messages/card_reader.h"

namespace kovran {

using namespace kovran::var;

namespace {

struct FlcPoint {
  double minor, major;
};
constexpr FlcPoint kSteelFlc[11] = {{-0.3, 0.59}, {-0.06, 0.34}, {-0.02, 0.3}, {0, 0.29},   {0.02, 0.3}, {0.09, 0.38},
                                    {0.13, 0.4},  {0.17, 0.42},  {0.23, 0.43}, {0.33, 0.43}, {0.4, 0.41}};
constexpr FlcPoint kZsteFlc[6] = {{-0.4, 0.65}, {0, 0.26}, {0.04, 0.23}, {0.1, 0.28}, {0.2, 0.34}, {0.4, 0.4}};
constexpr FlcPoint kAluFlc[5] = {{-0.05, 0.26}, {-0.02, 0.24}, {0, 0.22}, {0.01, 0.22}, {0.19, 0.32}};

std::vector<std::string> tokens(std::string_view t) {
  std::vector<std::string> out;
  std::string cur;
  bool any = false;
  for (char ch : t) {
    if (ch == ' ' || ch == ',' || ch == '\t') {
      if (any) out.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur.push_back(ch);
      any = true;
    }
  }
  if (any) out.push_back(cur);
  return out;
}

void listing(int32_t lunit, const std::string& line) {
  if (rio::isOpen(lunit)) rio::writeLine(lunit, line);
}

std::string name80(std::string_view name) {
  std::string s(name.substr(0, std::min<size_t>(name.size(), 80)));
  s.resize(80, ' ');
  return s;
}

void readErrorNote(int32_t lunit, std::string_view name) {
  if (!FLCDST.get()) return;
  listing(lunit, "");
  listing(lunit, " ERROR READING FLC DATA FROM MBL FILE ");
  listing(lunit, "   " + name80(name) + ".");
  listing(lunit, " NO DISTANCE TO FLC CAN BE COMPUTED.");
  FLCDST = false;
}

// Next line that is no comment; false at end of file.
bool dataLine(int32_t unit, std::string& line) {
  while (rio::readLine(unit, line)) {
    if (!line.empty() && line[0] == '$') continue;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    return true;
  }
  return false;
}

}  // namespace

namespace mat {

bool freeReals(std::string_view text, int n, double* out) {
  std::vector<std::string> t = tokens(text);
  if (int(t.size()) < n) return false;
  for (int i = 0; i < n; ++i)
    if (!numtext::cardReal(t[size_t(i)], out[i]) || !std::isfinite(out[i])) return false;
  return true;
}

bool freeInteger(std::string_view text, int32_t& out) {
  std::vector<std::string> t = tokens(text);
  return !t.empty() && numtext::cardInteger(t[0], out);
}

}  // namespace mat

void GLMDEH(int32_t i, int32_t mtyp) {
  double s0 = 0.0, phiU = 0.0, sigU = 0.0;
  if (mtyp >= 1 && mtyp <= 3) {
    double p, q;
    if (mtyp == 1) {
      s0 = std::sqrt(ZSNULL.get());
      p = SA2;
      q = SA3;
    } else if (mtyp == 2) {
      s0 = std::sqrt(ZZNULL.get());
      p = ZA2;
      q = ZA3;
    } else {
      s0 = Z0AL;
      p = SALA2;
      q = SALA3;
    }
    const double n = q / (2.0 + q), h = -n / (1.0 - n);
    phiU = (p * h - s0) / (p * (1.0 - h));
    sigU = s0 * std::pow(1.0 + phiU / n, n);
  } else if (mtyp == 4) {
    const double a1 = A1, a2 = A2, a3 = A3;
    s0 = std::pow(a1, a3);
    double phi = 0.0, e = s0;
    bool drop = false;
    for (int k = 0; k < 200; ++k) {
      phi += 0.01;
      const double e1 = std::pow(a1 + a2 * phi, a3) / std::exp(phi);
      if (e1 < e) {
        phiU = phi - 0.01;
        sigU = e * std::exp(phiU);
        drop = true;
        break;
      }
      e = e1;
    }
    if (!drop) {
      phiU = phi;
      sigU = std::pow(a1 + a2 * phi, a3);
    }
  } else if (mtyp == 5 || (mtyp >= 7 && mtyp <= 9)) {
    const int32_t n = NWPAAR.get();
    s0 = mat::SIGMA.get(1);
    if (n < 2) {
      phiU = mat::LDEF.get(1);
      sigU = 0.0;
    } else {
      phiU = mat::LDEF.get(std::min(n, mat::kNpt));
      sigU = mat::SIGMA.get(std::min(n, mat::kNpt));
      for (int32_t k = 2; k <= std::min(n, mat::kNpt); ++k) {
        const double ek = mat::SIGMA.get(k) / std::exp(mat::LDEF.get(k));
        const double ep = mat::SIGMA.get(k - 1) / std::exp(mat::LDEF.get(k - 1));
        if (ek < ep) {
          phiU = mat::LDEF.get(k - 1);
          sigU = ep * std::exp(phiU);
          break;
        }
      }
    }
  } else if (mtyp == 6) {
    s0 = 1.0;
    phiU = 0.5;
    sigU = 0.5 * HOOKE1.get();
  }
  mat::TYPRNF.set(i, 1, s0);
  mat::TYPRNF.set(i, 2, phiU);
  mat::TYPRNF.set(i, 3, sigU);
}

void STDFLC(int32_t mtyp, int32_t gtyp) {
  const FlcPoint* pts = nullptr;
  int32_t n = 0;
  double rbar = 0.0;
  switch (mtyp) {
    case 1: case 4: case 5: case 7: pts = kSteelFlc; n = 11; rbar = 1.725; break;
    case 2: pts = kZsteFlc; n = 6; rbar = 1.215; break;
    case 3: pts = kAluFlc; n = 5; rbar = 0.76; break;
    case 8: case 9: pts = kAluFlc; n = 5; rbar = 0.6205; break;
    default: break;
  }
  mat::FLCPTS(gtyp) = n;
  if (n == 0) return;
  for (int32_t k = 1; k <= n; ++k) {
    mat::FLCP2.set(k, gtyp, pts[k - 1].minor);
    mat::FLCP1.set(k, gtyp, pts[k - 1].major);
  }
  mat::FLCP1.set(100, gtyp, rbar);
}

void LESFLC(int32_t unit, int32_t lunit, std::string_view name, int32_t gtyp) {
  std::string line;
  bool found = false;
  for (;;) {
    if (!rio::readLine(unit, line)) {
      if (FLCDST.get()) {
        listing(lunit, "");
        listing(lunit, " OUTPUT OF DISTANCE TO FLC HAS BEEN REQUESTED");
        listing(lunit, " BUT CANNOT BE COMPUTED BECAUSE MBL FILE ");
        listing(lunit, "   " + name80(name));
        listing(lunit, " DOES NOT CONTAIN FLC DATA.");
      }
      return;
    }
    if (!found) {
      found = line.substr(0, 9) == "FLC-KURVE" || line.substr(0, 9) == "FLC-CURVE";
      continue;
    }
    if (!line.empty() && line[0] == '$') continue;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    break;
  }
  if (line.size() > 80) line.resize(80);
  const size_t h = line.find("KEELER");
  if (h != std::string::npos) {
    double v[2];
    if (!mat::freeReals(std::string_view(line).substr(std::min(line.size(), h + 6)), 2, v)) {
      readErrorNote(lunit, name);
      return;
    }
    const double t = v[0], n = v[1];
    const double phi0 = std::log(1.0 + (14.2 * t + 23.3) * n / 21.0);
    mat::FLCPTS(gtyp) = 9;
    for (int32_t k = 1; k <= 9; ++k) {
      const double minor = -0.4 + 0.1 * (k - 1);
      mat::FLCP2.set(k, gtyp, minor);
      mat::FLCP1.set(k, gtyp, k <= 5 ? phi0 - minor : std::log((std::exp(minor) - 1.0) * 0.6 + std::exp(phi0)));
    }
    return;
  }
  int32_t n = 0;
  if (!mat::freeInteger(line, n)) {
    readErrorNote(lunit, name);
    return;
  }
  if (n < 1) {
    mat::FLCPTS(gtyp) = 0;
    return;
  }
  if (n >= 100) {
    listing(lunit, "");
    listing(lunit, " MBL FILE " + name80(name) + " CONTAINS " + fmt::I(n, 6) + " FLC POINTS.");
    listing(lunit, " MAXIMUM ALLOWED NUMBER IS " + fmt::I(99, 6) + "; IGNORING SUPERNUMERARY DATA.");
    n = 99;
  }
  mat::FLCPTS(gtyp) = n;
  int32_t m = 0;
  while (m < n) {
    if (!dataLine(unit, line)) {
      if (FLCDST.get()) {
        listing(lunit, "");
        listing(lunit, " MBL FILE " + name80(name) + " SHOULD CONTAIN " + fmt::I(n, 6) + " FLC POINTS");
        listing(lunit, " BUT ONLY " + fmt::I(m, 6) + " POINTS HAVE BEEN FOUND.");
        if (m == 0) FLCDST = false;
      }
      mat::FLCPTS(gtyp) = m;
      return;
    }
    double v[2];
    if (!mat::freeReals(line, 2, v)) {
      readErrorNote(lunit, name);
      mat::FLCPTS(gtyp) = m;
      return;
    }
    ++m;
    mat::FLCP2.set(m, gtyp, v[0]);
    mat::FLCP1.set(m, gtyp, v[1]);
  }
}

void LESANI(int32_t unit, double& rbar, double& sbar) {
  rbar = 0.0;
  sbar = 0.0;
  static constexpr std::string_view kGerman = "MECHANISCHE KENNGROESSEN DER FLIESSKURVE IM WINKEL ALPHA ZUR WR";
  std::string line;
  int mode = 0;
  while (mode == 0) {
    if (!rio::readLine(unit, line)) return;
    if (line.substr(0, 63) == kGerman) mode = 3;
    else if (line.substr(0, 10) == "ANISOTROPY") mode = 1;
  }
  double r[3] = {}, n[3] = {};
  bool haveN = false;
  if (mode == 1) {
    if (!dataLine(unit, line) || !mat::freeReals(line, 3, r)) return;
  } else {
    int32_t count = 0;
    if (!dataLine(unit, line) || !mat::freeInteger(line, count) || count != 3) return;
    static constexpr double kAngle[3] = {0.0, 45.0, 90.0};
    for (int k = 0; k < 3; ++k) {
      double angle;
      if (!dataLine(unit, line) || !mat::freeReals(line, 1, &angle) || angle != kAngle[k]) return;
      if (line.size() > 80) line.resize(80);
      size_t c5 = std::string::npos, c7 = std::string::npos;
      int commas = 0;
      for (size_t p = 0; p < line.size(); ++p)
        if (line[p] == ',') {
          ++commas;
          if (commas == 5) c5 = p;
          if (commas == 7) c7 = p;
        }
      if (c5 == std::string::npos || c7 == std::string::npos) return;
      if (!mat::freeReals(std::string_view(line).substr(c5 + 1), 1, &r[k])) return;
      if (!mat::freeReals(std::string_view(line).substr(c7 + 1), 1, &n[k])) return;
    }
    haveN = true;
  }
  if (r[0] > 1e-5 && r[1] > 1e-5 && r[2] > 1e-5) rbar = (r[0] + 2.0 * r[1] + r[2]) / 4.0;
  if (haveN && n[0] > 1e-5 && n[1] > 1e-5 && n[2] > 1e-5) sbar = (n[0] + n[1] + n[2]) / 3.0;
}

void FLCANI(std::string_view name, int32_t gtyp, int32_t lunit) {
  TraceScope trace("FLCANI");
  const int32_t unit = mat::materialUnit();
  const std::string file = UNTNAM(unit, 0);
  if (rio::isOpen(unit)) rio::close(unit);
  rio::OpenSpec spec;
  spec.unit = unit;
  spec.file = file;
  spec.status = rio::Status::Old;
  spec.action = rio::Action::Read;
  if (file == "unknown" || rio::open(spec) != 0) return;
  LESFLC(unit, lunit, name, gtyp);
  rio::rewind(unit);
  double rbar = 0.0, sbar = 0.0;
  LESANI(unit, rbar, sbar);
  mat::FLCP1.set(100, gtyp, rbar);
  mat::MDIR.set(gtyp, 9, sbar);
  UNTCLS("IKMAT", "KEEP");
}

}  // namespace kovran
