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
// The text between the first OPEN and the first CLOSE after it on CARD, without its outer
// blanks; empty when the card holds no such pair.
std::string textBetween(std::string_view card, char open, char close);
// The set of the name in the text field of the card just read (the text up to its first
// comma in free form), up to a blank: input error 55 when there is none, 56 when no set
// of CATEGORY has it.
int32_t setInTextField(int32_t category);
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

// The pattern of a value group: LETTER marks a position (marked[p] := 1), "," steps to
// the next, "*" is a placeholder; the result is the last marked position. A position
// beyond BOUND is input error ERROR of ROUTINE with PATTERN: on the comma that reaches
// it when COMMABOUND, else on a letter there. Any other character is the same error.
// MARKED holds kMaxPatternPositions + 1 entries.
constexpr int kMaxPatternPositions = 8;
struct PatternRule {
  char letter;
  int bound;
  bool commaBound;
  int32_t error;
  std::string_view routine;
};
int scanPattern(std::string_view text, size_t end, const PatternRule& rule, std::string_view pattern, int marked[]);

// The code card of a node group (boundary conditions, tyings): positions separated by
// commas up to END; LETTER or "-" names the position (CODE 1 or -1), a character
// directly after either that is not a comma is skipped, "*" holds the place. SPECIAL,
// when given, sees every other character first (it may stop the run). A name beyond
// kMaxPatternPositions or any other character is input error ERROR of ROUTINE with the
// card's 24 columns. Result: the last named position (0: none). CODE holds
// kMaxPatternPositions + 1 entries.
int scanCodeCard(std::string_view text, size_t end, char letter, int32_t error, std::string_view routine, int code[],
                 void (*special)(char c, std::string_view card) = nullptr);

// The groups of a node-value card (nodal loads, damping): per group the node list, the
// echo with VALUESTEXT, the pattern card (DESCRIPTOR, 16 columns in the errors), the value
// card; a listed node with fewer unknowns than the last marked position goes to
// TOOFEW(routine, its user number); STORE(unit, node, k, marked, values) for every listed
// node (current numbers).
struct NodeValueMember {
  std::string_view valuesText;
  std::string_view descriptor;
  PatternRule rule;
  void (*tooFew)(std::string_view routine, int32_t user);
  void (*store)(int32_t unit, int32_t node, int k, const int marked[], const double value[]);
};
void readNodeValueGroups(int32_t unit, int32_t ngr, const NodeValueMember& member);

}  // namespace kovran::load_steps
