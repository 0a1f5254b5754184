// The services that change the mesh of the blank during an analysis, as one installable
// table: the way from the increment driver to the rezoning and the trimming. Until a
// service is installed its entry stops through notInThisBuild; the start-up installs
// what the build has (installLayerServices), a test installs doubles for the lifetime
// of a MeshChangeServicesGuard. Whether a job may use them at all is decided at their
// cards (kBuiltFeatures).
//   rezsee(COARSEN, REFINE, DUE, INKCOD)  look-ahead check of the rezoning criteria
//        (REZSEE) on the caller's copies of LDREZO and LREZO: both cleared when no
//        element is a candidate; INKCOD kept positive only when a look-ahead pass is
//        wanted; DUE the increment start's LREZDU, in and out (the look-ahead's armed
//        flag, kept into the increment's repetitions)
//   rezmod(REZFLA, COARSEN, REFINE)  one rezoning step (REZMOD); REZFLA true when the
//        mesh changed, a failure sets ISTOP
//   rezvor()  prepares a rezoning step and writes its back-up (REZVOR)
//   rezbak()  the equation system again after REZVOR (REZBAK)
//   rezdel(MODE)  releases the fields of a rezoning step (REZDEL; 3 from the error
//        reaction, which also clears a pending memory error)
//   stbeop(N)  the trimming operations due in this increment (STBEOP; 0 at the
//        increment start, the attempt number in a repetition); BESFLA when a cut was
//        made, a failure sets ISTOP
#pragma once

#include <cstdint>
#include <functional>

#include "datamanagement/routine_table.h"

namespace kovran {

struct MeshChangeServices {
  std::function<void(bool& coarsen, bool& refine, bool& due, int32_t& inkcod)> rezsee;
  std::function<void(bool& rezfla, bool& coarsen, bool& refine)> rezmod;
  std::function<void()> rezvor, rezbak;
  std::function<void(int32_t mode)> rezdel;
  std::function<void(int32_t attempt)> stbeop;
};

// Every entry a stand-in that stops through notInThisBuild.
MeshChangeServices missingMeshChangeServices();

// The installed table.
const MeshChangeServices& meshChangeServices();
void installMeshChangeServices(const MeshChangeServices& table);

class MeshChangeServicesGuard : public TableGuard<MeshChangeServices> {
 public:
  explicit MeshChangeServicesGuard(const MeshChangeServices& table);
};

}  // namespace kovran
