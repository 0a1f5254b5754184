// The evaluation report: brought up to date after every increment result output and once
// at the end of the run.
//   EVLREP  FINAL 0 after a result output: the report count and the block's step entry
//           move on; any other value: the final report, which changes neither. Builds the
//           evaluation table and writes "evaluation.asc", "evaluation.ses",
//           "OO_Macros.xba", "MOW_Macros.bas", "report.ses" and, with picture lines in
//           the job title, "pictures.ses" into the result directory, then starts the
//           post-processor named by KOVRAN_Q7EXE on the command files this call wrote
//           (not after a result output when KOVRAN_Q7CALL holds "ONLY_AT_END")
//   startPostProcessor  runs PROGRAM (a program and blank-separated options, no shell)
//           with "-b", "-s", FILE, standard input from /dev/null, and waits for it; a
//           failed start or an exit status other than 0 is one line in the message file
// The first report of a run counts the increment result files of earlier increments
// already in the result directory (a restart under its own name), so post numbers follow
// them. State in RunState (count, step table, milestones, maxima). No error path; never
// stops the run. Main thread only, between increments.
#pragma once

#include <cstdint>
#include <string>

namespace kovran {

void EVLREP(int32_t final);
void startPostProcessor(const std::string& program, const std::string& file);

}  // namespace kovran
