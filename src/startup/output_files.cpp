// Output files at start, maintenance options and compression at the end.
#include "startup/output_files.h"

#include <sys/stat.h>

#include <cstdio>
#include <span>
#include <string>

#include "Driver/trimming/debug_decks.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/record_io.h"
#include "datamanagement/text_helpers.h"
#include "datamanagement/unit_table.h"
#include "messages/os_services.h"
#include "startup/standard_units.h"

namespace kovran {

const char* const kProgressHeader =
    "$Step  Incr         Dtime  S-Progress(%)  T-Progress(%)     Rest time";

namespace {

// Kept allocated beyond the ends of the message and progress files: a stop's messages
// take a few kilobytes.
constexpr size_t kMessageReserve = 64 * 1024;
constexpr size_t kProgressReserve = 4 * 1024;

const char* const kDeleteList[38] = {
    ".t23", ".t25", ".t26", ".t27", ".t28", ".t29", ".t60", ".t61", ".t62", ".t63",
    ".out", ".log", ".ele", ".nod", ".his",
    ".t30", ".t31", ".t32", ".t33", ".t34", ".t35", ".t36", ".t37", ".t38", ".t39",
    ".t71", ".t72", ".t73",
    ".res", ".dbg", ".bs1", ".bs2", ".bs3", ".xyp", ".hsp", ".tim", ".inf", ".pro"};

const char* const kCompressList[26] = {
    ".t30", ".t31", ".t32", ".t33", ".t34", ".t35", ".t36", ".t37", ".t38", ".t39", ".t72", ".t71",
    ".bs1", ".bs2", ".bs3", ".his", ".xyp", ".hsp", ".ele", ".nod", ".out", ".log", ".tim", ".res",
    ".dbg", ".inf"};

// The temporary names beside the restart points: a point written under its name and
// renamed when whole, and the uncompressed copy of a compressed point read back.
const char* const kTemporaryList[] = {
    ".t31.tmp", ".t32.tmp", ".t33.tmp", ".t34.tmp", ".t35.tmp", ".t36.tmp", ".t37.tmp", ".t38.tmp", ".t39.tmp",
    ".t71.tmp", ".t72.tmp", ".t73.tmp", ".rin.t30", ".rin.t31", ".rin.t32", ".rin.t33", ".rin.t34", ".rin.t35",
    ".rin.t36", ".rin.t37", ".rin.t38", ".rin.t39", ".rin.t71", ".rin.t72", ".rin.t73"};

bool isLink(const std::string& name) {
  struct stat st;
  return ::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// ---- file services --------------------------------------------------------------
// The plain-name forms of the operating-system services: a name passes whole, also
// one that holds the services' end marks ("$", "%").
namespace fsv {
bool fileExists(const std::string& name) { return rio::exists(name); }
bool accessible(const std::string& name) { return fileReadable(name); }
void deleteFile(const std::string& name) { kovran::deleteFile(name); }
void makeDirectory(const std::string& name) { kovran::makeDirectory(name); }
// Deletes the files of a directory, with REMOVE also the directory; true when it held
// files.
bool clearDirectory(const std::string& name, bool remove) { return deleteDirectoryFiles(name, remove) > 0; }
void gzFile(const std::string& name) { gzipFileByName(name); }
// DIRECTION +1 compresses every file not yet compressed, -1 uncompresses.
void gzDirectory(const std::string& name, int direction) { gzipDirectory(name, direction); }
}  // namespace fsv

bool isRestartExtension(const char* ext) {
  std::string e(ext);
  return (e.size() == 4 && e[1] == 't' && e[2] == '3') || e == ".t71" || e == ".t72" || e == ".t73";
}

void unitText(int32_t unit, const std::string& line) {
  if (unit == 6) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
  } else if (rio::isOpen(unit)) {
    rio::writeLine(unit, line);
  }
}

bool directoryExists(const std::string& dir) { return fsv::fileExists(dir) || fsv::accessible(dir); }

}  // namespace

void ALTDEL(std::string_view name, int32_t& count, int32_t& mode, bool keepRestart) {
  if (mode > 1) mode = 28;
  int n = 38 - mode;
  count = 0;
  std::string out = rtrim(name);
  for (const char* suffix : {"", ".Z", ".gz"}) {
    for (int k = 0; k < n; ++k) {
      if (keepRestart && isRestartExtension(kDeleteList[k])) continue;
      std::string f = out + kDeleteList[k] + suffix;
      if (fsv::fileExists(f) || isLink(f)) {
        fsv::deleteFile(f);
        ++count;
      }
    }
  }
  for (const char* suffix : kTemporaryList) {
    std::string f = out + suffix;
    if (fsv::fileExists(f) || isLink(f)) {
      fsv::deleteFile(f);
      ++count;
    }
  }
}

void AUSINI(int32_t msgUnit, std::string_view, std::string_view outName, std::string& matDir,
            std::string_view restartName) {
  std::string out = rtrim(outName);
  int32_t count = 0, mode = 1;
  // The restart files of a run that continues under its own name are its input; the
  // results of the increments before the restart stay with them.
  bool keepRestart = restartsUnderOwnName(out, restartName);
  ALTDEL(out, count, mode, keepRestart);
  // The trimming's debug decks of an earlier run in the working directory.
  for (const char* deck : {trim::kTrimElementDeck, trim::kTrimMeshDeck})
    if (fsv::fileExists(deck) || isLink(deck)) fsv::deleteFile(deck);

  std::string erg = out + ".erg";
  bool postDeleted = false;
  // A link in place of the result folder is replaced by a folder of the run's own, never
  // emptied through.
  if (isLink(erg)) fsv::deleteFile(erg);
  if (directoryExists(erg)) {
    if (!keepRestart) postDeleted = fsv::clearDirectory(erg, false);
  } else {
    fsv::makeDirectory(erg);
  }

  DMOPEN(msgUnit, out + ".inf", "UNKNOWN", "FORMATTED", "SEQUENTIAL", 0);
  DMOPEN(kProgressUnit, out + ".tim", "UNKNOWN", "FORMATTED", "SEQUENTIAL", 0);
  // Room for the messages and the end record of a stop on a disk that fills up.
  rio::reserveTail(msgUnit, kMessageReserve);
  rio::reserveTail(kProgressUnit, kProgressReserve);
  rio::writeLine(kProgressUnit, kProgressHeader);

  if (count > 0)
    rio::writeLine(msgUnit, " Die eventuell vorhandenen Ausgabe-Datetein \"" + out +
                                ".*\" wurden geloescht !");
  if (postDeleted)
    rio::writeLine(msgUnit, " Die eventuell vorhandenen Post-Dateien in  \"" + erg +
                                " wurden geloescht !");

  std::string dir = rtrim(matDir);
  if (dir == ".") return;
  if (!directoryExists(dir)) {
    rio::writeLine(msgUnit, " Ein Verzeichnis \"" + dir + "\" mit Material-Dateien" +
                                " wurde nicht gefunden !");
    rio::writeLine(msgUnit, std::string(" Moeglicherweise muss die Umgebungsvariable <KOVRANMAT>") +
                                " entsprechend" + " gesetz werden.");
    matDir = "./";
  }
}

void LOESCH(std::string_view name, std::string_view kind) {
  bool tmp = kind == "TMP";
  int32_t mode = tmp ? 2 : 0, count = 0;
  std::string out = rtrim(name);
  ALTDEL(out, count, mode);
  if (count > 0)
    unitText(6, std::string(tmp ? " DIE TEMP. AUSGABE-DATEIEN " : " DIE ALTEN AUSGABE-DATEIEN ") +
                    "\"" + out + ".*\" WURDEN GELOESCHT !");
  if (tmp) return;
  std::string erg = out + ".erg";
  if (isLink(erg)) fsv::deleteFile(erg);  // the link goes, never what it points to
  if (!directoryExists(erg)) return;
  if (fsv::clearDirectory(erg, true))
    unitText(6, " DIE ALTEN POST-DATEIEN IN \"" + erg + "\" WURDEN GELOESCHT !");
  else
    unitText(6, " KEINE POST-DATEIEN IM VERZEICHNIS \"" + erg + "\" GEFUNDEN !");
  std::fflush(stdout);
}

void KOMPRI(std::string_view name, int32_t level, int32_t unit) {
  if (level > 3) level = 3;
  if (level < -3) level = -3;
  if (level == 0) return;
  std::string out = rtrim(name);
  std::string erg = out + ".erg";

  for (int k = level <= -2 ? 0 : 12; k < 26; ++k) {
    for (const char* gz : {".gz", ".GZ"}) {
      std::string f = out + kCompressList[k] + gz;
      if (fsv::fileExists(f)) {
        unitText(unit, " Uncompressing the files " + f + " ...");
        fsv::gzFile(f);
        break;
      }
    }
  }
  if (level <= -3 && directoryExists(erg)) {
    unitText(unit, " Uncompressing the directory " + erg + " ...");
    fsv::gzDirectory(erg, -1);
  }
  if (level < 0) {
    if (unit == 6) std::fflush(stdout);
    return;
  }

  unitText(unit, "");
  if (directoryExists(erg)) {
    unitText(unit, " Compressing the directory " + erg + " ...");
    fsv::gzDirectory(erg, +1);
  }
  int last = level == 1 ? 0 : level == 2 ? 12 : 26;
  for (int k = 0; k < last; ++k) {
    std::string f = out + kCompressList[k];
    if (!fsv::fileExists(f)) continue;
    unitText(unit, " Compressing the files " + f + " ...");
    if (k == 25 && unit != 6) DMCLOSE(unit, "KEEP");
    fsv::gzFile(f);
  }
  if (unit == 6) std::fflush(stdout);
}

bool restartsUnderOwnName(std::string_view outName, std::string_view restartName) {
  std::string rst = rtrim(restartName);
  return !rst.empty() && rst == rtrim(outName);
}

void STDOPN(bool deferUserPoint) {
  for (const char* n : {"IKEIN", "IKAUS", "IKLOG", "IKDBG", "IKRES", "IKKNOG", "IKELEG"}) PPOPEN(n);
  if (!deferUserPoint) PPOPEN("IKSRTN");
  // The record length of the unformatted unit IKSRTN, also while it is closed.
  int32_t len = deferUserPoint ? rio::kImageRecordWords : rio::recordLength(DMGET("IKSRTN"));
  if (len > 100) Dms::word(hdr::LENREC) = static_cast<word_t>(evenDown(len));
  PPOPEN("IKSTAB");
  PPOPEN("IKRETT");
}

}  // namespace kovran
