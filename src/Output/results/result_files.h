// Opening and closing the one result file written at a time.
//   openResultFile   DATASC := BASE + ".asc", DATBIN := BASE + the mode's extension;
//                    opens IKPFO1 (mode 1) or the stream IKPFO2 (other modes) and returns
//                    the name of the file actually opened (the stream opener may fall
//                    back to ".asc" / ".bin"), which DATBIN then holds
//   closeResultFile  mode 1 closes IKPFO1; the stream modes end the stream, and a stream
//                    that was not open is error 166 with ROUTINE and TEXT
//   setGeometryNames TOPASC / TOPBIN (deformable) or TOPSTA / TOPSTB (rigid)
//   listingName      the open file's name from its last directory on, to its first blank
//   awaitResultFiles waits until the result writer has written every compressed file
//                    closed before (the calling thread and its team help), timed as the
//                    output's compression; a failed write is the error stop of STRCLS
//                    (status 6) with the file and the reason
//   drainResultFiles the stop routine's step (setResultDrain): the same wait at every
//                    end; at an error stop a failed write adds its lines to the messages
// Compressed result files are written while the run goes on: the next result output, a
// restart point, a post-processor start and the end of the analysis wait for them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "datamanagement/stop_routine.h"

namespace kovran {

std::string openResultFile(const std::string& base, int32_t mode);
void closeResultFile(int32_t mode, std::string_view routine, std::string_view text);
void setGeometryNames(bool rigid, const std::string& asc, const std::string& bin);
std::string datbinName();
std::string listingName(int32_t mode);
void awaitResultFiles();
void drainResultFiles(StopKind how);

}  // namespace kovran
