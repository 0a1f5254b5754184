// Standard units of a run and the symbolic unit opener.
#include "startup/standard_units.h"

#include <algorithm>
#include <string>

#include "datamanagement/array_store.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/layer_hooks.h"
#include "datamanagement/record_io.h"
#include "datamanagement/run_utilities.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variables/datpost.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/restart.h"
#include "messages/error_catalogue.h"
#include "messages/os_services.h"
#include "messages/result_stream.h"
#include "startup/output_files.h"
#include "startup/variable_blocks.h"

namespace kovran {

using namespace kovran::var;

namespace {

// How PPOPEN opens a unit.
enum class Kind { Plain, Own, Direct, Scratch, ResultAsc, ResultBin, History, Fun, Srta, None };
enum Base : char { Job = 'j', Out = 'o' };

struct UnitSpec {
  std::string_view name;
  int32_t unit;
  Kind kind;
  char base = Out;
  std::string_view ext{};     // extension, or the history curve name
  std::string_view status{};  // "OLD" / "UNKNOWN"
  char form = 'F';            // F formatted, U unformatted
};

constexpr UnitSpec P(std::string_view n, int32_t u, char base, std::string_view ext, std::string_view st,
                     char form) {
  return {n, u, Kind::Plain, base, ext, st, form};
}
constexpr UnitSpec K(std::string_view n, int32_t u, Kind k, std::string_view ext = {}) {
  return {n, u, k, Out, ext, {}, 'F'};
}

// clang-format off
constexpr UnitSpec kSpecs[63] = {
    K("ERRDEV", kMessageUnit, Kind::Own),
    P("IKLOG", kLogUnit, Out, ".log", "UNKNOWN", 'F'),
    P("IKEIN", kJobFile, Job, ".dat", "OLD", 'F'),
    P("IKAUS", kListing, Out, ".out", "UNKNOWN", 'F'),
    P("IKELEG", kElementListing, Out, ".ele", "UNKNOWN", 'F'),
    P("IKKNOG", kNodeListing, Out, ".nod", "UNKNOWN", 'F'),
    P("IKPBI1", 11, Out, ".t11", "UNKNOWN", 'U'),
    P("IKPBI2", 12, Out, ".t12", "UNKNOWN", 'U'),
    K("IKPFO1", kResultAscUnit, Kind::ResultAsc),
    K("IKPFO2", kResultBinUnit, Kind::ResultBin),
    P("IKPOST", kPostUnit, Out, ".t15", "UNKNOWN", 'F'),
    P("IKXYP", 16, Out, ".xyp", "UNKNOWN", 'F'),
    P("IKHSP", 17, Out, ".hsp", "UNKNOWN", 'F'),
    K("IKHGEN", 81, Kind::History, "HistoryGeneral"),
    K("IKHCON", 82, Kind::History, "HistoryConstraints"),
    K("IKHTLO", 83, Kind::History, "HistoryToolLoads"),
    K("IKHTTR", 84, Kind::History, "HistoryToolTrans"),
    K("IKHTRO", 85, Kind::History, "HistoryToolRot"),
    P("IKRES", kResultListUnit, Out, ".res", "UNKNOWN", 'F'),
    P("IKTIM", kProgressUnit, Out, ".tim", "UNKNOWN", 'F'),
    P("IKDBG", kDebugUnit, Out, ".dbg", "UNKNOWN", 'F'),
    K("IKPASC", 21, Kind::ResultAsc),
    K("IKPBIN", 22, Kind::ResultBin),
    P("IKMEN1", 91, Out, ".t21", "UNKNOWN", 'F'),
    P("IKMEN2", 92, Out, ".t22", "UNKNOWN", 'F'),
    {"IKOOL", 23, Kind::Direct, Out, ".t23", "UNKNOWN", 'U'},
    P("IKSYSM", kSystemMatrixUnit, Out, ".t25", "UNKNOWN", 'U'),
    P("IKGKMP", 26, Out, ".t26", "UNKNOWN", 'U'),
    P("IKRKIO", 27, Out, ".t27", "UNKNOWN", 'U'),
    P("IKSTAB", kStabilisationUnit, Out, ".t28", "UNKNOWN", 'U'),
    P("IKRETT", kSaveUnit, Out, ".t29", "UNKNOWN", 'U'),
    P("IKSRTN", kUserRestartUnit, Out, ".t30", "UNKNOWN", 'U'),
    K("IKSRT1", 31, Kind::Own), K("IKSRT2", 32, Kind::Own), K("IKSRT3", 33, Kind::Own),
    K("IKSRT4", 34, Kind::Own), K("IKSRT5", 35, Kind::Own), K("IKSRT6", 36, Kind::Own),
    K("IKSRT7", 37, Kind::Own), K("IKSRT8", 38, Kind::Own), K("IKSRT9", 39, Kind::Own),
    K("IKSRTA", kRestartInputUnit, Kind::Srta),
    P("IKTDEF", 51, Job, ".t51", "OLD", 'F'),
    P("IKTSTA", 52, Job, ".t52", "OLD", 'F'),
    P("IKTPRL", 53, Job, ".t53", "OLD", 'F'),
    P("IKDL", 54, Job, ".t54", "OLD", 'F'),
    P("IKBIEG", 55, Job, ".t55", "OLD", 'F'),
    K("IKFUN", 56, Kind::Fun),
    K("IKMAT", 57, Kind::Own),
    P("IKEGT1", kStateUnitOdd, Out, ".t60", "UNKNOWN", 'U'),
    P("IKEGT2", kStateUnitEven, Out, ".t61", "UNKNOWN", 'U'),
    P("IKDELG", kDeltaUnit, Out, ".t62", "UNKNOWN", 'U'),
    P("GPHBAK", 63, Out, ".t63", "UNKNOWN", 'U'),
    P("IKCUT1", 64, Out, ".bs1", "UNKNOWN", 'F'),
    P("IKCUT2", 65, Out, ".bs2", "UNKNOWN", 'F'),
    P("IKCUT3", 66, Out, ".bs3", "UNKNOWN", 'F'),
    K("SCRATCH", kScratchUnit, Kind::Scratch),
    P("IKGLOB", 68, Out, ".tmp", "UNKNOWN", 'U'),
    K("IKFFAT", 69, Kind::None),
    P("IKDUMP", 70, Out, ".t70", "UNKNOWN", 'U'),
    P("IKTRIM", 71, Out, ".t71", "UNKNOWN", 'U'),
    P("IKREZO", 72, Out, ".t72", "UNKNOWN", 'U'),
    P("IKREST", 73, Out, ".t73", "UNKNOWN", 'U'),
};
// clang-format on

const UnitSpec* specOf(int32_t unit) {
  for (const auto& s : kSpecs)
    if (s.unit == unit) return &s;
  return nullptr;
}

OpenerNames g_names;

std::string trimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// Text of a character array of DmsArea, or FALLBACK while the array is not defined.
std::string arrayText(std::string_view name, const std::string& fallback) {
  int64_t e = AMLOOK(name);
  if (e <= 0) return fallback;
  const StoreRef s = dmsStore();
  word_t addr = s.e(e, ent::ADDRESS);
  word_t rows = s.e(e, ent::ROWS);
  word_t cols = s.e(e, ent::COLUMNS);
  int64_t n = (int64_t)rows * (cols > 0 ? cols : 1);
  if (addr <= 0 || n <= 0) return fallback;
  return Dms::chars(addr, n);
}

// Leading part up to the first blank.
std::string toBlank(const std::string& s) {
  size_t p = s.find(' ');
  return p == std::string::npos ? s : s.substr(0, p);
}

// The named variables steering the opener and the end; they exist after start-up.
constexpr CharVar kSlash = SLASH;
constexpr LogVar kHpo[5] = {HPOGEN, HPOCON, HPOTLO,
                            HPOTTR, HPOTRO};
constexpr IntVar kAust30 = AUST30;
constexpr IntVar kZiplev = ZIPLEV;

bool named(const NamedVar& v, std::string_view name) {
  return Dms::word(hdr::VMINIT_DONE) == 1 && Dms::key(v.entryWord()) == Name8(name);
}
// All blocks defined: the first and the last variable used here stand at their words.
bool variablesDefined() { return named(kSlash, "SLASH") && named(kZiplev, "ZIPLEV") && named(kAust30, "AUST30"); }

char separator() {
  if (!named(kSlash, "SLASH")) return '/';
  std::string s = kSlash.get();
  return s.empty() || s[0] == ' ' ? '/' : s[0];
}

[[noreturn]] void ppopenFailure(word_t unit) {
  msgLine("");
  msgLine("");
  msgLine(" " + std::string(78, '*'));
  msgLine(" FATALER FEHLER IN DER SUBROUTINE PPOPEN");
  msgLine(" EIN FEHLER IST ENTSTANDEN BEIM OEFFNEN DER DATEI IUNIT = " + fmt::I(unit, 5));
  msgLine(" " + std::string(78, '*'));
  rio::flush(Dms::word(hdr::MSGDEV) > 0 ? Dms::word(hdr::MSGDEV) : kMessageUnit);
  PRGEND("PPOPEN");
}

// Close by name at the end; a name the table does not hold is skipped.
void closeAtEnd(std::string_view name, std::string_view status) {
  if (unitEntryByName(name) == 0) return;
  DMCLOSE(DMGET(name), status);
}

}  // namespace

const std::array<StandardUnit, 63> kStandardUnits = [] {
  std::array<StandardUnit, 63> a{};
  for (size_t i = 0; i < a.size(); ++i) a[i] = {kSpecs[i].name, kSpecs[i].unit};
  return a;
}();

void setOpenerNames(const OpenerNames& names) { g_names = names; }

void UNTDEF(word_t& errUnit, word_t recLen, word_t reserve) {
  errUnit = kMessageUnit;
  setUnitsEnd(UNTEND);
  setErrorUnitsEnd(closeWorkFiles);
  DMUINI(errUnit, recLen, reserve, 70);
  DMDEF("ERRDEV", errUnit);
  for (size_t i = 1; i < std::size(kSpecs); ++i) DMDEF(kSpecs[i].name, kSpecs[i].unit);
}

void PPOPEN(std::string_view name, word_t& unit) {
  DMGET(name, unit);
  const UnitSpec* s = specOf(unit);
  if (s == nullptr) ppopenFailure(unit);
  std::string job = trimRight(arrayText("JOBNAM", g_names.job));
  std::string out = trimRight(arrayText("OUTNAM", g_names.out));
  char sep = separator();
  std::string resultDir = trimRight(out + ".erg") + sep;
  switch (s->kind) {
    case Kind::Plain: {
      std::string file = (s->base == Job ? job : out) + std::string(s->ext);
      DMOPEN(unit, file, s->status, s->form == 'U' ? "UNFORMATTED" : "FORMATTED", "SEQUENTIAL", 0);
      return;
    }
    case Kind::Direct:
      DMOPEN(unit, out + std::string(s->ext), s->status, "UNFORMATTED", "DIRECT", 8 * MXRECL.get());
      return;
    case Kind::Scratch:
      DMOPEN(unit, name, "SCRATCH", "UNFORMATTED", "SEQUENTIAL", 0);
      return;
    case Kind::ResultAsc: {
      std::string file = resultDir + toBlank(arrayText("DATASC", g_names.datasc));
      DMOPEN(unit, file, "UNKNOWN", "FORMATTED", "SEQUENTIAL", 0);
      return;
    }
    case Kind::ResultBin: {
      std::string path = resultDir + toBlank(arrayText("DATBIN", g_names.datbin));
      int32_t n = (int32_t)path.size();
      path.resize(ute::FILE_CHARS, ' ');
      STROPN(IKPFLG.get(), LEVZIP.get(), n, std::span<char>(path.data(), path.size()));
      if (n == 0) FEHMLD(164, "PPOPEN", trimRight(path));
      if (n < 0) FEHMLD(165, "PPOPEN", trimRight(path));
      if (n > 0 && n < (int32_t)path.size()) path[(size_t)n] = ' ';
      std::string recorded = trimRight(path.substr(0, (size_t)std::min<int32_t>(n, (int32_t)path.size())));
      UNTNAM(-2, unit, recorded);
      return;
    }
    case Kind::History: {
      std::string file = resultDir + std::string(s->ext) + (HISPLT.get() == 2 ? ".dat" : ".csv");
      DMOPEN(unit, file, "UNKNOWN", "FORMATTED", "SEQUENTIAL", 0);
      return;
    }
    case Kind::Fun: {
      std::string file = job + ".t56";
      if (!rio::exists(file)) {
        unit = 0;
        return;
      }
      DMOPEN(unit, file, "OLD", "FORMATTED", "SEQUENTIAL", 0);
      return;
    }
    case Kind::Srta: {
      std::string rst = trimRight(arrayText("RESNAM", g_names.rst));
      for (const char* ext : {".t40", ".t30"}) {
        std::string file = rst + ext;
        if (rio::exists(file)) {
          DMOPEN(unit, file, "OLD", "UNFORMATTED", "SEQUENTIAL", 0);
          return;
        }
      }
      unit = 0;
      return;
    }
    case Kind::Own:
    case Kind::None: ppopenFailure(unit);
  }
}

word_t PPOPEN(std::string_view name) {
  word_t u = 0;
  PPOPEN(name, u);
  return u;
}

// The work files of the run go, at every end: the stabilisation and save units, the
// node and element listings not asked for, a user-point file without a point, the
// out-of-core units. The rest stays open for the end.
void closeWorkFiles() {
  if (Dms::word(hdr::IDMINI) != 1) return;
  if (variablesDefined()) {
    switch (WSELKN.get()) {
      case 0: closeAtEnd("IKKNOG", "DELETE"); closeAtEnd("IKELEG", "DELETE"); break;
      case 1: closeAtEnd("IKKNOG", "KEEP"); closeAtEnd("IKELEG", "DELETE"); break;
      case 2: closeAtEnd("IKKNOG", "DELETE"); closeAtEnd("IKELEG", "KEEP"); break;
      case 4: closeAtEnd("IKKNOG", "KEEP"); closeAtEnd("IKELEG", "KEEP"); break;
      default: break;
    }
    // No user point of this run: the file goes, unless it is the restart input.
    const bool ownInput = restartsUnderOwnName(arrayText("OUTNAM", g_names.out), arrayText("RESNAM", g_names.rst));
    if (kAust30.get() == 0) closeAtEnd("IKSRTN", ownInput ? "KEEP" : "DELETE");
    if (OOCL.get()) closeAtEnd("IKOOL", "DELETE");
    if (SYSMIO.get() == 1) closeAtEnd("IKSYSM", "DELETE");
    if (RKOOC.get() == 1) closeAtEnd("IKRKIO", "DELETE");
    if (ELGOOC.get() == 1) {
      closeAtEnd("IKEGT1", "DELETE");
      closeAtEnd("IKEGT2", "DELETE");
      closeAtEnd("IKDELG", "DELETE");
    }
  }
  closeAtEnd("IKSTAB", "DELETE");
  closeAtEnd("IKRETT", "DELETE");
}

void UNTEND() {
  if (Dms::word(hdr::IDMINI) != 1) return;
  for (const char* n : {"IKEIN", "IKAUS", "IKLOG", "IKDBG", "IKRES", "IKTIM"}) closeAtEnd(n, "KEEP");
  int32_t zip = 0;
  closeWorkFiles();
  if (variablesDefined()) {
    if (HISPLT.get() != 0) {
      closeAtEnd("IKHSP", "KEEP");
      const char* curves[5] = {"IKHGEN", "IKHCON", "IKHTLO", "IKHTTR", "IKHTRO"};
      for (int i = 0; i < 5; ++i)
        if (kHpo[i].get()) closeAtEnd(curves[i], "KEEP");
    }
    if (XYPLOT.get()) closeAtEnd("IKXYP", "KEEP");
    if (IFPINP.get() != 0) closeAtEnd("IKPOST", "KEEP");
    if (IFPALL.get() == 2) {
      closeAtEnd("IKPBI1", "KEEP");
      closeAtEnd("IKPBI2", "KEEP");
    }
    if (IFPMNT.get() == 1) {
      closeAtEnd("IKMEN1", "KEEP");
      closeAtEnd("IKMEN2", "KEEP");
    }
    zip = kZiplev.get();
  }
  std::string date = ctimeText();
  word_t msg = Dms::word(hdr::MSGDEV) > 0 ? Dms::word(hdr::MSGDEV) : kMessageUnit;
  msgLine("");
  msgLine(" Ende  der Berechnung am : " + date);
  if (zip > 0) {
    KOMPRI(trimRight(arrayText("OUTNAM", g_names.out)), zip, msg);
  } else {
    DMCLOSE(msg, "KEEP");
  }
}

// Data management and the subsystems open units by name (pool growth, reorganisation, readers).
void installUnitOpener() {
  setUnitOpener([](std::string_view name) { return PPOPEN(name); });
}

}  // namespace kovran
