// Named start-up variables read by the stop routine and the phase checks.
//   EXIERR  exit status of the normal end (integer)
//   ISTOP   phase failure flag (logical)
// Before the variables exist (early start-up, or a cleared area) the values are kept
// aside; STAVAR moves them into the variables when it defines them.
#pragma once
#include <cstdint>

namespace kovran {
int32_t exitStatus();
void setExitStatus(int32_t status);
bool istop();
void setIstop(bool value);
// Moves the values kept aside into EXIERR and ISTOP (called by STAVAR).
void syncStartupVariables();
}  // namespace kovran
