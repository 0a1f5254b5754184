// Warning catalogue: the texts of the numbered warnings and notes.
#include "messages/warning_catalogue.h"

#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/run_utilities.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"

namespace kovran {
namespace {


// T(a:b) with 1-based bounds; the part behind the end of the text is empty.
std::string T(std::string_view t, size_t a, size_t b = std::string_view::npos) {
  if (a > t.size()) return {};
  size_t end = b == std::string_view::npos ? t.size() : std::min(b, t.size());
  if (end < a) return {};
  return std::string(t.substr(a - 1, end - a + 1));
}

const std::string kBox = " " + std::string(71, '*');

}  // namespace

WarningMessage warningMessage(int32_t nr, std::string_view t) {
  using H = WarningHead;
  WarningMessage m;
  auto set = [&](H h, std::vector<std::string> lines) {
    m.head = h;
    m.lines = std::move(lines);
  };
  const std::string all(t);
  switch (nr) {
    case 1: set(H::None, {all}); break;
    case 2:
      set(H::Note, {" IN SET : \"" + T(t, 22) + "\"," + T(t, 14, 21),
                    " SHELL ELEMENTS WITH A VARIABLE THICKNESS HAVE BEEN DETECTED.",
                    " THE DIFFERENCE IN THICKNESS AT THE NODES IS > " + T(t, 1, 13)});
      break;
    case 3:
      set(H::Warning, {" IN \"TYPE OF ANALYSIS\",",
                       " A INCONSISTENT INPUT VALUE WAS GIVEN FOR \"BMENTK\".",
                       " WITHIN THE T51-FILE, NO MEMBRANE ELEMENTS HAVE BEEN FOUND.",
                       " \"BMENTK\" IS BEING SET TO THE DEFAULT VALUE."});
      break;
    case 4:
      set(H::Warning, {" AT LEAST ONE ELEMENT HAS BEEN FOUND IN THE T51-FILE THAT IS OF TYPE 5 OR 2,",
                       " AND WHICH IS NOT ORIENTED IN NEGATIVE Z-DIRECTION. THIS HAS BEEN CHANGED."});
      break;
    case 5:
    case 6:
      set(H::Warning, {" FOR MATERIAL  : " + T(t, 17),
                       " MATERIAL TYPE : " + T(t, 1, 8) + "CALIBRATION GROUP :" + T(t, 9, 16),
                       nr == 5 ? " DESCRIBES THE DEFAULT POLYGON OF A MATERIAL LOOSENING."
                               : " THE POLYGON OF THE YIELD CURVE HAS BEEN LINEAR APPROXIMATED."});
      break;
    case 7:
      set(H::Warning, {" THE GIVEN NUMBER OF LAYERS (" + T(t, 1, 6) + " ) IS INCORRECT.",
                       " THE NUMBER OF LAYERS IS NOW SET AT " + T(t, 7) + "."});
      break;
    case 8:
      set(H::Warning, {" The element " + all + " lies perpendicular to the XY-plane.",
                       " ==> Rolling direction is chosen to be from node 1 to 2!"});
      break;
    case 9:
      set(H::Warning, {" Tying conditions of TYP2 will be used in combination with coupled membrane elements.",
                       " Please note, that stabilization elements can not be", " activated in this case!"});
      break;
    case 10:
      set(H::Warning, {" At the " + T(t, 1, 8) + ". joining point, the gap between",
                       " the node " + T(t, 9, 16) + " and the node " + T(t, 17, 24) + " is " + T(t, 25) + ".",
                       " This is more than 5 times mean tin thickness !"});
      break;
    case 11:
      set(H::Warning, {"", " ===========================================",
                       " MINDESTLAENGE DES GLOBALEN REAL-DATENFELDES",
                       " ===========================================",
                       " --> OHNE VERWENDUNG VON DATEIEN BEI DER LOESUNG",
                       "     LINEAERER GLEICHUNGSSYSTEME         :" + all});
      break;
    case 12:
      set(H::None, {"", " --> FALLS DIE KOPIE DER KOMPAKT GESPEICHERTEN IN",
                    "     DER AUFBAUPHASE VERWENDETEN SYSTEMMATRIX LINKE",
                    "     SEITE AUF EINER DATEI ABGELEGT WIRD :" + all});
      break;
    case 13:
      set(H::None, {"", " --> FALLS DIE ZERLEGTE SYSTEMMATRIX LINKE SEITE",
                    "     AUF EINER DATEI ABGELEGT WIRD       :" + all});
      break;
    case 14:
      set(H::None, {"", " --> FALLS EIN OUT-OF-CORE GLEICHUNGSLOESER",
                    "     VERWENDET WIRD                      :" + all});
      break;
    case 15:
      set(H::None, {"", " The number of degrees of freedom per node is" + all,
                    " Therefore no extension from node- to degree of freedom plain."});
      break;
    case 16:
      set(H::None, {"", "MEMORY FOR SOLVER OF EQUATIONS NOT SUFFICIENT.", "DATA 66 IS INCREASED BY " + all});
      break;
    case 17:
      set(H::Note, {" Snap through of " + T(t, 1, 1) + ".th director",
                    " in element " + T(t, 2, 9) + " of set " + T(t, 10) + "."});
      break;
    case 18: set(H::Note, {" The place of a node in regard to a patch prism is not determinable."}); break;
    case 19:
      set(H::Note, {" A net coarsening under simultaneously present pressure load is",
                    " not possible by now. The automatic net coarsening is being deactivated."});
      break;
    case 20:
      set(H::Note, {" DIE JACOBI-DETERMINANTE IM GAUSS-PUNKT DES ELEMENTES IST KLEINER ALS NULL.",
                    " =============================", "  IGAUSS   IAKEL       DET",
                    " -----------------------------"});
      break;
    case 21:
      set(H::Note, {kBox, " THE ACTUAL NUMBER OF NODES " + T(t, 1, 8) + " EXCEEDS THE MAXIMUM",
                    " ADMISSIBLE NUMBER OF NODES " + T(t, 9, 16) + "!.",
                    " MESH REFINEMENT WILL BE SWITCHED OFF DURING REMAINING",
                    " INCREMENTS OF THE CURRENT BLOCK.", kBox});
      break;
    case 22:
      set(H::Note, {kBox, " NOT ENOUGH MEMORY FOR MORE REZONING STEPS.",
                    " MESH " + all + "FINEMENT WILL BE SWITCHED OFF DURING",
                    " REMAINING INCREMENTS OF THE CURRENT BLOCK.", kBox});
      break;
    case 23:
      set(H::Warning, {kBox, " Force controlled tool " + all, " has no contact with a deformable body.", kBox});
      break;
    case 24:
      // A text names a structural reason for the missing tables instead of the memory.
      if (all.find_first_not_of(' ') == std::string::npos)
        set(H::Warning, {kBox, " NOT ENOUGH MEMORY FOR ASSEMBLY OF ELEMENTS IN THE SAME ORDER!", kBox});
      else
        set(H::Warning, {kBox, " NO ASSEMBLY OF ELEMENTS IN THE SAME ORDER: " + all, kBox});
      break;
    case 25:
      set(H::Warning, {" TO ACCOUNT FOR A NON-ZERO ROLLING ANGLE, MATERIAL MODEL NO_MBL_1",
                       " (INITIATES A PARAMETER FITIING) SHOULD BE USED!", ""});
      break;
    case 26: {
      std::string tool = T(t, 1, 24);
      while (!tool.empty() && tool.back() == ' ') tool.pop_back();
      set(H::Warning, {" Tool " + tool + " penetrates the blank at the start of the block:",
                       " node" + T(t, 25, 32) + " lies" + T(t, 33) + " deep inside the tool."});
      break;
    }
    case 27:
      set(H::Warning, {" REZONING LIST" + T(t, 1, 8) + " NAMES THE PROJECTED-LINE SET" + T(t, 9, 16) + ",",
                       " WHICH THE JOB DOES NOT HAVE: THE LIST MARKS NO ELEMENT."});
      break;
    default:
      set(H::Warning, {" WARNING NUMBER" + fmt::listInt(nr) + " NOT DEFINED"});
      break;
  }
  m.toListing = nr >= 21 && nr <= 25;
  return m;
}

void WRNMLD(int32_t nr, std::string_view name, std::string_view text) {
  WarningMessage m = warningMessage(nr, text);
  std::vector<std::string> head;
  if (m.head != WarningHead::None) {
    head.emplace_back("");
    head.push_back(std::string(m.head == WarningHead::Note ? " MELDUNG AUS DER SUBROUTINE "
                                                           : " WARNUNG AUS DER SUBROUTINE ") +
                   std::string(name));
  }
  bool listing = m.toListing && rio::isOpen(kListing);
  for (const auto& l : head) msgLine(l);
  if (listing)
    for (const auto& l : head) rio::writeLine(kListing, l);
  for (const auto& l : m.lines) msgLine(l);
  if (listing)
    for (const auto& l : m.lines) rio::writeLine(kListing, l);
  if (m.toListing) UFLUSH(kMessageUnit);
}

}  // namespace kovran
