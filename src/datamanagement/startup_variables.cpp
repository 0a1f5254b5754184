// Named start-up variables read by the stop routine and the phase checks.
#include "datamanagement/startup_variables.h"

#include <atomic>

#include "datamanagement/dms_area.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/globals.h"

namespace kovran {

using namespace kovran::var;

namespace {
constexpr IntVar kExierr = EXIERR;
constexpr LogVar kIstop = ISTOP;

int32_t g_exierr = 0;
std::atomic<bool> g_istop{false};

// The variable stands at its word when its entry carries its name.
bool defined(const NamedVar& v, std::string_view name) {
  return Dms::word(hdr::VMINIT_DONE) == 1 && Dms::key(v.entryWord()) == Name8(name);
}
}  // namespace

int32_t exitStatus() { return defined(kExierr, "EXIERR") ? kExierr.get() : g_exierr; }

void setExitStatus(int32_t status) {
  g_exierr = status;
  if (defined(kExierr, "EXIERR")) kExierr.set(status);
}

bool istop() {
  if (!defined(kIstop, "ISTOP")) return g_istop.load();
  return (std::atomic_ref<word_t>(Dms::word(kIstop.valueWord())).load() & 1) != 0;
}

// Element routines of several threads raise the flag at once: atomic stores.
void setIstop(bool value) {
  g_istop.store(value);
  if (defined(kIstop, "ISTOP")) std::atomic_ref<word_t>(Dms::word(kIstop.valueWord())).store(value ? 1 : 0);
}

void syncStartupVariables() {
  if (defined(kExierr, "EXIERR")) kExierr.set(g_exierr);
  if (defined(kIstop, "ISTOP")) kIstop.set(g_istop.load());
}

}  // namespace kovran
