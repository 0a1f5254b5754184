// Increment body: the nested iterations of one increment.
//   CPS02   attempt (restarted when the error reaction restored the increment start)
//           > trimming-stabilisation run (while FLGSFC) > contact iteration (at most
//           MAXITK) > coupling iteration > Newton iteration (MINITE .. MAXITE). Calls
//           the phases through the phase table (increment_phases.h) and hands a failing
//           phase by name to RETTER: "MEMORY", "AUFBAU", "LOESER", "ITSTEU", "KRAWER",
//           "INKPE", "MAXITE", "MAXITK". IGSTE(k) not 0 rebuilds the stiffness in Newton
//           iteration k of the modified method (ITVERF 2), its last entry serving for all
//           later iterations. INKCOD (1: look-ahead pass of the robust procedure, no
//           force-controlled tools) is never changed. Without contact (MOOKO 0) the
//           contact criterion KRITEK counts as met. SKIPRZ true on return: accepted
//           with the contact criterion unmet
//           A Newton loop that diverges (NewtonWatch below, or a zero pivot of the
//           own solver in an iteration after the first) ends with the line " DIE
//           ITERATION DIVERGIERT IM INKREMENT" and goes to RETTER as "MAXITE"
//   NewtonWatch  signs of divergence over the iterations of one Newton loop: a norm
//           that is not finite, or the largest residual force or iterative
//           displacement 1e4 times its smallest value of the loop and above its value
//           in the loop's first iteration
//   incrementAttempt  the attempt of the increment's iterations CPS02 is in (1 first)
//   unsettledIncrements  the increments of the run accepted at the contact limit with
//           their largest penetration (ANVEST of the last contact iteration), in their
//           order: unmet criterion, or met in the limit's pass with nodes fixed or
//           released that the last solve did not have; CPS02 adds to it (one entry per
//           increment), DRIVER clears it at its start
//           and lists it at the end (unsettledSummary)
//   BMCPS2, BMKOPL, BMVKRI  phase hooks of the uncoupled membrane mode; nothing unless
//           BMFLAG is set and the text is their own (membrane_coupling.cpp); after each
//           coupling pass BMITST decides: another pass, another contact iteration
//           without the status update, or on
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovran {

void CPS02(int32_t* igste, int32_t n, int32_t& inkcod);

struct NewtonWatch {
  static constexpr double kGrowth = 1e4;
  int32_t iterations = 0;
  double res1 = 0.0, resMin = 0.0, du1 = 0.0, duMin = 0.0;
  bool finite = true;  // the last norms were finite
  // The norms of the next iteration (RESMAX, RBMAX, RXMAX, REAMAX); true: diverging.
  bool diverges(double resmax, double rbmax, double rxmax, double reamax);
};
int32_t incrementAttempt();

struct UnsettledIncrement {
  int32_t increment;
  double penetration;
};
std::vector<UnsettledIncrement>& unsettledIncrements();
// The listing lines of the summary; none when every increment settled.
std::vector<std::string> unsettledSummary();
void BMCPS2(std::string_view text);
void BMKOPL(std::string_view text);
void BMVKRI(std::string_view text);

}  // namespace kovran
