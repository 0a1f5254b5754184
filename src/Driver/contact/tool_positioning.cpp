#include "Driver/contact/tool_positioning.h"

#include <algorithm>
#include <string>

#include "Dafeld/data_fields.h"
#include "Driver/contact/contact_listing.h"
#include "Driver/contact/contact_records.h"
#include "Driver/contact/initial_motion.h"
#include "Model/node_element_sets.h"
#include "Model/tools/tool_kinematics.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/reibung.h"
#include "datamanagement/variables/setinfo.h"
#include "datamanagement/variables/werkzeug.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;
using namespace kovran::tools;

namespace {

bool toolInContact(int32_t l) {
  const FieldView<int32_t> surface = intField(ifld::FieldI64);
  const contact::ToolContact c;
  for (int32_t s = 1; s <= NAOKN.get(); ++s) {
    const int32_t p = c.p1(surface(s, 1));
    if (p != 0 && contact::toolOfPatch(p) == l) return true;
  }
  return false;
}

void pendingToolToTool(int32_t sets) {
  for (int32_t l = 1; l <= sets; ++l) {
    if (INBE(l, 1) >= -kMaxTools) continue;
    const int32_t k = -INBE(l, 1) - kMaxTools;
    if (k > sets)
      errorStop(41, "WKZPOS", "INBE(" + std::to_string(l) + ",1) aims at tool " + std::to_string(k) + ", beyond NASSET");
    if (ITPOS(k) < 0 && !toolInContact(l)) contact::MOVETT(l);
  }
}

// The released node N and patch P as the listing gives them.
void listRelease(int32_t n, int32_t p) {
  int32_t set = 0, user = 0, tool = 0, patch = 0;
  QSETNOD(set, user, n, 1);
  QSETELM(tool, patch, p, 2);
  const int32_t dof = intField(ifld::NodeDofStart)(n) + 1;
  contact::listing("");
  contact::listing(" " + contact::setName(set, 1) + " KNOTEN " + fmt::I(user, 8) + " WIRD VON");
  contact::listing(" " + contact::setName(tool) + " PATCH  " + fmt::I(patch, 8) + " GELOEST. KONTAKTKRAFT = " +
                   fmt::PE(-realField(rfld::DofR45)(dof), 13, 6));
}

void release(int32_t i, const std::string& name) {
  const bool record = IMELDE.get() >= 3;
  contact::ToolContact c;
  int32_t count = 0;
  const int32_t nakkn = NAKKN.get();
  for (int32_t n = 1; n <= nakkn; ++n) {
    const int32_t p = c.releaseTool(n, i);
    if (p == 0) continue;
    ++count;
    if (record) {
      const ScratchView<int32_t> list('I', 10);
      list(count) = n;
      list(int64_t(nakkn) + count) = p;
    }
  }
  contact::listing(contact::countLine(" ANZAHL GELOESTER KNOTEN VOM WERKZEUG " + name, count));
  if (record) {
    const ScratchView<int32_t> list('I', 10);
    for (int32_t r = 1; r <= count; ++r) listRelease(list(r), list(int64_t(nakkn) + r));
  }
}

// After a release the friction forces of the increment before (DofR67, which RSEITE adds to
// the increment's first right-hand side) stay only at the nodes that still have a source
// of friction: a tool patch, the active blank-holder substitute or a draw bead. A released
// node's residual has none; left there, they turned the first Newton step of the
// U-channel's springback at 19.6 kN away from the residual (50 mm, nearly orthogonal to
// it) and the iteration diverged.
void dropReleasedFriction() {
  const FieldView<double> friction = realField(rfld::DofR67), beads = realField(rfld::DofR183);
  if (friction.size() == 0) return;
  const FieldView<int32_t> start = intField(ifld::NodeDofStart), faces = intField(ifld::NodeContactFaces),
                           holder = intField(ifld::NodeI69);
  const bool substitute = IFKB.get() > 0, contact = REITYP.get() > 0;
  const int32_t nodes = std::min<int32_t>(NAKKN.get(), start.rows());
  for (int32_t n = 1; n <= nodes; ++n) {
    const int64_t k = start(n);
    if (k < 0 || k + 3 > friction.size()) continue;
    if (substitute && n <= holder.rows() && holder(n) > 0) continue;
    if (contact && n <= faces.rows() && faces(n, 1) > 0) continue;
    bool bead = false;
    for (int64_t j = k + 1; j <= k + 3 && j <= beads.size(); ++j) bead = bead || beads(j) != 0.0;
    if (!bead)
      for (int64_t j = k + 1; j <= k + 3; ++j) friction(j) = 0.0;
  }
}

}  // namespace

void WKZPOS() {
  const int32_t sets = toolsInUse();
  pendingToolToTool(sets);
  bool released = false;
  for (int32_t i = 1; i <= sets; ++i) {
    if (ITPOS(i) == 0) continue;
    const std::string name = contact::setName(i), shortName = nameToBlank(name);
    contact::listing("");
    if (ITPOS(i) < 0) release(i, name), released = true;
    const double v[3] = {VTPOS.get(i, 1), VTPOS.get(i, 2), VTPOS.get(i, 3)};
    contact::listing(" DIE VERSCHIEBUNG FUER WERKZEUG " + shortName);
    std::string moved = " BETRAEGT : ";
    moved.resize(30, ' ');
    contact::listing(moved + fmt::PE(v[0], 14, 6) + fmt::PE(v[1], 14, 6) + fmt::PE(v[2], 14, 6));
    if (v[0] * v[0] + v[1] * v[1] + v[2] * v[2] > 1e-6) WKZVSB(i, v[0], v[1], v[2]);
    if (ITPOS(i) < 0) contact::listing(" WERKZEUG " + shortName + " WIRD VOM KONTAKT GELOEST.");
    contact::keepReference(i, v);
    ITPOS(i) = 0;
  }
  if (released) dropReleasedFriction();
}

}  // namespace kovran
