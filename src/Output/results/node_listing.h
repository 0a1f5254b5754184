// Node listing of the increment output (AUSGAB, "NODE" due): per node output request the
// wanted quantities of its nodes, one line per node.
//   KNOLST  the listing: unit by WSELKN (0 the listing, 1 or 4 ".nod", else none), its
//           head, per request the body's name block and, per wanted code 1..5 (5 only
//           with contact), a title block and the node lines. A blank list, ALL or VAR
//           lists every node of the body in its order
//   KNOWRT  user number and the three values of a list entry for a code: 1 incremental
//           and 2 total displacements, 3 reactions (fixed) and residuals (free), 4 the
//           applied loads (with volume and pressure loads), 5 contact and friction
//           forces; 1-4 turned by the node's transformation, 4 then zeroed at its fixed
//           freedoms. False for code 5 without contact
//   KNOZEI  one node line: I8 user number, three 1PE13.6
// Lists: RDINTL through the set-up actions, LSTKNO (unknown numbers: error 10). Main
// thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datamanagement/named_arrays.h"

namespace kovran {

// MAXAUS requests, quantity codes of KNVAUS (the declared column counts LD and NCODES
// are not used), body ranges TOPOLO with MAXSET rows.
void KNOLST(int32_t maxaus, int32_t ld, const arrays::IntArray& topolo, int32_t maxset, int32_t ncodes,
            const arrays::IntArray& knvaus, const arrays::IntArray& nsetka, const arrays::TextArray& knlist);
bool KNOWRT(int32_t entry, int32_t code, int32_t& user, std::array<double, 3>& values);
std::string KNOZEI(int32_t user, const std::array<double, 3>& values);

// Shared by the node and the element listing:
//   listingUnit   OWN (the node or element listing file) or the listing by WSELKN; 0: none
//   listingTitle  the head (PRVNAM's first CHARS characters, the date, the job title) and
//                 TITLE with the increment, under DASHES dashes
//   setNameBlock  the name block of a request's body
//   requestList   the internal numbers of a request's list TEXT (CAPACITY at most; "all"
//                 is every member of body SET); NODES: nodes, else elements
int32_t listingUnit(int32_t own);
void listingTitle(int32_t unit, size_t chars, std::string_view title, int dashes);
void setNameBlock(int32_t unit, int32_t set);
std::vector<int32_t> requestList(std::string_view text, int32_t set, int32_t capacity, bool nodes);

}  // namespace kovran
