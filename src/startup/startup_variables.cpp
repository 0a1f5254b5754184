// Placeholder bodies until the variable blocks land.
#include "startup/startup_variables.h"

namespace kovran {
namespace { int32_t g_exierr = 0; }
int32_t exitStatus() { return g_exierr; }
void setExitStatus(int32_t status) { g_exierr = status; }
}  // namespace kovran
