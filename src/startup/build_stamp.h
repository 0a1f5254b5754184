// Build date and time of the program, from the one generated source of the build
// (cmake/build_stamp.cmake): only that object changes when the stamp does.
#pragma once

#include <string_view>

namespace kovran {

// Build date ("Mmm dd yyyy") and time ("hh:mm:ss") of the program.
std::string_view buildDate();
std::string_view buildTime();

}  // namespace kovran
