// Unit table: symbolic unit names, numbers and file names.
#include "datamanagement/unit_table.h"

#include <string>

#include "datamanagement/card_state.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"

namespace kovran {

namespace {

word_t& H(int i) { return Dms::word(i); }

int msgUnit() {
  word_t u = H(hdr::MSGDEV);
  return u > 0 ? u : kMessageUnit;
}

void listLine(std::string_view s) { msgLine(" " + std::string(s)); }

std::string stars() { return " " + std::string(78, '*'); }

std::string trimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0')) --n;
  return std::string(s.substr(0, n));
}

std::string_view trimView(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

int64_t entryWord(int64_t i) { return H(hdr::IUNTAB) + (i - 1) * (int64_t)H(hdr::LENUNT); }

int64_t numUnits() {
  // Never more entries than the table holds.
  int64_t n = H(hdr::NUMUNT), cap = H(hdr::MAXUNT);
  return n < 0 ? 0 : (n > cap ? cap : n);
}

std::string entryFile(int64_t e) { return Dms::chars(e + ute::FILE, ute::FILE_CHARS); }

void setEntryFile(int64_t e, std::string_view file) {
  Dms::setChars(e + ute::FILE, ute::FILE_CHARS, file.substr(0, std::min<size_t>(file.size(), ute::FILE_CHARS)));
}

[[noreturn]] void openFailure(std::string_view text, std::string_view detail) {
  msgLine("");
  msgLine("");
  msgLine(stars());
  msgLine(" FATAL ERROR REPORTED BY SUBROUTINE DMOPEN");
  msgLine(std::string(text));
  if (!detail.empty()) msgLine(" " + std::string(detail));
  msgLine(stars());
  rio::flush(msgUnit());
  PRGEND("DMOPEN");
}

}  // namespace

int64_t unitEntryByName(std::string_view name) {
  Name8 key(name);
  for (int64_t i = 1, n = numUnits(); i <= n; ++i)
    if (Dms::key(entryWord(i) + ute::NAME) == key) return entryWord(i);
  return 0;
}

int64_t unitEntryByNumber(word_t unit) {
  for (int64_t i = 1, n = numUnits(); i <= n; ++i)
    if (Dms::word(entryWord(i) + ute::UNIT) == unit) return entryWord(i);
  return 0;
}

void DMUINI(word_t msg, word_t recLen, word_t reserve, word_t maxUnits) {
  for (int i = 1; i <= 64; ++i) H(i) = 0;
  for (int i = 69; i <= 100; ++i) H(i) = 0;
  H(hdr::MSGDEV) = H(hdr::TRCDEV) = msg;
  H(hdr::TERM) = H(hdr::PRINT) = 0;
  H(hdr::LENREC) = recLen;
  H(hdr::MAXUNT) = maxUnits;
  H(hdr::LENUNT) = ute::LEN;
  H(hdr::IUNTAB) = reserve + 101;
  H(hdr::IDMINI) = 1;
}

void DMDEF(std::string_view name, word_t unit) {
  if (name.size() > 8) DMERR(3, "DMDEF ", name);
  Name8 key(name);
  for (int64_t i = 1, n = numUnits(); i <= n; ++i) {
    int64_t e = entryWord(i);
    if (Dms::key(e + ute::NAME) == key) DMERR(4, "DMDEF ", name);
    if (Dms::word(e + ute::UNIT) == unit) DMERR(5, "DMDEF ", name);
  }
  // A full table is reported before anything is written.
  if (H(hdr::NUMUNT) + 1 > H(hdr::MAXUNT)) DMERR(7, "DMDEF ", name);
  word_t n = ++H(hdr::NUMUNT);
  int64_t e = entryWord(n);
  Dms::word(e + ute::LEN - 1);  // the whole entry lies inside the area
  Dms::setKey(e + ute::NAME, key);
  Dms::word(e + ute::UNIT) = unit;
  Dms::word(e + ute::OPEN) = 0;
  Dms::word(e + ute::CLOSE) = 0;
  Dms::word(e + ute::ICALL) = 0;
  setEntryFile(e, "");
}

void DMGET(std::string_view name, word_t& unit) {
  if (int64_t e = unitEntryByName(name)) {
    unit = Dms::word(e + ute::UNIT);
    return;
  }
  if (trimView(name) == "ERRDEV") {
    unit = 6;
    return;
  }
  DMERR(6, "DMGET", name);
}

word_t DMGET(std::string_view name) {
  word_t u = 0;
  DMGET(name, u);
  return u;
}

void DMOPEN(word_t unit, std::string_view file, std::string_view status, std::string_view form,
            std::string_view access, word_t recl) {
  bool unformatted = !form.empty() && form[0] == 'U';
  bool sequential = !access.empty() && access[0] == 'S';
  std::string formText = unformatted ? "UNFORMATTED" : "FORMATTED";
  std::string accessText = sequential ? "SEQUENTIAL" : "DIRECT";
  std::string st(trimView(status));
  std::string name = trimRight(file);

  // Whether a file allows sequential or formatted transfer is not known before it is
  // connected; only its existence is checked.
  if (st == "OLD" && !rio::exists(name))
    openFailure("The following required file does not exist :", name);

  rio::OpenSpec spec;
  spec.unit = unit;
  spec.file = name;
  if (st == "OLD") spec.status = rio::Status::Old;
  else if (st == "NEW") spec.status = rio::Status::New;
  else if (st == "SCRATCH") spec.status = rio::Status::Scratch;
  else if (st == "REPLACE") spec.status = rio::Status::Replace;
  else spec.status = rio::Status::Unknown;
  spec.form = unformatted ? rio::Form::Unformatted : rio::Form::Formatted;
  spec.access = sequential ? rio::Access::Sequential : rio::Access::Direct;
  spec.recl = recl;
  spec.checked = restartPointUnit(unit) && unformatted && sequential;
  if (st == "SCRATCH") spec.file.clear();
  if (rio::open(spec) != 0) {
    // The system's reason on the line after the unit's description.
    openFailure(" " + name + fmt::I(unit, 8) + " " + std::string(status) + " " + formText + " " + accessText +
                    fmt::I(recl, 8),
                rio::lastError());
  }
  if (int64_t e = unitEntryByNumber(unit)) {
    Dms::word(e + ute::OPEN) += 1;
    setEntryFile(e, file);
  }
}

void DMCLOSE(word_t unit, std::string_view status) {
  if (unit == 5 || unit == 6) return;
  bool keep = trimView(status) != "DELETE";
  // A unit that is not connected closes without error, as a Fortran close does.
  std::string file = rio::fileName(unit);
  int rc = rio::isOpen(unit) ? rio::close(unit, keep) : 0;
  // A file closed for deletion has no data to lose: its failure is no error.
  if (rc != 0 && keep) {
    msgLine("");
    msgLine("");
    msgLine(stars());
    msgLine(" FATAL ERROR REPORTED BY SUBROUTINE PPCLOS " + std::string(status));
    msgLine(" An error occurred while closing unit " + fmt::I(unit, 5));
    if (!file.empty()) msgLine(" " + file);
    msgLine(" " + rio::lastReason());
    msgLine(stars());
    if (H(hdr::IDMINI) == 1) {
      UNTLST("DMCLOSE");
      rio::flush(msgUnit());
    }
    PRGEND("DMCLOSE");
  }
  if (int64_t e = unitEntryByNumber(unit)) Dms::word(e + ute::CLOSE) += 1;
}

void writeFailureLines(std::string_view routine, std::string_view file, std::string_view reason) {
  msgLine("");
  msgLine("");
  msgLine(stars());
  msgLine(" FATAL ERROR REPORTED BY SUBROUTINE " + std::string(routine));
  msgLine(" An error occurred while writing the file " + std::string(file));
  msgLine(" " + std::string(reason));
  msgLine(stars());
}

void writeFailureStop(std::string_view routine, std::string_view file, std::string_view reason) {
  writeFailureLines(routine, file, reason);
  PRGEND(routine);
}

void checkedFlush(word_t unit, std::string_view routine) {
  if (!rio::isOpen(unit) || rio::flush(unit) == 0) return;
  std::string reason = rio::lastReason();
  std::string file = rio::fileName(unit);
  writeFailureStop(routine, file.empty() ? "of unit " + std::to_string(unit) : file, reason);
}

void UNTCLS(std::string_view name, std::string_view status) {
  word_t u = 0;
  DMGET(name, u);
  DMCLOSE(u, status);
}

void UNTNAM(word_t mode, word_t unit, std::string& name) {
  int64_t e = unitEntryByNumber(unit);
  if (e == 0) {
    if (mode >= 0) name = "unknown";
    return;
  }
  if (mode < 0) {
    setEntryFile(e, name);
    Dms::word(e + ute::OPEN) += 1;
    return;
  }
  std::string file = trimRight(entryFile(e));
  name = file;
  if (mode != 1 && mode != 2) return;
  size_t last = file.find_last_of("/\\");
  if (last == std::string::npos) return;
  if (mode == 1) {
    name = file.substr(last + 1);
    return;
  }
  size_t before = last == 0 ? std::string::npos : file.find_last_of("/\\", last - 1);
  if (before == std::string::npos) return;  // a single separator: the whole name
  name = file.substr(before + 1);
}

std::string UNTNAM(int32_t unit, int32_t mode) {
  std::string name;
  UNTNAM(mode, unit, name);
  return name;
}

void UNTLST(std::string_view title) {
  if (H(hdr::IDMINI) == 0) return;
  msgLine("");
  msgLine(std::string(48, '='));
  msgLine(" LIST  OF  ALL  UNIT  NUMBERS  AFTER  " + std::string(title));
  msgLine(std::string(48, '-'));
  msgLine(" COUNT  NAME    UNIT  OPEN CLOSE   ICALL POINTER  FILE");
  msgLine(std::string(48, '.'));
  const InputCardState& cards = cardState();
  for (int64_t i = 1, n = numUnits(); i <= n; ++i) {
    int64_t e = entryWord(i);
    word_t unit = Dms::word(e + ute::UNIT);
    word_t pointer = (unit >= 1 && unit <= 100) ? cards.lineCount[unit] : 0;
    std::string file = trimRight(entryFile(e));
    if (file.empty()) file.push_back(' ');
    msgLine(fmt::I(i, 6) + "  " + Dms::key(e + ute::NAME).str() + fmt::I(unit, 4) +
            fmt::I(Dms::word(e + ute::OPEN), 6) + fmt::I(Dms::word(e + ute::CLOSE), 6) +
            fmt::I(Dms::word(e + ute::ICALL), 8) + fmt::I(pointer, 8) + "  " + file);
  }
  msgLine("");
  rio::flush(msgUnit());
}

void UNTLIS(std::string_view title) { UNTLST(title); }

void DMERR(word_t nr, std::string_view routine, std::string_view name) {
  std::string n(name);
  msgLine(std::string(80, '='));
  msgLine(" DM-SYSTEM  : MESSAGE NUMBER" + fmt::I(nr, 3) + "  PROGRAM UNIT " + std::string(routine));
  switch (nr) {
    case 1: listLine("END-OF-FILE DURING READ"); break;
    case 2: listLine("UNKNOWN OPERATION " + n); break;
    case 3:
      listLine("NAME TOO LONG - ONLY 8 CHARACTERS ALLOWED");
      listLine("NAME GIVEN IS " + n);
      break;
    case 4:
      listLine("DEVICE NAME ALREADY DEFINED - " + n);
      UNTLST(routine);
      break;
    case 5:
      listLine("UNIT NUMBER ALREADY DEFINED - " + n);
      UNTLST(routine);
      break;
    case 6:
      listLine("DEVICE NAME NOT YET DEFINED - " + n);
      UNTLST(routine);
      break;
    case 7: listLine("NO MEMORY TO DEFINE UNIT NUMBER - " + n); break;
    case 8: listLine("DMQUERY: UNKNOWN NUMBER"); break;
    default: listLine("UNKNOWN ERROR NUMBER - STOP"); break;
  }
  TRCPRT("PRINT");
  PRGEND(routine);
}

}  // namespace kovran
