// The computing phases that the increment body and the line searches call, as one
// installable table. The standard table calls the system's routines; a test installs
// doubles (a spring model, a phase that fails) for the lifetime of a PhaseTableGuard.
//   aufbau   AUFBAU     loeser   LOESER     nachla   NACHLA     neutra  NEUTRA
//   itsteu   ITSTEU on DofIterDisp, DofIncrDisp, DofD13, DofEqnNo
//   retter   RETTER(PHASE, IRET)            bstend   BSTEND(MODE)
//   inkpa    INKPA                          inkpes   INKPES (INKPEM with BMFLAG)
//   krawer   KRAWER (force-controlled tools) volste   volume-controlled pressure
//   lindir   LINDIR(MODE): the solves of the tool feed on the last factorisation
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "datamanagement/routine_table.h"

namespace kovran {

struct IncrementPhases {
  std::function<void()> aufbau, loeser, nachla, neutra, itsteu;
  std::function<void(std::string_view phase, int32_t& iret)> retter;
  std::function<void(int32_t mode)> bstend;
  std::function<void()> inkpa, inkpes, krawer, volste;
  std::function<void(int32_t mode)> lindir;
};

IncrementPhases standardIncrementPhases();
// The installed table (the standard one unless a guard is alive).
const IncrementPhases& incrementPhases();

class PhaseTableGuard : public TableGuard<IncrementPhases> {
 public:
  explicit PhaseTableGuard(const IncrementPhases& table);
};

}  // namespace kovran
