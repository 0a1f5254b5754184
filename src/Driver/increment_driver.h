// Increment driver.
//   DRIVER  all load-step blocks and increments until the job file is exhausted or
//           the loop is left early; sets EXIERR (0, 1, 2, 4 or 5), prints the total
//           run time, writes the last progress-file lines; always returns
//   NORSYS  local nodal systems along the nodal normals (new start with SHELLM set)
#pragma once

namespace kovran {

void DRIVER();
void NORSYS();

}  // namespace kovran
