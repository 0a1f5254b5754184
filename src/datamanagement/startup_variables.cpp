#include "datamanagement/startup_variables.h"

#include "datamanagement/dms_area.h"
#include "datamanagement/variable_tables.h"

namespace kovran {

namespace {
constexpr IntVar kExierr = vars::intVar(":EXIERR");
constexpr LogVar kIstop = vars::logVar(":ISTOP");

int32_t g_exierr = 0;
bool g_istop = false;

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

bool istop() { return defined(kIstop, "ISTOP") ? kIstop.get() : g_istop; }

void setIstop(bool value) {
  g_istop = value;
  if (defined(kIstop, "ISTOP")) kIstop.set(value);
}

void syncStartupVariables() {
  if (defined(kExierr, "EXIERR")) kExierr.set(g_exierr);
  if (defined(kIstop, "ISTOP")) kIstop.set(g_istop);
}

}  // namespace kovran
