// Test support: a restart point file as text, for the regression cases. Each point is
// loaded into this process's data base (DatLoad, as a restart run reads it) and written
// out by name, one line each:
//   point <increment>
//   var <BLOCK>:<NAME> = <value>            every named variable (globals as :NAME)
//   array <BLOCK>:<NAME> <rows>x<cols> crc x<CRC-32 of its words>
//   area <first>-<last> crc x<CRC-32>       the other words of DmsArea (header, tables),
//                                           in runs of 4096
//   field <I|R> <number> <ident> <rows>x<cols> crc x<CRC-32 of its values>
// So every word of the point is compared, and what a host or a run changes (dates, CPU
// times, thread counts) can be masked by its name.
#pragma once

#include <optional>
#include <string>

namespace kovran::test {

// The text of the points of PATH, or nothing with WHY set when the file is no point file
// or its loading stopped. Replaces the process's data base and pools.
std::optional<std::string> pointText(const std::string& path, std::string& why);

}  // namespace kovran::test
