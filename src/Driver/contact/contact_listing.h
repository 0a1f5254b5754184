// Listing lines shared by the contact routines.
//   setName      the 24-character name of set SET of CATEGORY (2 tools, 1 bodies)
//   shortName    a tool's name up to its first blank; all 24 characters without one
//   atColumn58   HEAD padded (or cut) to 57 characters, then ": "
//   countLine    atColumn58, five blanks and COUNT in 8 digits (columns 65-72)
//   countOver    LINE with ": " in columns 58-59 and COUNT in 8 digits in columns 65-72
//                written over it (columns 60-64 keep what LINE has there, blanks past
//                its end)
//   reportStartPenetration  a tool inside the blank at the start of a block: tool, node
//                and depth to the listing, warning 26 with the same to the message file
//   lastContactState  the lines naming the contact state of a run that ends for
//                convergence problems: increment, contact iteration, nodes on a tool,
//                largest intersection
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Model/node_element_sets.h"

namespace kovran::contact {

inline std::string setName(int32_t set, int32_t category = 2) { return kovran::setName(set, category); }
std::string shortName(int32_t set);
std::string atColumn58(std::string head);
std::string countLine(std::string head, int64_t count);
std::string countOver(std::string line, int64_t count);
// Lines to the listing (IKAUS).
void listing(std::string_view line);
// NODE the internal node number, DEPTH how deep it lies inside tool set TOOL.
void reportStartPenetration(std::string_view routine, int32_t tool, int32_t node, double depth);
std::vector<std::string> lastContactState(int32_t increment);

}  // namespace kovran::contact
