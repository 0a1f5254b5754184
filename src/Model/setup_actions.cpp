// The installable table of the driver's set-up actions.
#include "Model/setup_actions.h"

#include "datamanagement/stop_routine.h"
#include "messages/error_catalogue.h"

namespace kovran {

namespace {

[[noreturn]] void notInstalled(std::string_view action) {
  FEHMLD(41, action, "the set-up actions of the driver are not installed");
  PRGEND("");  // error 41 stops; never reached
}

SetupActions& installed() {
  static SetupActions table = [] {
    SetupActions t;
    t.rebuildEquationStructure = [](std::string_view, bool) -> bool { notInstalled("REBUILD"); };
    t.toolGeometry = [](int32_t) { notInstalled("NUKGE1"); };
    t.elementOrder = [](ElementOrder) { notInstalled("VSOREL2"); };
    t.blockReadForOutput = [] { notInstalled("POSAUS"); };
    t.deformableTopology = [] { notInstalled("NUKGEK"); };
    t.toolMoved = [](int32_t) { notInstalled("KOOUEB"); };
    t.toolLoads = [] { notInstalled("WKZKRF"); };
    t.tyingsChanged = [] { notInstalled("INTSTA"); };
    t.globalNodalVector = [](int32_t, double*) { notInstalled("KTRAT1"); };
    t.drawBeadForces = [](double*) { notInstalled("VEKKNO"); };
    t.meshDeckSetup = [](bool, std::string_view) -> bool { notInstalled("WRTINM"); };
    t.integerList = [](std::string_view, std::span<int32_t>, int32_t, int32_t&, bool&) { notInstalled("RDINTL"); };
    return t;
  }();
  return table;
}

}  // namespace

const SetupActions& setupActions() { return installed(); }
void installSetupActions(const SetupActions& table) { installed() = table; }

SetupActionsGuard::SetupActionsGuard(const SetupActions& table) : TableGuard(installed(), table) {}

}  // namespace kovran
