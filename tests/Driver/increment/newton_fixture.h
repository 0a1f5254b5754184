// Test doubles of the Newton iteration: a small model of nonlinear springs with an
// exact tangent, installed in the increment phase table in place of the assembly
// (AUFBAU), the solve (LOESER) and the recovery (NACHLA), with a switch that makes
// any phase fail (ISTOP) and an error reaction that writes down what it was handed.
//
// Model: NODES nodes of three unknowns; unknown i is held by a grounded spring of the
// spring law of the element families (force k_i u + c_i u^3) and joined to unknown i+1
// by a linear spring g; u = DofR36 +
// DofIncrDisp. Prescribed unknowns have DofI18 0; DofR43 holds the load rates (free)
// and the displacement rates (prescribed); the weights DofR9 are 1.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/increment/increment_phases.h"
#include "Driver/increment/iteration_variables.h"
#include "Driver/increment/newton_control.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/element_families.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

namespace kovran::test {

struct SpringModel {
  int32_t nodes = 1;
  std::vector<SpringLaw> laws;  // per unknown: k and the cubic term a (c unused)
  double g = 0.0;               // chain coupling
  int32_t size() const { return 3 * nodes; }

  std::vector<double> total() const {
    std::vector<double> u(size());
    FieldView<double> u36 = realField(rfld::DofR36), u35 = realField(rfld::DofIncrDisp);
    for (int32_t i = 1; i <= size(); ++i) u[i - 1] = u36(i) + u35(i);
    return u;
  }
  std::vector<double> force(const std::vector<double>& u) const {
    std::vector<double> f(size());
    for (int32_t i = 0; i < size(); ++i) f[i] = springForce(laws[i], u[i]);
    for (int32_t i = 0; i + 1 < size(); ++i) {
      const double s = g * (u[i] - u[i + 1]);
      f[i] += s;
      f[i + 1] -= s;
    }
    return f;
  }
  std::vector<double> tangent(const std::vector<double>& u) const {
    const int32_t n = size();
    std::vector<double> a(size_t(n) * n, 0.0);
    for (int32_t i = 0; i < n; ++i) a[i * n + i] = springTangent(laws[i], u[i]);
    for (int32_t i = 0; i + 1 < n; ++i) {
      a[i * n + i] += g;
      a[(i + 1) * n + i + 1] += g;
      a[i * n + i + 1] -= g;
      a[(i + 1) * n + i] -= g;
    }
    return a;
  }
};

// Dense solve of A x = b (A n x n, row-major), partial pivoting.
inline std::vector<double> denseSolve(std::vector<double> a, std::vector<double> b) {
  const size_t n = b.size();
  for (size_t col = 0; col < n; ++col) {
    size_t p = col;
    for (size_t r = col + 1; r < n; ++r)
      if (std::fabs(a[r * n + col]) > std::fabs(a[p * n + col])) p = r;
    for (size_t j = 0; j < n; ++j) std::swap(a[col * n + j], a[p * n + j]);
    std::swap(b[col], b[p]);
    for (size_t r = col + 1; r < n; ++r) {
      const double f = a[r * n + col] / a[col * n + col];
      for (size_t j = col; j < n; ++j) a[r * n + j] -= f * a[col * n + j];
      b[r] -= f * b[col];
    }
  }
  std::vector<double> x(n);
  for (size_t i = n; i-- > 0;) {
    double s = b[i];
    for (size_t j = i + 1; j < n; ++j) s -= a[i * n + j] * x[j];
    x[i] = s / a[i * n + i];
  }
  return x;
}

class NewtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp may run again for each case of a table: the old guard goes first.
    guard.reset();
    out.reset();
    msg.reset();
    stiffness.clear();
    startLoads.clear();
    solverFactor = 1.0;
    assemblies = rebuilds = recoveries = 0;
    trialU.clear();
    aufflaAt.clear();
    calls.clear();
    handed.clear();
    answers.clear();
    failPhase.clear();
    failTimes = 0;
    failRecovery = nullptr;
    onIteration = nullptr;
    DataBaseSetup setup;
    setup.arrayBlocks = true;
    startupDataBase(setup);
    freshDataFields(40000);
    out = std::make_unique<UnitFile>(96, "lst", "t.out");
    msg = std::make_unique<MessageFile>();
    // The save file of the increment start (opened by the start-up in a run).
    rio::close(29);
    rio::OpenSpec save;
    save.unit = 29;
    save.status = rio::Status::Scratch;
    save.form = rio::Form::Unformatted;
    ASSERT_EQ(rio::open(save), 0);
    itv::WEITER = true;
    guard = std::make_unique<PhaseTableGuard>(phases());
  }
  void TearDown() override {
    guard.reset();
    rio::close(29);
    Dms::word(hdr::AbortFlag) = 0;
  }

  // Defines the fields of a model of NODES nodes (three unknowns each).
  void model(int32_t nodes, double k = 1.0, double c = 0.0, double g = 0.0) {
    m.nodes = nodes;
    m.laws.assign(m.size(), SpringLaw{k, c, 0.0});
    m.g = g;
    const int32_t n = m.size();
    itv::NAKKN = nodes;
    itv::NSYSFR = n;
    IDAFL(2, ifld::NodeDofStart, nodes + 1, 1);
    for (int32_t t = 1; t <= nodes + 1; ++t) intField(ifld::NodeDofStart)(t) = 3 * (t - 1);
    IDAFL(2, ifld::NodeI50, nodes, 1);
    IDAFL(2, ifld::NodeI49, nodes, 1);
    IDAFL(2, ifld::NodeI72, nodes, 1);
    IDAFL(2, ifld::DofI18, n, 1);
    IDAFL(2, ifld::DofEqnNo, n, 1);
    for (int32_t f : {rfld::DofR9, rfld::DofIterDisp, rfld::DofIncrDisp, rfld::DofR36, rfld::DofR41, rfld::DofR42,
                      rfld::DofR43, rfld::DofR45})
      RDAFL(2, f, n, 1);
    for (int32_t f : {tfld::DofD12, tfld::DofD13, tfld::DofD14, tfld::DofD15}) TDAFL(2, f, n, 1);
    for (int32_t i = 1; i <= n; ++i) {
      intField(ifld::DofI18)(i) = 1;
      intField(ifld::DofEqnNo)(i) = 1;
      realField(rfld::DofR9)(i) = 1.0;
    }
  }
  // Unknown I prescribed with displacement rate V.
  void prescribe(int32_t i, double v) {
    intField(ifld::DofI18)(i) = 0;
    intField(ifld::DofEqnNo)(i) = 0;
    realField(rfld::DofR43)(i) = v;
  }
  void loadRate(int32_t i, double f) { realField(rfld::DofR43)(i) = f; }

  static std::vector<double> values(int32_t field, bool temporary = false) {
    FieldView<double> v = temporary ? tempRealField(field) : realField(field);
    return std::vector<double>(v.span().begin(), v.span().end());
  }
  static void setValues(int32_t field, const std::vector<double>& x, bool temporary = false) {
    FieldView<double> v = temporary ? tempRealField(field) : realField(field);
    for (size_t i = 0; i < x.size(); ++i) v(int64_t(i) + 1) = x[i];
  }

  // ---- the doubles ------------------------------------------------------------
  void aufbau() {
    calls.push_back("AUFBAU");
    ++assemblies;
    aufflaAt.push_back(itv::AUFFLA.get());
    if (itv::AUFFLA.get()) {
      stiffness = m.tangent(m.total());
      ++rebuilds;
    }
    inject("AUFBAU");
  }
  void loeser() {
    calls.push_back("LOESER");
    const int32_t n = m.size();
    std::vector<double> b = values(rfld::DofIterDisp);
    b.resize(n);
    std::vector<int32_t> eqn(n);
    for (int32_t i = 0; i < n; ++i) eqn[i] = intField(ifld::DofEqnNo)(i + 1);
    if (itv::ITLIN.get() == 4)
      for (int32_t i = 0; i < n; ++i) tempRealField(tfld::DofD15)(i + 1) = eqn[i] != 0 ? b[i] : 0.0;
    // Prescribed values stay; the free equations are solved with them moved over.
    std::vector<int32_t> freeIdx;
    for (int32_t i = 0; i < n; ++i)
      if (eqn[i] != 0) freeIdx.push_back(i);
    const size_t nf = freeIdx.size();
    std::vector<double> a(nf * nf), rhs(nf);
    for (size_t r = 0; r < nf; ++r) {
      rhs[r] = b[freeIdx[r]];
      for (int32_t j = 0; j < n; ++j)
        if (eqn[j] == 0) rhs[r] -= stiffness[freeIdx[r] * n + j] * b[j];
      for (size_t s = 0; s < nf; ++s) a[r * nf + s] = stiffness[freeIdx[r] * n + freeIdx[s]];
    }
    std::vector<double> x = nf ? denseSolve(a, rhs) : std::vector<double>{};
    for (size_t r = 0; r < nf; ++r) b[freeIdx[r]] = solverFactor * x[r];
    setValues(rfld::DofIterDisp, b);
    inject("LOESER");
  }
  void nachla() {
    calls.push_back("NACHLA");
    ++recoveries;
    const std::vector<double> u = m.total();
    trialU.push_back(u);
    setValues(rfld::DofR41, m.force(u));
    if (failRecovery && failRecovery(recoveries)) itv::ISTOP = true;
    inject("NACHLA");
  }
  void inject(const std::string& phase) {
    if (phase == failPhase && failTimes != 0) {
      itv::ISTOP = true;
      if (failTimes > 0) --failTimes;
    }
  }
  IncrementPhases phases() {
    IncrementPhases p = standardIncrementPhases();
    p.aufbau = [this] { aufbau(); };
    p.loeser = [this] { loeser(); };
    p.nachla = [this] { nachla(); };
    p.itsteu = [this] {
      ITSTEU();
      if (onIteration) onIteration();
      inject("ITSTEU");
    };
    p.neutra = [this, base = p.neutra] {
      calls.push_back("NEUTRA");
      // The tool-contact constraints do not exist yet: with contact only the equation
      // switches are rebuilt.
      if (vars::intVar("MOOKO").get() == 0) {
        base();
      } else {
        const int32_t n = vars::intVar("NSYSFR").get();
        for (int32_t k = 1; k <= n; ++k) intField(ifld::DofEqnNo)(k) = intField(ifld::DofI18)(k);
      }
      inject("NEUTRA");
    };
    p.retter = [this](std::string_view phase, int32_t& iret) {
      handed.push_back(std::string(phase) + ":" + std::to_string(iret));
      iret = answers.empty() ? 1 : answers.front();
      if (!answers.empty()) answers.pop_front();
      if (iret == 2) {
        itv::ISTOP = false;  // the restored start
        if (!startLoads.empty()) setValues(rfld::DofR42, startLoads);
      } else {
        itv::WEITER = false;
      }
    };
    p.bstend = [](int32_t) { itv::FLGSFC = false; };
    return p;
  }

  std::string listing() const { return out->text(); }
  static bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

  SpringModel m;
  std::vector<double> stiffness, startLoads;
  double solverFactor = 1.0;
  int assemblies = 0, rebuilds = 0, recoveries = 0;
  std::vector<std::vector<double>> trialU;
  std::vector<bool> aufflaAt;
  std::vector<std::string> calls, handed;
  std::deque<int32_t> answers;
  std::string failPhase;
  int failTimes = 0;  // -1: every time
  std::function<bool(int)> failRecovery;
  std::function<void()> onIteration;
  std::unique_ptr<UnitFile> out;
  std::unique_ptr<MessageFile> msg;
  std::unique_ptr<PhaseTableGuard> guard;
};

}  // namespace kovran::test
