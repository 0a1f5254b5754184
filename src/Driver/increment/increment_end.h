// Error reaction, save of the increment start, output-due test, stabilisation runs.
//   RETTER  error reaction after a failing phase PHASE ("MEMORY", "AUFBAU", "LOESER",
//           "ITSTEU", "KRAWER", "INKPE", "MAXITE", "MAXITK"); IRET in: the attempt
//           number, out: 1 give up (WEITER false), 2 the increment start is restored,
//           repeat
//   LSRETT  MODE 1 saves the solution arrays of the increment start, 2 restores them
//   AUSFAE  output-due test of the keys "NODE", "ELEM", "INKR", "FORT", "AKTU", "USER",
//           "BACK" (first four characters compared)
//   BSTEND  MODE 1 starts the trimming-stabilisation runs, any other MODE ends one
#pragma once

#include <cstdint>
#include <string_view>

namespace kovran {

void RETTER(std::string_view phase, int32_t& iret);
void LSRETT(int32_t mode);
bool AUSFAE(std::string_view key, int32_t mode);
void BSTEND(int32_t mode);

}  // namespace kovran
