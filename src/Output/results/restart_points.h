// Restart points, the restart input and the iteration value file.
//   INPRES  continued run: reads the restart point named by the restart name (the
//           data-base image inside it), restores the control values and the job,
//           output and restart names, checks the revision; errors stop the run
//   STWAUS  writes the increment-control values with type tags to unit IKPOST
//   RESTOU  writes one restart point: MODE 0 increment start (".t73"), 1 before
//           trimming (".t71"), 2 before rezoning (".t72"), 3 the user or back-up point
//           due at the end of the increment, 4 a back-up point now. A point is the
//           increment record, the data-base image and, with the element state out of
//           core, one record per vector block. A point of its own file is written
//           under a temporary name and renamed once complete; a failed write is
//           error 81 and the point is not listed
//   writeDuePoint  RESTOU mode 3 once the due test is made: a user point (".t30",
//           kept open) when USER is due, else a back-up point when BACK is due
//   WRELGT  element-group state between the in-core field 31, the out-of-core unit
//           OOCUNIT and the restart unit RSTUNIT: MODE 0 sums ELGLEN (reading from
//           RSTUNIT and writing to OOCUNIT when given), 1 out of core to restart file,
//           2 restart file to out of core
//   PPOPWR  next back-up unit of the rotation over NBCKRS files (31 ...); the unit is
//           not opened here: RESTOU writes the file under a temporary name
//   DMPBAK  dump before trimming (MODE 1) or rezoning (MODE 2), unless the last
//           completed increment already has its restart point
#pragma once

#include <cstdint>

namespace kovran {

void INPRES(int32_t unit);
void STWAUS(int32_t mode);

void RESTOU(int32_t mode);
void writeDuePoint(bool user, bool back);
void WRELGT(int32_t oocUnit, int32_t rstUnit, int32_t mode);
int32_t PPOPWR();
void DMPBAK(int32_t mode);

}  // namespace kovran
