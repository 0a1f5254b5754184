// The list and set readers of the job input as the load-step readers call them: the
// node, element and pressure-element lists, the set-name reader and the pressure-load
// element file. The readers go through this table, so a test can read list cards
// without a mesh of sets (it installs its own entries and restores them).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovran::load_steps {

struct ListReaders {
  void (*nodes)(int32_t* list, int32_t nmax, int32_t& count, int32_t mode);
  void (*elements)(int32_t* list, int32_t nmax, int32_t& count, int32_t category);
  void (*pressureElements)(int32_t* list, int32_t nmax, int32_t& count);
  void (*setName)(int32_t& pos, int32_t& setno, int32_t category, int32_t kind);
  void (*pressureElementFile)(int32_t m);
};
// The table in use; its defaults are SNLNOD, SNLELM, SNLDRK, INTLST and INPDRK.
ListReaders& listReaders();
ListReaders defaultListReaders();

// The next card as a node list (at most NMAX nodes, MODE as SNLNOD): the listed numbers,
// before the map to the current node numbers. The buffer is the caller's own, so no
// pool moves under it.
std::vector<int32_t> readNodeList(int32_t nmax, int32_t mode);
std::vector<int32_t> readElementList(int32_t nmax, int32_t category);
std::vector<int32_t> readPressureElementList(int32_t nmax);

// The text of the list card just read (text field 1 without trailing blanks), written
// list-directed: one leading blank.
std::string listCardEcho();
// A value card of K real fields: K items "E10.0 " (K = 0: an empty descriptor).
std::string valueDescriptor(int k);

// One group of a node-value card (boundary conditions, nodal loads).
//   readNodeGroup       the node list (at most NMAX nodes), echoed under
//                       " FUER DIE FOLGENDEN KNOTEN:"
//   readPatternCard     the pattern card of unknown positions read with DESCRIPTOR: its
//                       text and where the pattern ends (the first blank); the letters
//                       are the caller's
//   readPositionValues  the value card of positions 1..K: a position of code 1 gets its
//                       value and one echo line, one of code -1 the line "WURDE GELOESCHT";
//                       a value not finite or beyond kLargestInputValue is input error
//                       253 of ROUTINE
std::vector<int32_t> readNodeGroup(int32_t unit, int32_t nmax);
struct PatternCard {
  std::string text;
  size_t end;
};
PatternCard readPatternCard(std::string_view descriptor);
// Beyond this a time step or prescribed value is no forming process's.
constexpr double kLargestInputValue = 1e30;
void readPositionValues(int32_t unit, int k, const int code[], double value[], std::string_view routine);

}  // namespace kovran::load_steps
