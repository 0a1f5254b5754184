// Placeholder bodies until the unit table lands.
#include "datamanagement/unit_table.h"
#include "datamanagement/stop_routine.h"

namespace kovran {
void DMUINI(word_t, word_t, word_t, word_t) {}
void DMDEF(std::string_view, word_t) {}
void DMGET(std::string_view, word_t& unit) { unit = 0; }
word_t DMGET(std::string_view) { return 0; }
void DMOPEN(word_t, std::string_view, std::string_view, std::string_view, std::string_view, word_t) {}
void DMCLOSE(word_t, std::string_view) {}
void UNTNAM(word_t, word_t, std::string& name) { name = "unknown"; }
std::string UNTNAM(int32_t, int32_t) { return std::string(); }
void UNTLST(std::string_view) {}
void UNTLIS(std::string_view) {}
void DMERR(word_t, std::string_view routine, std::string_view) { PRGEND(routine); }
int64_t unitEntryByName(std::string_view) { return 0; }
int64_t unitEntryByNumber(word_t) { return 0; }
}  // namespace kovran
