# Writes the build stamp source OUT: the date and time of the build for the version line.
# Run by the build when a source changes, so an unchanged tree rebuilds nothing.
string(TIMESTAMP date "%b %d %Y" UTC)
string(TIMESTAMP time "%H:%M:%S" UTC)
file(WRITE "${OUT}" "// Generated at build time by cmake/build_stamp.cmake.
#include \"startup/build_stamp.h\"

namespace kovran {

std::string_view buildDate() { return \"${date}\"; }
std::string_view buildTime() { return \"${time}\"; }

}  // namespace kovran
")
