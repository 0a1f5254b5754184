// Restart input: finding a restart point among the restart files and reading it back.
//   RESTIN  MODE 1 restart run (NAME the restart name), 2 return to the last dump, 3
//           return to the increment-start point (NAME the output name). The wanted
//           increment is NEURES: n > 0 the restart input file (".t40", else ".t30", also
//           compressed), -n the back-up, rezoning and trimming files, -999999999 the
//           newest point of all. Points are skipped by their record framing, never
//           loaded; a point whose records are cut short counts as not found. The
//           records carry their CRC-32: the wanted point is checked whole before it is
//           loaded, a record that fails (or a point of another image revision) refuses
//           the file with error 51 naming it, after a line that says why. A loaded
//           point whose sizes this program cannot take (restart_checks.h) is refused
//           the same way, before its element state is read. A
//           compressed file is uncompressed into a temporary file of this run, the
//           original is never touched. On return the data base holds the point; modes
//           1 and 2 set INKE and NEURES to its increment
//   RDDUMP  back to the latest listed restart point of this run (NEURES): the data base
//           of the point with the run's names, post names, rezoning switches, back-up
//           settings, element-state switch, INKI, INKE and DZEIT kept; no listed point
//           is error 51. Out of core the point's element state goes back onto the
//           out-of-core unit
//   INPRES  (restart_points.h) the restart run's input: RESTIN(1) keeping what belongs
//           to the running program (names, revision, machine, material directory and
//           program name, thread count and the control values of RESKON); the
//           header's machine key names the running machine; another thread count (or
//           assembly order with threads) rebuilds the solution vectors, vector blocks,
//           element groups and contact data
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kovran {

void RESTIN(int32_t mode, std::string_view name);
void RDDUMP();

// The whole-point check behind an increment record: every record framed, the image
// ranges of their declared lengths; a record that fails its check sum is Damaged (with
// VERIFY every record's sum is judged, otherwise those read whole). Tests use it on a
// positioned unit.
enum class PointBody { Whole, CutShort, Foreign, Damaged };
PointBody skipPointBody(int unit, int& records, bool verify = false);

}  // namespace kovran
