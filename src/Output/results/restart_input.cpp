// Restart input: finding a restart point among the restart files and reading it back.
#include "Output/results/restart_input.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "Model/assembly_order.h"
#include "Model/setup_actions.h"
#include "Output/results/restart_checks.h"
#include "Output/results/restart_points.h"
#include "datamanagement/database_image.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/layer_hooks.h"
#include "datamanagement/mesh_generation.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/phase_timers.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/run_state.h"
#include "datamanagement/run_utilities.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/typed_pools.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/cputime.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/reibung.h"
#include "datamanagement/variables/restart.h"
#include "datamanagement/variables/rezoning.h"
#include "datamanagement/variables/rigtran.h"
#include "datamanagement/variables/stoffgb.h"
#include "messages/error_catalogue.h"
#include "messages/gzip_reader.h"
#include "datamanagement/text_helpers.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr int32_t kNewest = 999999999;
constexpr std::string_view kTitleHead = "Diroz Uvidovodar Udirer";

constexpr arrays::TextArray OUTNAM{arrays::arrayAt("JOBINFO:OUTNAM")};
constexpr arrays::TextArray RESNAM{arrays::arrayAt("JOBINFO:RESNAM")};


// The increment of error 51 in its eight columns: "LAST" for the newest point.
std::string incrementText(int32_t inc) {
  constexpr int32_t kLast = 999999999;
  return inc == kLast || inc == -kLast ? "    LAST" : fmt::I(inc, 8);
}

[[noreturn]] void notFound(std::string_view routine, int32_t inc, std::string_view file) {
  errorStop(51, routine, incrementText(inc) + std::string(file));
}

// One record of a point; a record that fails its check sum marks the point damaged.
// VERIFY: every record's sum is judged, also of one whose start alone is kept.
struct PointReader {
  int unit;
  bool verify;
  int& records;
  bool damaged = false;
  int next(void* buf, size_t cap, size_t& got) {
    int rc = verify ? rio::readRecordVerified(unit, buf, cap, got) : rio::readRecord(unit, buf, cap, got);
    if (rc > 0 && rio::lastCode() == rio::kChecksum) damaged = true;
    if (rc == 0) ++records;
    return rc;
  }
};

// Words of a range of N words written as records; one empty record for none.
bool range(PointReader& r, int64_t n, std::vector<char>* keep = nullptr) {
  if (n < 0) return false;
  int64_t left = n * 4;
  do {
    std::vector<char> buf(keep && keep->empty() ? size_t(std::min<int64_t>(left, 4096)) : 0);
    size_t got = 0;
    if (r.next(buf.data(), buf.size(), got) != 0) return false;
    if (int64_t(got) > left || (got == 0 && n > 0)) return false;
    if (keep && keep->empty()) keep->assign(buf.begin(), buf.begin() + std::min(got, buf.size()));
    left -= int64_t(got);
  } while (left > 0);
  return true;
}

bool sizes(PointReader& r, int32_t v[4]) {
  size_t got = 0;
  if (r.next(v, 16, got) != 0) return false;
  return got == 16;
}

// A file read without check sums: an increment record and an image title of another
// revision (a point of an older program), a first record of no image (not a restart
// file), or neither (a damaged point). The unit goes back to where it stood.
struct WithoutSums {
  bool foreign = false;
  std::string revision;
};
WithoutSums lookWithoutSums(int unit) {
  rio::setChecked(unit, false);
  int32_t n = 0;
  char title[80];
  size_t got = 0, got2 = 0;
  WithoutSums w;
  if (rio::readRecord(unit, &n, sizeof n, got) == 0) {
    if (got == 4 && rio::readRecord(unit, title, sizeof title, got2) == 0) {
      const std::string_view t(title, std::min<size_t>(got2, sizeof title));
      if (got2 != 80 || t.find("MACHINE : ") == std::string_view::npos) w.foreign = true;
      else w.revision = imageRevision(t);
      rio::backspace(unit);
    }
    rio::backspace(unit);
  }
  rio::setChecked(unit, true);
  return w;
}

// Refuses a point that fails its check sums or that another image revision wrote: the
// message file says which; error 51 (another revision) or 172 (found but damaged) names
// the file with its extension. A file that holds no point at all is no restart file.
[[noreturn]] void refusePoint(int unit, const std::string& file, int32_t inc, bool atIncrementRecord) {
  const WithoutSums w = atIncrementRecord ? lookWithoutSums(unit) : WithoutSums{};
  if (w.foreign) {
    msgLine(" >>> Not an Kovran Restart file !!!");
    PRGEND("AMLOAD");
  }
  if (!w.revision.empty() && w.revision != kImageRevision) {
    msgLine(" >>> The restart file " + file + " holds a point of image revision " + w.revision +
            "; this program reads revision " + std::string(kImageRevision) + " only.");
    errorStop(51, "RESPOS", incrementText(inc) + file);
  }
  msgLine(" >>> The restart file " + file + " is damaged: a record of " +
          (atIncrementRecord ? std::string("the file") : "the point of increment " + std::to_string(inc)) +
          " fails its check sum.");
  errorStop(172, "RESPOS", incrementText(inc) + file);
}

void rewindTo(int unit, int records) {
  for (int i = 0; i < records; ++i) rio::backspace(unit);
}

std::string col58(std::string s) {
  if (s.size() < 57) s.resize(57, ' ');
  return s;
}

void listingRead(int32_t n, const std::string& file) {
  rio::writeLine(kListing, " RESTART DATEN FUER INKR. " + fmt::I(n, 6) + " AUS " + file + " GELESEN.");
}

// Walks the points from the unit's position. LAST is raised over every whole point; on
// a match the unit stands before its increment record, the whole point checked.
// FIRSTONLY: a one-point file. SHOWN names the file in messages (the compressed file
// rather than its uncompressed copy); empty: the unit's file.
bool walk(int unit, int32_t want, int32_t& last, bool print, bool firstOnly, std::string shown = {}) {
  std::string file = textPart(UNTNAM(unit, 0));
  if (shown.empty()) shown = file;
  for (;;) {
    int32_t n = 0;
    size_t got = 0;
    int rc = rio::readRecord(unit, &n, sizeof n, got);
    if (rc == -1) return false;
    if (rc > 0 && rio::lastCode() == rio::kChecksum) refusePoint(unit, shown, want, true);
    if (rc > 0) FEHMLD(82, "RESPOS", fmt::I(unit, 3) + " from RESPOS.");
    if (got != 4) return false;
    int records = 0;
    PointBody body = skipPointBody(unit, records, n == want);
    if (body == PointBody::Damaged) refusePoint(unit, shown, n, false);
    if (body == PointBody::Foreign) {
      // Let the loader refuse it with its own message.
      rewindTo(unit, records);
      DatLoad(unit, 1);
      return false;
    }
    if (body == PointBody::CutShort) return false;
    last = std::max(last, n);
    if (print) listingRead(n, file);
    if (n == want) {
      rewindTo(unit, records + 1);
      return true;
    }
    if (firstOnly) return false;
  }
}

bool uncompress(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return false;
  std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint8_t> out;
  if (gzipDecompress(data.data(), data.size(), out) != 0) return false;
  const int fd = rio::createFresh(to);
  FILE* o = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  if (!o) {
    if (fd >= 0) ::close(fd);
    return false;
  }
  const bool written = std::fwrite(out.data(), 1, out.size(), o) == out.size();
  return std::fclose(o) == 0 && written;
}

// Opens FN, or with GZ its ".gz" / ".GZ" form uncompressed into a file of this run;
// SHOWN is the name the messages give (the compressed file for a copy).
bool openCandidate(int unit, const std::string& fn, bool gz, std::string& temp, std::string* shown = nullptr) {
  temp.clear();
  if (shown) *shown = fn;
  if (rio::exists(fn)) {
    DMOPEN(unit, fn, "OLD", "UNFORMATTED", "SEQUENTIAL", 0);
    return true;
  }
  if (!gz) return false;
  for (const char* ext : {".gz", ".GZ"}) {
    if (!rio::exists(fn + ext)) continue;
    std::string t = textPart(OUTNAM.get(1)) + ".rin" + fn.substr(fn.size() >= 4 ? fn.size() - 4 : 0);
    if (!uncompress(fn + ext, t)) {
      std::remove(t.c_str());
      continue;
    }
    DMOPEN(unit, t, "OLD", "UNFORMATTED", "SEQUENTIAL", 0);
    temp = t;
    if (shown) *shown = fn + ext;
    return true;
  }
  return false;
}

void closeCandidate(int unit, std::string& temp) {
  DMCLOSE(unit, temp.empty() ? "KEEP" : "DELETE");
  temp.clear();
}

// The one-point files and then, for a restart run, the files of many points.
bool search(int32_t& unit, int32_t& last, int32_t& want, int32_t mode, std::string_view name) {
  const int32_t w = std::abs(want);
  std::string base = textPart(std::string(mode == 2 ? std::string_view(RESNAM.get(1)) : name));
  std::string tried;
  auto onePointFiles = [&](const std::string& b) {
    std::vector<std::string> exts;
    if (mode == 2) exts = {".t72", ".t71"};
    for (int k = 31; k <= 39; ++k) exts.push_back(".t" + std::to_string(k));
    if (mode != 2) exts.insert(exts.end(), {".t72", ".t71"});
    for (const auto& e : exts) {
      std::string fn = b + e, temp, shown;
      if (!openCandidate(kRestartInputUnit, fn, mode != 2, temp, &shown)) continue;
      tried = fn;
      if (walk(kRestartInputUnit, w, last, true, true, shown)) {
        unit = kRestartInputUnit;
        runState().restartTempFile = temp;
        return true;
      }
      closeCandidate(kRestartInputUnit, temp);
    }
    return false;
  };
  if (onePointFiles(base)) return true;
  if (mode == 2) {
    if (AUST30.get() == w && rio::isOpen(kUserRestartUnit)) {
      rio::rewind(kUserRestartUnit);
      if (walk(kUserRestartUnit, w, last, runState().restartWalkListing, false)) {
        unit = kUserRestartUnit;
        want = AUST30.get();
        return true;
      }
      return false;
    }
    if (std::string(name) != base && onePointFiles(textPart(std::string(name)))) return true;
  }
  if (mode == 1) {
    for (const char* e : {".t30", ".t40"}) {
      std::string fn = base + e, temp, shown;
      if (!openCandidate(kRestartInputUnit, fn, true, temp, &shown)) continue;
      tried = fn;
      if (walk(kRestartInputUnit, w, last, runState().restartWalkListing, false, shown)) {
        unit = kRestartInputUnit;
        runState().restartTempFile = temp;
        return true;
      }
      closeCandidate(kRestartInputUnit, temp);
    }
  }
  if (w == kNewest) return false;
  notFound("PPOPRE", w, tried.empty() ? base : tried);
}

// The restart input file of the restart name: ".t40", else ".t30", each also compressed.
int32_t openRestartInput(std::string_view name, std::string& shown) {
  std::string base = textPart(std::string(name));
  for (const char* e : {".t40", ".t30"}) {
    std::string temp;
    if (openCandidate(kRestartInputUnit, base + e, true, temp, &shown)) {
      runState().restartTempFile = temp;
      return kRestartInputUnit;
    }
  }
  return 0;
}

void RESINP(int unit, int32_t inc, int32_t ooc, int32_t mode, bool final) {
  int32_t n = 0;
  size_t got = 0;
  int rc = rio::readRecord(unit, &n, sizeof n, got);
  if (rc == -1) notFound("RESINP", std::abs(inc), "");
  if (rc > 0 || got != 4) FEHMLD(82, "RESINP", fmt::I(unit, 3) + " from RESINP.");
  DatLoad(unit, mode);
  if (TRCBCK("RESINP")) return;
  // The sizes the run takes from the point, before the element state is read by them.
  if (const std::string fault = loadedPointFault(n); !fault.empty()) {
    const std::string file = textPart(UNTNAM(unit, 0));
    msgLine(" >>> The restart point of increment " + std::to_string(n) + " in " + file + " is refused: " + fault + ".");
    errorStop(51, "RESINP", incrementText(std::abs(inc)) + file);
  }
  const int32_t ku = n % 2 != 0 ? 61 : 60;
  const int32_t e = ELGOOC.get();
  if (e == 1 && ooc == 0) {
    RDAFL(-1, rfld::ElemGroupState, ELGLEN.get(), 1);
    WRELGT(0, unit, 0);
  } else if (e == 1) {
    WRELGT(ku, unit, 2);
  } else if (final && ooc == 1) {
    WRELGT(ku, 0, 0);
    RDAFL(-1, rfld::ElemGroupState, std::max<int32_t>(MXLELG.get(), 1), 1);
  }
}

}  // namespace

PointBody skipPointBody(int unit, int& records, bool verify) {
  records = 0;
  PointReader r{unit, verify, records};
  const auto cut = [&] { return r.damaged ? PointBody::Damaged : PointBody::CutShort; };
  char title[80];
  size_t got = 0;
  if (r.next(title, sizeof title, got) != 0) return cut();
  std::string_view t(title, std::min<size_t>(got, sizeof title));
  if (got != 80 || t.find("MACHINE : ") == std::string_view::npos) return PointBody::Foreign;
  int32_t v[4];
  std::vector<char> head;
  if (!sizes(r, v) || !range(r, v[0], &head) || !range(r, v[1]) || !range(r, v[2]) || !sizes(r, v))
    return cut();
  for (PoolKind k : {PoolKind::I, PoolKind::R}) {
    // Header words 2 ... of DmsArea lead the image: the pool switches are among them.
    size_t at = size_t(hdr::POOL_L_ACTIVE + poolIndex(k) - 2) * 4;
    int32_t activeWord = 0;
    if (head.size() >= at + 4) std::memcpy(&activeWord, head.data() + at, 4);
    if (activeWord <= 0) continue;
    if (!sizes(r, v) || !range(r, v[0]) || !range(r, v[1]) || !range(r, v[2])) return cut();
  }
  // Element-state records up to the next point or the end of the file.
  for (;;) {
    char buf[80];
    int rc = r.next(buf, sizeof buf, got);
    if (rc == -1) {
      rio::backspace(unit);  // off the end-of-file state, behind the last record
      return PointBody::Whole;
    }
    if (rc != 0) return cut();
    if (got != 4) continue;
    size_t got2 = 0;
    rc = r.next(buf, sizeof buf, got2);
    if (rc == -1) {
      // A lone increment record: the start of a point cut short behind this one.
      rio::backspace(unit);
      rio::backspace(unit);
      --records;
      return PointBody::Whole;
    }
    if (rc != 0) return cut();
    if (got2 == 80 && std::string_view(buf, 80).substr(0, kTitleHead.size()) == kTitleHead) {
      rio::backspace(unit);
      rio::backspace(unit);
      records -= 2;
      return PointBody::Whole;
    }
  }
}

void RESTIN(int32_t mode, std::string_view name) {
  PHZEIT("RESTIN", IREINP.get(), 0);
  const int32_t ooc = ELGOOC.get();
  bool close = true;
  const int32_t sign = NEURES.get() >= 0 ? 1 : -1;
  int32_t last = 0, w = NEURES.get(), inc = 0, iu = 0;
  runState().restartTempFile.clear();
  for (;;) {
    bool found = false;
    std::string shown;
    runState().restartWalkListing = !runState().restartWalkListing;
    if (w > 0) {
      if (mode == 3) {
        inc = INKI.get();
        iu = openUnitByName("IKREST");
      } else {
        inc = w;
        iu = openRestartInput(name, shown);
      }
      if (iu <= 0) {
        inc = -w;
      } else {
        found = walk(iu, inc, last, runState().restartWalkListing, false, shown);
        if (!found) closeCandidate(iu, runState().restartTempFile);
      }
    } else if (mode == 3) {
      // No increment-start point was listed: nothing to read.
      notFound("RESTIN", INKI.get(), textPart(std::string(name)) + ".t73");
    } else {
      inc = w;
    }
    if (!found && inc < 0) {
      iu = kRestartInputUnit;
      found = search(iu, last, inc, mode, name);
      if (found) {
        if (inc > 0) close = false;
        else inc = -inc;
      }
    }
    if (found) break;
    if (mode == 1 && std::abs(inc) == kNewest && last > 0) {
      w = sign * last;
      continue;
    }
    notFound("RESTIN", std::abs(inc), textPart(std::string(name)));
  }
  RESINP(iu, inc, ooc, mode, true);
  // The caches of the process were built for the mesh before the point.
  raiseMeshGeneration();
  if (!TRCBCK("RESTIN")) {
    if (mode == 1 || mode == 2) {
      INKE = inc;
      NEURES = inc;
      NHFLAG = 0;
      ELGOOC = ooc;
      NEWSTA = 0;
    }
    rio::writeLine(kListing, col58(" DER RESTART ERFOLGT BEI INKREMENT") + ": " + std::string(5, ' ') + fmt::I(inc, 8));
    if (mode == 2) rio::writeLine(kListing, " " + std::string(71, '-'));
  }
  if (close) closeCandidate(iu, runState().restartTempFile);
  PHZEIT("RESTIN", IREINP.get(), 1);
}

namespace {

// The control values a restart keeps from the running program.
constexpr IntVar kBendInts[] = {MAXIKP, MXBMKO, BMMODV};
constexpr RealVar kBendReals[] = {BMDTOL, BMSIG,  BMSIGF,
                                  BMSIGP, BMVERK, BMVORS,
                                  BMZUGF, EPS30,  CPSTAB};
constexpr IntVar kInts[] = {ANALYS, ANZPRZ, WSELKN,
                            REDUMP,  BLOCKL,  MAX_V,
                            AUSINT,  AUSREA,  AUSDBL,
                            ZIPLEV};
constexpr RealVar kReals[] = {EPSDS, EPSDQ, RECHGN,
                              ZAHLMX};

struct Kept {
  bool bmstrd = false, syscmd = false;
  int32_t bendInts[3]{}, ints[10]{};
  double bendReals[9]{}, reals[4]{};
};

void RESKON(int32_t mode, Kept& k) {
  if (mode == 1) {
    k.bmstrd = BMSTRD.get();
    k.syscmd = SYSCMD.get();
    if (k.bmstrd) {
      for (int i = 0; i < 3; ++i) k.bendInts[i] = kBendInts[i].get();
      for (int i = 0; i < 9; ++i) k.bendReals[i] = kBendReals[i].get();
    }
    for (int i = 0; i < 10; ++i) k.ints[i] = kInts[i].get();
    for (int i = 0; i < 4; ++i) k.reals[i] = kReals[i].get();
    return;
  }
  SYSCMD = k.syscmd;
  if (k.bmstrd) {
    BMSTRD = true;
    for (int i = 0; i < 3; ++i) kBendInts[i] = k.bendInts[i];
    for (int i = 0; i < 9; ++i) kBendReals[i] = k.bendReals[i];
  }
  AUST30 = 0;
  for (int i = 0; i < 10; ++i) kInts[i] = k.ints[i];
  for (int i = 0; i < 4; ++i) kReals[i] = k.reals[i];
}

// The running program's names: job, output and restart name, date, title, material
// directory and program name.
constexpr arrays::TextArray kTexts[] = {
    arrays::TextArray{arrays::arrayAt("JOBINFO:JOBNAM")}, arrays::TextArray{arrays::arrayAt("JOBINFO:OUTNAM")},
    arrays::TextArray{arrays::arrayAt("JOBINFO:RESNAM")}, arrays::TextArray{arrays::arrayAt("JOBINFO:DATUM")},
    arrays::TextArray{arrays::arrayAt("JOBINFO:JOBTIT")}, arrays::TextArray{arrays::arrayAt("JOBINFO:MATDIR")},
    arrays::TextArray{arrays::arrayAt("JOBINFO:PRVNAM")}};

// The machine key of the data-management header names the running machine.
void keepMachineKey(const std::string& machine) {
  word_t key[2] = {Dms::word(hdr::MACKEY), Dms::word(hdr::MACKEY + 1)};
  if (Name8(KEYNAM(key, 8)) == Name8(machine)) return;
  NAMKEY(machine, key);
  Dms::word(hdr::MACKEY) = key[0];
  Dms::word(hdr::MACKEY + 1) = key[1];
}

}  // namespace

void INPRES(int32_t unit) {
  Kept kept;
  RESKON(1, kept);
  const std::string slash = SLASH.get(), machine = MACHINE.get();
  const int32_t revnum = REVNUM.get(), moofa = MOOFA.get();
  std::string texts[std::size(kTexts)];
  for (size_t i = 0; i < std::size(kTexts); ++i) texts[i] = kTexts[i].get(1);
  RESTIN(1, textPart(texts[2]));
  if (TRCBCK("INPRES")) return;
  // Under its own restart name the run opens its user point once the point is read.
  if (!rio::isOpen(kUserRestartUnit)) openUnitByName("IKSRTN");
  if (REVNUM.get() != revnum) {
    msgLine("WARNING: YOU HAVE STARTED A RESTART WITH REVISION" + fmt::I(revnum, 5) + " ON REVISION" +
            fmt::I(REVNUM.get(), 5) + ".");
    msgLine("REVISIONS MIGHT BE INCOMPATIBLE !!");
  }
  keepMachineKey(machine);
  ANZPRA = ANZPRZ.get();
  for (size_t i = 0; i < std::size(kTexts); ++i) kTexts[i].set(1, texts[i]);
  REVNUM = revnum;
  MACHINE = machine;
  SLASH = slash;
  EXIERR = 0;
  UFLUSH(unit);
  RESKON(2, kept);
  UFLUSH(unit);
  ANZRES = 0;
  if (RIGFLA.get()) {
    for (int32_t f : {rfld::DofTotalDisp, rfld::DofR41}) {
      FieldView<double> v = realField(f);
      if (v.size() > 0) std::fill(v.span().begin(), v.span().end(), 0.0);
    }
  }
  const int32_t loadedMoofa = MOOFA.get();
  bool rebuild = ANZPRZ.get() != ANZPRA.get() || (ANZPRZ.get() > 1 && moofa != loadedMoofa);
  MOOFA = moofa;
  // The same-order assembly the job asked for holds on this run's thread count, with the
  // element sorting off, as the equation-solver card sets it: a restart on more threads
  // gives the results of the run in one piece bit for bit.
  if (OPTASS.get() == 2) {
    const bool ordered = orderedParallelAssembly();
    if (ordered && !ASSINO.get())
      rio::writeLine(kListing, " IM PARALLELEN FALL WERDEN ELEMENTMATRIZEN IN GLEICHER REIHENFOLGE AUFGEBAUT.");
    rebuild = rebuild || ordered != ASSINO.get();
    ASSINO = ordered;
    if (ordered && MOOFA.get() > 0) {
      rio::writeLine(kListing, " DIE ELEMENT-SORTIERUNG FUER DIE AUFBAUPHASE WIRD AUSGESCHALTET.");
      MOOFA = 0;
      rebuild = true;
    }
  }
  if (rebuild) {
    LOENEU = true;
    setupActions().rebuildEquationStructure("INPRES", false);
    if (TRCBCK("INPRES")) return;
  }
  if (REITAU.get() == 3) FEHMLD(44, "INPRES", " ");
}

namespace {

constexpr LogVar kRezoningSwitches[] = {LREZO, LDREZO,
                                        LEFLIP, LSFOUR};
constexpr arrays::TextArray kPostNames[] = {
    arrays::TextArray{arrays::arrayAt("DATPOST:TOPASC")}, arrays::TextArray{arrays::arrayAt("DATPOST:TOPBIN")},
    arrays::TextArray{arrays::arrayAt("DATPOST:TOPSTA")}, arrays::TextArray{arrays::arrayAt("DATPOST:TOPSTB")}};

}  // namespace

void RDDUMP() {
  std::string texts[std::size(kTexts)], post[std::size(kPostNames)];
  for (size_t i = 0; i < std::size(kTexts); ++i) texts[i] = kTexts[i].get(1);
  for (size_t i = 0; i < std::size(kPostNames); ++i) post[i] = kPostNames[i].get(1);
  bool rezoning[std::size(kRezoningSwitches)];
  for (size_t i = 0; i < std::size(kRezoningSwitches); ++i) rezoning[i] = kRezoningSwitches[i].get();
  const bool assino = ASSINO.get();
  const int32_t nbckrs = NBCKRS.get(), ninkrb = NINKRB.get(), ninkre = NINKRE.get(), elgooc = ELGOOC.get();
  const int32_t inki = INKI.get(), inke = INKE.get();
  const double dzeit = DZEIT.get();
  if (NEURES.get() <= 0) notFound("RDDUMP", inki - 1, textPart(texts[2]));
  NEURES = -NEURES.get();
  RESNAM.set(1, texts[1]);
  // The read follows this run's element-state switch: out of core the point's state
  // goes back onto the unit, never into the field while the run reads the unit.
  RESTIN(2, textPart(texts[1]));
  if (TRCBCK("RDDUMP")) return;
  for (size_t i = 0; i < std::size(kTexts); ++i) kTexts[i].set(1, texts[i]);
  for (size_t i = 0; i < std::size(kPostNames); ++i) kPostNames[i].set(1, post[i]);
  for (size_t i = 0; i < std::size(kRezoningSwitches); ++i) kRezoningSwitches[i] = rezoning[i];
  NBCKRS = nbckrs;
  NINKRB = ninkrb;
  NINKRE = ninkre;
  ELGOOC = elgooc;
  INKI = inki;
  INKE = inke;
  DZEIT = dzeit;
  if (MOOFA.get() > 0 && ASSINO.get() && !assino) setupActions().rebuildEquationStructure("RDDUMP", false);
  ASSINO = assino;
}

}  // namespace kovran
