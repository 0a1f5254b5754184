// Restart points and increment-control values called by the INPUT phase.
//   INPRES  continued run: reads the restart point named by the restart name (the
//           data-base image inside it), restores the control values and the job,
//           output and restart names, checks the revision; errors stop the run
//   STWAUS  writes the increment-control values with type tags to unit IKPOST
//   RESTOU  writes the restart points that are due (MODE 3 at the end of an increment)
#pragma once

#include <cstdint>

namespace kovran {

void INPRES(int32_t unit);
void STWAUS(int32_t mode);
void RESTOU(int32_t mode);

}  // namespace kovran
