// Restart list: the restart points written so far, newest first, in integer field 199
// (rows of block, increment, file number, remaining percentage x 1e7) and as the text
// file ".res" on unit IKRES (18).
//   updateRestartList   enters the point of increment INKI in file FILE (30, 31-39, 71,
//                       72); every other row naming a rewritten file (not 30) is dropped
//   writeRestartList    rewrites ".res" from its start; BASENAME is the bare name of the
//                       file just written, whose last two characters give way to each
//                       row's file number
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kovran {

void updateRestartList(int32_t file);
void writeRestartList(std::string_view baseName);

// The ".res" line of one row.
std::string restartListLine(int32_t block, int32_t incr, int32_t percent7, std::string_view file);

}  // namespace kovran
