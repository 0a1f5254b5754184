// The contact update after a cut: the steps in order with the widened distances they see,
// the widening by half the thickness or by the largest displacement, deformable contact
// and links only when switched on, the normals only for membranes with MKMITF, and the
// distances restored when the tool contact's status fails.
#include "Driver/trimming/cut_contact.h"

#include <gtest/gtest.h>

#include <string>

#include "datamanagement/dms_area.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"
#include "support/data_base.h"

using namespace kovran;
using namespace kovran::trim;

namespace {

struct Recorder {
  std::string calls;
  double umax = 0.0;
  bool failNapavc = false;
  CutContactServices table() {
    CutContactServices s;
    auto note = [this](const std::string& what) { calls += (calls.empty() ? "" : " ") + what; };
    s.normals = [note] { note("KNONOR"); };
    s.largestDisplacement = [this] { return umax; };
    s.napavc = [this, note] {
      note("NAPAVC(" + std::to_string(var::DIST.get()) + ")");
      if (failNapavc) Dms::word(hdr::AbortFlag) = 3;
    };
    s.naverc = [note] { note("NAVERC(" + std::to_string(var::DIST.get()) + ")"); };
    s.patdec = [note] { note("PATDEC(" + std::to_string(var::VORDIS.get()) + ")"); };
    s.verdec = [note] { note("VERDEC"); };
    s.loedop = [note] { note("LOEDOP"); };
    s.shareLinks = [note] { note("VERKRB"); };
    return s;
  }
};

}  // namespace

TEST(CutContact, StepsAndWidenedDistances) {
  startupDataBase();
  const struct {
    const char* what;
    double umax;
    int32_t mkdef, nverbe, membrn;
    bool mkmitf;
    std::string calls;
  } cases[] = {
      {"no displacement yet", 0.0, 0, 0, 0, false, "NAPAVC(2.500000) NAVERC(2.500000) LOEDOP"},
      {"a displacement above half the thickness", 3.0, 0, 0, 0, false, "NAPAVC(5.000000) NAVERC(5.000000) LOEDOP"},
      {"deformable contact and links", 3.0, 1, 2, 0, false,
       "NAPAVC(5.000000) NAVERC(5.000000) PATDEC(7.000000) VERDEC LOEDOP VERKRB"},
      {"membranes with their normals", 0.0, 0, 0, 1, true, "KNONOR NAPAVC(2.500000) NAVERC(2.500000) LOEDOP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    var::DIST = 2.0, var::VORDIS = 4.0, var::MBDICK = 1.0;
    var::MKDEF = c.mkdef, var::NVERBE = c.nverbe, var::MEMBRN = c.membrn, var::MKMITF = c.mkmitf;
    Recorder r;
    r.umax = c.umax;
    KONCUT(r.table());
    EXPECT_EQ(r.calls, c.calls);
    EXPECT_EQ(var::DIST.get(), 2.0);
    EXPECT_EQ(var::VORDIS.get(), 4.0);
  }
  // A failed node-on-patch status skips the rest; DIST has its value back.
  var::MKDEF = 1, var::NVERBE = 1, var::MEMBRN = 0, var::MKMITF = false;
  Recorder r;
  r.failNapavc = true;
  KONCUT(r.table());
  EXPECT_EQ(r.calls, "NAPAVC(2.500000)");
  EXPECT_EQ(var::DIST.get(), 2.0);
  Dms::word(hdr::AbortFlag) = 0;
}
