// The computing phases of the increment body and the line searches.
#include "Driver/increment/increment_phases.h"

#include <algorithm>
#include <span>
#include <string>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/assembly_driver.h"
#include "Driver/constraints/constraint_rebuild.h"
#include "Driver/increment/contact_iteration.h"
#include "Driver/increment/increment_end.h"
#include "Driver/increment/load_control.h"
#include "Driver/increment/newton_control.h"
#include "Driver/increment/pressure_load.h"
#include "Solver/Zelmar_PKesto/solver_interface.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/membran.h"
#include "messages/error_catalogue.h"

namespace kovran {

namespace {

IncrementPhases& installed() {
  static IncrementPhases table = standardIncrementPhases();
  return table;
}

}  // namespace

IncrementPhases standardIncrementPhases() {
  IncrementPhases p;
  p.aufbau = [] { AUFBAU(); };
  p.loeser = [] { LOESER(); };
  p.nachla = [] { NACHLA(); };
  p.neutra = [] { NEUTRA(); };
  p.itsteu = [] { ITSTEU(); };
  p.retter = [](std::string_view phase, int32_t& iret) { RETTER(phase, iret); };
  p.bstend = [](int32_t mode) { BSTEND(mode); };
  p.inkpa = [] { INKPA(); };
  p.inkpes = [] {
    if (var::BMFLAG.get())
      INKPEM();
    else
      INKPES();
  };
  p.krawer = [] { KRAWER(); };
  p.volste = [] {
    static constexpr arrays::RealArray kVwerk{arrays::arrayAt("WERKZEUG:VWERK")};
    const std::span<const double> vwerk = kVwerk.values();
    VOLSTE(vwerk.data(), int32_t(std::min<size_t>(vwerk.size(), 150)));
  };
  p.lindir = [](int32_t mode) { LINDIR(mode); };
  return p;
}

const IncrementPhases& incrementPhases() { return installed(); }

PhaseTableGuard::PhaseTableGuard(const IncrementPhases& table) : TableGuard(installed(), table) {}

}  // namespace kovran
