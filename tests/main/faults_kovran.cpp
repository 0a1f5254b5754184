// The program with a fault that a whole job cannot provoke on purpose, chosen by
// KOVRAN_TEST_FAULT as KIND:N or KIND:N:TIMES (TIMES, default 1, attempts of increment N
// fail):
//   lookahead:N  the look-ahead pass fails after it converged
//   update:N     the first update of the iterations fails (as a material update that did
//                not converge)
//   settle:N     the same in the pass after a look-ahead pass
//   solve:N      the first solve of the attempt fails (as a solver that gave up)
//   memory:N     the first assembly after a mesh change finds no memory for its fields
#include <cstdlib>
#include <cstring>
#include <string>

#include "Driver/increment/increment_driver.h"
#include "Driver/increment/increment_phases.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/variable_tables.h"
#include "startup/main_program.h"

namespace {

using namespace kovran;

constexpr IntVar INKI = vars::intVar("INCITER:INKI");
constexpr LogVar ISTOP = vars::logVar(":ISTOP");
constexpr LogVar REZFLA = vars::logVar("REZONING:REZFLA");
constexpr IntVar LAHRST = vars::intVar("ZUSTAND:LAHRST");

struct Fault {
  std::string kind;
  int increment = -1, times = 1;
  bool due() const { return times > 0 && INKI.get() == increment; }
  void act() {
    --times;
    ISTOP = true;
  }
};

Fault fault() {
  Fault f;
  const char* e = std::getenv("KOVRAN_TEST_FAULT");
  if (!e) return f;
  const char* colon = std::strchr(e, ':');
  if (!colon) return f;
  f.kind.assign(e, colon);
  f.increment = std::atoi(colon + 1);
  if (const char* second = std::strchr(colon + 1, ':')) f.times = std::atoi(second + 1);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  static Fault f = fault();
  IncrementRoutines routines = standardIncrementRoutines();
  IncrementPhases phases = standardIncrementPhases();
  if (f.kind == "lookahead") {
    routines.cps02 = [cps02 = routines.cps02](int32_t* igste, int32_t n, int32_t& inkcod) {
      cps02(igste, n, inkcod);
      if (inkcod > 0 && !ISTOP.get() && f.due()) f.act();
    };
  } else if (f.kind == "update" || f.kind == "settle") {
    phases.itsteu = [itsteu = phases.itsteu] {
      itsteu();
      if (f.due() && (f.kind == "update" || LAHRST.get() > 0)) f.act();
    };
  } else if (f.kind == "memory") {
    // As a pool that cannot grow: the abort flag holds the pool's code, the phase failed.
    phases.aufbau = [aufbau = phases.aufbau] {
      aufbau();
      if (f.due() && REZFLA.get()) {
        Dms::word(hdr::AbortFlag) = -2;
        f.act();
      }
    };
  } else if (f.kind == "solve") {
    phases.loeser = [loeser = phases.loeser] {
      loeser();
      if (f.due()) f.act();
    };
  }
  const IncrementRoutinesGuard driver(routines);
  const PhaseTableGuard table(phases);
  return mainProgram(argc, argv);
}
