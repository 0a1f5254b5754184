// Closing control of closing tools (kinds 3, 4, 5, 14, 15): when each closes on the
// blank, what happens then, and the time step that ends an increment at a closing.
//   SCHLST  MODE 1 (contact preparation): clears the flags and the switch-ready state;
//           with closing tools, near or past a tool's 90-percent time (or on a first
//           pass, IFKCFL) the closing pass SCHLWG. MODE 2 (start of a status update):
//           STOPWK, and KRAUMS when the switch is ready. MODE 3 (its end): LASTNV while
//           the switch is not ready, ERSLST
//   SCHLWG  the closing path of every closing tool (NIEABS); closes, moves by the rest
//           of the path (SCHVSB) and stops, or marks the tools (SCHMRK) and fits the
//           time step (set up once: IZEITS 1); all closed: the block ends (INKE := INKI)
//   MINZ90  the smallest ZEI90 of the closing tools and that tool's ZEICL
//   SCHVSB  tool K and its slaves moved by C times the velocity of K
//   KOPANH  K becomes a slave of the tools it follows
//   SCHMRK  marks (SSTAR 1) the closing tools that close within the step
//   STOPWK  the marked tools of kind 3 stop (kind 0) with their slaves
//   LASTNV  the marked tools of kinds 4, 14 ask for one more contact iteration
//   KRAUMS  the feed iteration of force control (KRASTB) for the marked tools of kinds
//           4, 14: a feed below the tolerance switches the tool to kind 1 or 11
//   ERSLST  the marked tools of kinds 5, 15 take the substitute load (kinds 2, 12)
// A closing tool needs a velocity (error 119). Names are printed up to their first
// blank, whole without one. Serial, main thread; the callers check TRCBCK afterwards.
#pragma once

#include <cstdint>
#include <functional>

#include "datamanagement/run_state.h"

namespace kovran::contact {

void SCHLST(int32_t mode);
void SCHLWG(bool first);
void MINZ90(double& t90, double& tcl);
void SCHVSB(double c, int32_t k);
void KOPANH(int32_t k);
void SCHMRK();
void STOPWK();
void LASTNV(bool& ready);
void KRAUMS(bool& ready);
void ERSLST();

// State of the closing control kept between its calls: the switch to force control is
// ready (set by LASTNV, used by KRAUMS). MODE 1 clears it at every contact preparation.
using ClosingControl = ClosingSwitch;
ClosingControl& closingControl();

// SLAVE appended to the coupling list of MASTER (CUPLED, at most five entries) with
// the factors FSLAVE(SLAVE) := 1; a full list takes nothing: a listing warning that
// names both tools, false.
bool appendCoupling(int32_t master, int32_t slave);

// The feed iteration of force-controlled tools (KRASTB) for the tool whose TSTAR is 1:
// FEED out, TOL in (the step's limit, only read); a failure sets ISTOP. Installed by the
// force control; an empty hook brings back the stop of this build.
using FeedIteration = std::function<void(double& feed, double& tol)>;
void setFeedIteration(FeedIteration f);
void KRASTB(double& feed, double& tol);

// Real field 68 and integer field 69 (NAKKN x 1, zero) once a tool takes a substitute
// load (IFKB > 0) and they are shorter.
void substituteLoadFields();

}  // namespace kovran::contact
