// Element warnings of the element and material routines.
#include "Element/common/element_warnings.h"

#include <atomic>

#include "Model/node_element_sets.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/locks.h"
#include "datamanagement/record_io.h"
#include "datamanagement/run_state.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/text_helpers.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/inciter.h"

namespace kovran {

using namespace kovran::var;

namespace {

void raise(const LogVar& flag) { std::atomic_ref<word_t>(Dms::word(flag.valueWord())).store(1); }
}  // namespace

std::vector<std::string> elementWarningLines(int32_t nr, std::string_view name, int32_t inki,
                                             int32_t k, std::string_view setName, int32_t director) {
  std::vector<std::string> l;
  l.emplace_back("");
  l.push_back(" WARNUNG: AUS DER SUBROUTINE " + std::string(name) + " IM INKREMENT" + fmt::I(inki, 8));
  switch (nr) {
    case 1:
      l.push_back(" DURCHSCHLAG IM " + (director > 0 ? std::to_string(director) : std::string("?")) +
                  ".TEN DIREKTOR DES ELEMENTES " + fmt::I(k, 8));
      l.push_back(" IM SET " + std::string(setName) + ".");
      break;
    case 2:
      l.emplace_back(" STOFFGESETZ-ITERATION NICHT KONVERGENT.");
      break;
    case 3:
      l.emplace_back(" VERZERRUNGEN UEBERSCHREITEN DEN WERTEBEREICH DES");
      l.emplace_back(" VORGEGEBENEN VERFESTIGUNGSPOLYGONS.");
      break;
    case 4:
    case 5:
    case 6:
      l.emplace_back(" WIEDERHOLUNG DES ZEITSCHRITTES DA STOFFGESETZ-ITERATION NICHT KONVERGENT.");
      break;
    default:
      l.emplace_back(" INTERNER FEHLER :");
      l.push_back(" DIE WARNUNG MIT DER NUMMER" + fmt::I(nr, 8) + " IST NICHT BEKANNT!");
  }
  return l;
}

void ELWARN(int32_t nr, std::string_view name, int32_t iel, std::string_view extra, int32_t director) {
  int32_t iset = 0, k = 0;
  std::string setName;
  if (findElementSet(iel, 1, iset, k)) {
    GSETNAM(setName, iset, 1, kSetNameLength);
    setName.resize(size_t(LENSTR(setName)));
  } else {
    k = iel;  // no set: the internal number, and the fault is counted
    runState().elementsWithoutSet.fetch_add(1);
  }
  setIstop(true);
  bool known = nr >= 1 && nr <= 6;
  std::vector<std::string> lines = elementWarningLines(nr, name, INKI.get(), k, setName, director);
  {
    LockScope lock(ParallelLock());
    if (known)
      for (const auto& s : lines) msgLine(s);
    if (!extra.empty()) msgLine(extra);
    for (const auto& s : lines) rio::writeLine(kListing, s);
    if (nr == 1) raise(DIREK);
    if (nr >= 2 && nr <= 6) raise(STOFF);
  }
  if (nr >= 2 && nr <= 6 && Dms::hdr(hdr::DEBUG) > 0)
    rio::writeLine(kListing, " INTELM =" + fmt::I(k, 8) + " IN " + setName);
}

std::vector<std::string> lawWarningLines(std::string_view name, int32_t element, int32_t layer) {
  return {"", " WARNUNG: AUS DER SUBROUTINE " + std::string(name), " STOFFGESETZ-ITERATION NICHT KONVERGENT.",
          " ELEMENT:" + fmt::I(element, 8) + ", LAYER:" + fmt::I(layer, 3)};
}

void LAWWARN(std::string_view name, int32_t element, int32_t layer) {
  const std::vector<std::string> lines = lawWarningLines(name, element, layer);
  setIstop(true);
  LockScope lock(ParallelLock());
  for (const auto& s : lines) msgLine(s);
  raise(STOFF);
}

int64_t elementsWithoutSet() { return runState().elementsWithoutSet.load(); }

}  // namespace kovran
