// Keyword 7: projected lines as draw beads (kinds, forces, directions) and the three
// global values of the draw-bead model.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Input/load_steps/bead_lines.h"
#include "Input/load_steps/echo_lines.h"
#include "Input/load_steps/list_cards.h"
#include "Input/load_steps/load_step_readers.h"
#include "Model/node_element_sets.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/text_helpers.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/projline.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/card_reader.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

using namespace load_steps;

constexpr arrays::IntArray TOPSIK{arrays::arrayAt("SETINFO:TOPSIK")};
constexpr arrays::RealArray SIKDIR{arrays::arrayAt("PROJLINE:SIKDIR")};
constexpr int32_t kBeadSets = 100;
constexpr double kLocking = 12000.0, kLockingStored = 12001.0;

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

}  // namespace

void PROJL1(int32_t unit, int32_t nproj, std::vector<int32_t>& groups) {
  const int32_t naksi = std::max(NAKSI.get(), 0);
  groups.assign(size_t(kBeadSets) + 1, 0);
  for (int32_t g = 1; g <= nproj; ++g) {
    std::vector<int32_t> list(size_t(naksi) + 1, 0);
    int32_t count = 0;
    listReaders().nodes(list.data(), naksi, count, 3);
    count = std::clamp(count, 0, naksi);
    const int32_t tool = count <= naksi ? list[size_t(count)] : 0;
    const std::string text = rtrim(cardState().text());
    echo(unit, " DIE PROJIZIERTE LINIE " + text);

    int32_t pos = 1, set = 0;
    listReaders().setName(pos, set, 3, 1);
    if (set > kBeadSets) EINFEH(159, "PROJL1", fmt::I(set, 4) + fmt::I(kBeadSets, 4) + "PROJECTED LINES");
    if (set < 1) EINFEH(56, "INSNR ", text);
    const std::string rest = upper(std::string_view(text).substr(std::min<size_t>(size_t(std::max(pos, 1)) - 1,
                                                                                  text.size())));
    groups[size_t(set)] = rest.find("VAR") != std::string::npos ? 9999 : -1;
    if (count <= naksi && set <= int32_t(TOPSIK.rows())) TOPSIK(set, 5) = tool;

    LININT("A0    E10.0 E10.0 E10.0 E10.0 ");
    const std::string head = upper(cardState().card());
    double force = 0.0, uplift = 0.0, dir[3];
    if (head.rfind("ABSPERREN", 0) == 0 || head.rfind("LOCKED", 0) == 0) {
      force = kLockingStored;
      uplift = REAFLD(1, 0.0);
      dir[0] = REAFLD(2, 0.0), dir[1] = REAFLD(3, 0.0), dir[2] = REAFLD(4, 1.0);
      echo(unit, " ENTSPRICHT EINER ABSPERRLEISTE");
    } else {
      LINREP("E10.0 E10.0 E10.0 E10.0 E10.0 ");
      force = REAFLD(1, 0.0);
      uplift = std::max(0.0, REAFLD(2, 0.0));
      dir[0] = REAFLD(3, 0.0), dir[1] = REAFLD(4, 0.0), dir[2] = REAFLD(5, 1.0);
      if (force < kLocking) {
        echo(unit, realLine(" ENTSPRICHT EINER RUECKHALTEKRAFT VON [KRAFT/LAENGE]", force));
        if (uplift > 0.0) echo(unit, realLine(" ENTSPRICHT EINER AUFTRIEBSKRAFT  VON [KRAFT/LAENGE]", uplift));
      } else {
        echo(unit, realLine(" WIRD, WEGEN DER SEHR HOHEN RUECKHALTEKRAFT VON", force));
        echo(unit, " ALS ABSPERRLEISTE BETRACHTET.");
        force = kLockingStored;
        uplift = 0.0;
      }
    }
    for (int c = 0; c < 3; ++c) SIKDIR.set(set, c + 1, dir[c]);
    const FieldView<double> values = realField(rfld::LineR175);
    for (int32_t i = 0; i < count; ++i) {
      const int32_t node = list[size_t(i)];
      if (node < 1 || node > values.rows()) continue;
      values(node, 1) = force;
      values(node, 2) = uplift;
    }
  }
}

void PROJL2(int32_t unit, const std::vector<int32_t>& groups, int32_t& nproj) {
  nproj = 0;
  const FieldView<int32_t> kinds = intField(ifld::FieldI170), ends = intField(ifld::LineSegNodes);
  const FieldView<double> values = realField(rfld::LineR175);
  for (int32_t s = 1; s < int32_t(groups.size()); ++s) {
    const int32_t g = groups[size_t(s)];
    if (g == 0) continue;
    ++nproj;
    const std::string name = setName(s, 3), shown = nameToBlank(name);
    const int32_t firstNode = TOPSIK(s, 1), nodes = TOPSIK(s, 2);
    const int32_t first = TOPSIK(s, 3), last = std::min(first + TOPSIK(s, 4) - 1, kinds.rows());
    int32_t kind = -1;
    if (g == -1) {
      double smallest = 1e10, largest = -1e10;
      for (int32_t n = firstNode; n < firstNode + nodes && n <= values.rows(); ++n) {
        smallest = std::min(smallest, values(n, 1));
        largest = std::max(largest, values(n, 1));
      }
      if (smallest > kLocking) {
        kind = -2;
        for (int32_t n = firstNode; n < firstNode + nodes && n <= values.rows(); ++n) values(n, 1) = 0.0;
        LKLEMM = true;
      } else if (smallest != largest) {
        kind = -3;
        echoEmpty(unit);
        echo(unit, " DIE PROJIZIERTE LINIE " + shown + " HAT VARIABLE  LASTEN.");
      }
      for (int32_t e = std::max(first, 1); e <= last; ++e) kinds(e) = kind;
      continue;
    }
    int32_t polygon = 0;
    GNAMSET(name, polygon, 6);
    if (polygon == 0) EINFEH(70, "PROJL2", name);
    echoEmpty(unit);
    echo(unit, " DIE GEOMETRIE DER VARIABLEN PROJIZIERTEN LINIE " + shown);
    echo(unit, " WIRD ALS POLYGON DEFINIERT.");
    for (int32_t e = std::max(first, 1); e <= last; ++e) kinds(e) = polygon;
    for (int32_t e = std::max(first, 1); e < last; ++e)
      if (ends(e, 2) != ends(e + 1, 1)) EINFEH(241, "PROJL2", name);
  }
}

void PROJLP(int32_t unit, int32_t given) {
  if (given == 1)
    LININT("A0    I5    E10.0 E10.0 I5    ");
  else
    clearGiven(2, 2);
  echoEmpty(unit, 2);
  echo(unit, " PROJIZIERTE LINIEN");
  echo(unit, " " + std::string(18, '-'));
  if (INKI.get() == 0) {
    FKLEMM = 1e8;
    VGPARA = 0.1;
    PLKAUS = 0;
    LASTPL = false;
    LKLEMM = false;
  }
  int32_t nproj = INTFLD(1, 0);
  PLKAUS = INTFLD(2, PLKAUS.get());
  VGPARA = REAFLD(1, VGPARA.get());
  FKLEMM = REAFLD(2, FKLEMM.get());
  echoEmpty(unit);
  echo(unit, realLine(" GLAETTUNGSPARAMETER:", VGPARA.get()));
  if (nproj < -1) EINFEH(129, "PROJLP", fmt::I(nproj, 8) + "PROJECTED LINES");
  echoEmpty(unit);
  if (nproj == 0) {
    echo(unit, " DIE PARAMETER FUER \"PROJIZIERTE LINIEN\" WERDEN NICHT MODIFIZIERT.");
    NAKPRJ = 0;
    if (LASTPL.get()) {
      const std::span<int32_t> kinds = intField(ifld::FieldI170).span();
      if (std::none_of(kinds.begin(), kinds.end(), [](int32_t k) { return k != 0; })) {
        LASTPL = false;
        LKLEMM = false;
      }
    }
    return;
  }
  if (nproj == -1) {
    echo(unit, " DIE PARAMETER FUER \"PROJIZIERTE LINIEN\" WERDEN GELOESCHT.");
  } else {
    echo(unit, " ANZAHL DER GRUPPEN VON KARTEN ZUR DEFINITION");
    echo(unit, countLine(" DER PROJIZIERTEN LINIEN", nproj));
  }

  LASTPL = false;
  LKLEMM = false;
  const int32_t naksi = std::max(NAKSI.get(), 1), nasil = std::max(NASIL.get(), 1);
  RDAFL(1, rfld::LineR170, naksi, 1);
  RDAFL(1, rfld::LineR175, naksi, 2);
  RDAFL(1, rfld::LineR176, nasil, 1);
  RDAFL(1, rfld::LineR178, nasil, 2);
  for (int32_t f : {rfld::LineR175, rfld::LineR170})
    for (double& v : realField(f).span()) v = 0.0;
  for (int32_t& v : intField(ifld::FieldI170).span()) v = 0;

  if (nproj > 0) {
    LASTPL = true;
    std::vector<int32_t> groups;
    PROJL1(unit, nproj, groups);
    PROJL2(unit, groups, nproj);
  }
  const BeadCounts made = SIKGEO();
  if (made.segments > 0 && PLKAUS.get() != 0) SIKAUS(made.points, made.segments);
  if (made.segments == 0) LASTPL = false;
  NAKPRJ = nproj;
}

}  // namespace kovran
