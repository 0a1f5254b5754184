// Standard units of a run and the symbolic unit opener.
#pragma once

namespace kovran {
// Close every unit at the end of a run (message file gets the end date; compression).
void UNTEND();
}  // namespace kovran
