// Numbered data fields: definitions, re-dimensions, scratch fields, set-up, reports.
#include "Dafeld/data_fields.h"

#include <memory>
#include <new>
#include <string>

#include "datamanagement/array_store.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/layer_hooks.h"
#include "datamanagement/pool_growth.h"
#include "datamanagement/record_io.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"

namespace kovran {

namespace {

constexpr int32_t kMaxIdent = 15;
const char* const kBlockNames[kFieldFamilies] = {"LGLOB", "IGLOB", "RGLOB", "TGLOB"};
constexpr const char* kScratchBlock = "DGLOB";

DataFieldControl g_control[5];
bool g_workCopyFails = false;

int famIndex(FieldFamily f) { return int(f); }

// Entry type of field n: "LOG", "INT", "DBL".
const char* typeOf(FieldFamily f, int32_t n) {
  switch (f) {
    case FieldFamily::Boolean: return "LOG";
    case FieldFamily::Integer: return "INT";
    case FieldFamily::Real: return "DBL";
    default: return temporaryIsReal(n) ? "DBL" : "INT";
  }
}
// Array type letter of the pool definition.
const char* letterOf(FieldFamily f, int32_t n) {
  switch (f) {
    case FieldFamily::Boolean: return "L";
    case FieldFamily::Integer: return "I";
    case FieldFamily::Real: return "R";
    default: return temporaryIsReal(n) ? "R" : "I";
  }
}

word_t& tableWord(FieldFamily f, int64_t first, int32_t n) {
  int32_t count = fieldCount(f);
  if (n < 1 || n > count) DAFFEH(1, "DAFELD", n);
  return Dms::word(first + n - 1);
}

word_t debugOption() {
  word_t v = 0;
  DMOGET("DEBUG", v);
  return v;
}

// Opens a block directly by its entry, as the block operation's open leaves it.
void openBlock(PoolKind k, int64_t blockEntry) {
  StoreRef s = Pools::store(k);
  s.c(hdr::IBLDIR) = (word_t)blockEntry;
  s.e(blockEntry, ent::ROWS) = -1;
  s.c(hdr::IBLOPN) = s.e(blockEntry, ent::NUMBER);
  s.c(hdr::ILAST) = (word_t)blockEntry;
}

// Closes the open block, by the entry IBLDIR names now (a growth moves it).
void closeBlock(PoolKind k) {
  StoreRef s = Pools::store(k);
  int64_t e = s.c(hdr::IBLDIR);
  s.c(hdr::ILAST) = (word_t)e;
  s.c(hdr::IBLOPN) = s.e(e, ent::NUMSUB);
  s.e(e, ent::ROWS) = 0;
  s.c(hdr::IBLDIR) = 0;
}

int64_t locate(PoolKind k, const char* block) {
  int64_t ref = 0;
  word_t r, c;
  poolLocate(k, block, ref, r, c);
  return ref;
}

void define(FieldFamily f, const char* routine, int32_t kennu, int32_t numf, int32_t n1, int32_t n2) {
  bool release = int64_t(n1) * int64_t(n2) == 1;
  if (TRCBCK(std::string(routine) + " ") && !release) return;
  DataFieldControl& c = g_control[famIndex(f)];
  if (numf < 1 || numf > c.count) DAFFEH(1, routine, numf);
  if (kennu > kMaxIdent) DAFFEH(2, routine, kennu);
  if (kennu >= 0) fieldIdent(f, numf) = kennu;
  int clear = (fieldIdent(f, numf) != 0 || debugOption() > 3) ? 1 : 0;

  PoolKind k = poolOf(f);
  StoreRef s = Pools::store(k);
  int64_t entry = memberEntry(c, numf);
  if (s.e(entry, ent::ROWS) == n1 && s.e(entry, ent::COLUMNS) == n2) {
    // The pool has the field so already: its table entry follows (after an image load
    // the tables of the pools that did not come back may still hold 1 x 1).
    fieldStart(f, numf) = (word_t)s.e(entry, ent::ADDRESS);
    fieldRows(f, numf) = n1;
    fieldCols(f, numf) = n2;
    return;
  }

  openBlock(k, blockEntry(c));
  int64_t start = 0;
  int state = 0;
  poolRedim(k, fieldEntryName(numf, typeOf(f, numf)), start, n1, n2, entry, state, clear);
  closeBlock(k);
  // A growth that failed leaves the field and its tables as they were.
  if (start == 0) return;
  // A growth relocates the blocks through DAFLOC; the REF is read again here.
  fieldStart(f, numf) = (word_t)start;
  fieldRows(f, numf) = n1;
  fieldCols(f, numf) = n2;
  if (state > 0) {
    StoreRef t = Pools::store(k);
    for (int32_t m = numf + 1; m <= c.count; ++m) fieldStart(f, m) = t.e(memberEntry(c, m), ent::ADDRESS);
  }
}

template <class T>
void copyDim(const T* a, int32_t n1a, int32_t n2a, T* b, int32_t n1b, int32_t n2b) {
  int64_t r = n1a < n1b ? n1a : n1b, c = n2a < n2b ? n2a : n2b;
  for (int64_t j = 1; j <= c; ++j) {
    for (int64_t i = 1; i <= r; ++i) b[(j - 1) * n1b + i - 1] = a[(j - 1) * n1a + i - 1];
    for (int64_t i = r + 1; i <= n1b; ++i) b[(j - 1) * n1b + i - 1] = T(0);
  }
  for (int64_t j = c + 1; j <= n2b; ++j)
    for (int64_t i = 1; i <= n1b; ++i) b[(j - 1) * n1b + i - 1] = T(0);
}

template <class T>
void redimKeeping(FieldFamily f, const char* routine, int32_t kennu, int32_t numf, int32_t n1, int32_t n2) {
  DataFieldControl& c = g_control[famIndex(f)];
  if (numf < 1 || numf > c.count) DAFFEH(1, routine, numf);
  if (kennu > kMaxIdent) DAFFEH(2, routine, kennu);
  if (kennu >= 0) fieldIdent(f, numf) = kennu;
  FieldEntry e = fieldEntry(f, numf);
  int32_t r0 = e.rows, c0 = e.cols;
  auto plain = [&] { f == FieldFamily::Integer ? IDAFL(kennu, numf, n1, n2) : RDAFL(kennu, numf, n1, n2); };
  if (r0 == n1 && c0 == n2) return;
  if (r0 + c0 == 2 || r0 == n1 || c0 == 1 || n2 == 1) {
    plain();
    return;
  }
  int64_t n = int64_t(r0) * c0;
  // Owned here, so a stop that unwinds (tests) frees it as well.
  std::unique_ptr<T[]> work(g_workCopyFails ? nullptr : new (std::nothrow) T[size_t(n)]);
  if (!work) DAFFEH(11, routine, n);
  {
    FieldView<T> v(f, numf);
    auto sp = v.span();
    for (int64_t i = 0; i < n; ++i) work[i] = sp[size_t(i)];
  }
  plain();
  if (!TRCBCK(routine)) {
    FieldView<T> v(f, numf);
    copyDim(work.get(), r0, c0, v.span().data(), n1, n2);
  }
}

// Sets up or resets the block of family f (FLAG < 0: after a data-base load).
void familyInit(FieldFamily f, int32_t flag) {
  DataFieldControl& c = g_control[famIndex(f)];
  PoolKind k = poolOf(f);
  const char* block = kBlockNames[famIndex(f)];
  if (flag >= 0)
    for (int32_t n = 1; n <= c.count; ++n) fieldIdent(f, n) = flag;
  bool isNew = poolFind(k, block) == 0;
  if (isNew) poolBlock(k, block, 2);
  poolBlock(k, block, 1);
  if (isNew) {
    for (int32_t n = 1; n <= c.count; ++n) {
      int64_t addr = 0;
      poolDefineClear(k, fieldEntryName(n, typeOf(f, n)), addr, 1, 1, letterOf(f, n));
    }
  } else if (flag < 0) {
    for (int32_t n = 1; n <= c.count; ++n) {
      if (fieldIdent(f, n) % 2 != 0) continue;
      if (f == FieldFamily::Real && flag == -2 && (n == rfld::LineR175 || n == rfld::LineR176)) continue;
      poolClear(k, fieldEntryName(n, typeOf(f, n)));
    }
  }
  poolBlock(k, block, 0);
  c.ref = locate(k, block);
}

void fillTables(FieldFamily f) {
  DataFieldControl& c = g_control[famIndex(f)];
  for (int32_t n = 1; n <= c.count; ++n) {
    FieldEntry e = fieldEntry(f, n);
    fieldStart(f, n) = (word_t)e.address;
    fieldRows(f, n) = e.rows;
    fieldCols(f, n) = e.cols;
  }
}

void relocateAll() {
  for (int i = 0; i < kFieldFamilies; ++i)
    if (g_control[i].count > 0) g_control[i].ref = locate(poolOf(FieldFamily(i)), kBlockNames[i]);
  if (g_control[kScratchControl].count > 0) g_control[kScratchControl].ref = locate(PoolKind::T, kScratchBlock);
}

// Member of the scratch block for TYPE and N; 0 for an unknown type.
int32_t scratchMember(std::string_view type, int32_t n, const char*& typeName) {
  char t = type.empty() ? ' ' : type[0];
  switch (t) {
    case 'L': typeName = "LOG"; return n;
    case 'I': typeName = "INT"; return 10 + n;
    case 'R': typeName = "DBL"; return 20 + n;
    default: return 0;
  }
}

void relocateHook(int code) { DAFLOC(code); }
void releaseFailHook(const char* pool, int64_t length) { DAFFEH(10, pool, length); }

}  // namespace

DataFieldControl& fieldControl(int family) { return g_control[family]; }

int64_t blockEntry(const DataFieldControl& c) { return c.ref - (ent::ADDRESS - 1); }
int64_t memberEntry(const DataFieldControl& c, int64_t m) { return blockEntry(c) - ent::LENGTH * m; }

word_t& fieldIdent(FieldFamily f, int32_t n) { return tableWord(f, kFieldTableWords[famIndex(f)].k, n); }
word_t& fieldStart(FieldFamily f, int32_t n) { return tableWord(f, kFieldTableWords[famIndex(f)].a, n); }
word_t& fieldRows(FieldFamily f, int32_t n) { return tableWord(f, kFieldTableWords[famIndex(f)].z, n); }
word_t& fieldCols(FieldFamily f, int32_t n) { return tableWord(f, kFieldTableWords[famIndex(f)].s, n); }

FieldEntry fieldEntry(FieldFamily f, int32_t n) {
  const DataFieldControl& c = g_control[famIndex(f)];
  if (n < 1 || n > fieldCount(f)) DAFFEH(1, "DAFELD", n);
  StoreRef s = Pools::store(poolOf(f));
  FieldEntry e;
  e.entry = memberEntry(c, n);
  e.address = s.e(e.entry, ent::ADDRESS);
  e.rows = s.e(e.entry, ent::ROWS);
  e.cols = s.e(e.entry, ent::COLUMNS);
  return e;
}

void fieldOutOfRange(FieldFamily f, int32_t n, int64_t i, int64_t size) {
  const char* pool = poolName(poolOf(f));
  msgLine(" FIELD " + fieldEntryName(n, typeOf(f, n)) + " (" + pool + "): index " + std::to_string(i) +
          " outside 1.." + std::to_string(size));
  PRGEND(pool);
}

std::string fieldEntryName(int32_t n, std::string_view type) { return fmt::I(n, 4) + " " + std::string(type); }

void LDAFL(int32_t kennu, int32_t numf, int32_t n1, int32_t n2) { define(FieldFamily::Boolean, "LDAFL", kennu, numf, n1, n2); }
void IDAFL(int32_t kennu, int32_t numf, int32_t n1, int32_t n2) { define(FieldFamily::Integer, "IDAFL", kennu, numf, n1, n2); }
void RDAFL(int32_t kennu, int32_t numf, int32_t n1, int32_t n2) { define(FieldFamily::Real, "RDAFL", kennu, numf, n1, n2); }
void TDAFL(int32_t kennu, int32_t numf, int32_t n1, int32_t n2) { define(FieldFamily::Temporary, "TDAFL", kennu, numf, n1, n2); }

void IDAFLU(int32_t kennu, int32_t numf, int32_t n1, int32_t n2) {
  redimKeeping<int32_t>(FieldFamily::Integer, "IDAFLU", kennu, numf, n1, n2);
}
void RDAFLU(int32_t kennu, int32_t numf, int32_t n1, int32_t n2) {
  redimKeeping<double>(FieldFamily::Real, "RDAFLU", kennu, numf, n1, n2);
}

void ICPDIM(const int32_t* a, int32_t n1a, int32_t n2a, int32_t* b, int32_t n1b, int32_t n2b) {
  copyDim(a, n1a, n2a, b, n1b, n2b);
}
void RCPDIM(const double* a, int32_t n1a, int32_t n2a, double* b, int32_t n1b, int32_t n2b) {
  copyDim(a, n1a, n2a, b, n1b, n2b);
}

void TDADEF(std::string_view type, int32_t n, int64_t& start, int32_t n1, int32_t n2) {
  bool release = int64_t(n1) * int64_t(n2) == 1;
  if (TRCBCK("TDADEF") && !release) return;
  if (n < 1 || n > kScratchFields) DAFFEH(1, "TDADEF", n);
  const char* typeName = "";
  int32_t member = scratchMember(type, n, typeName);
  if (member == 0) DAFFEH(2, "TDADEF", type.empty() ? 32 : static_cast<unsigned char>(type[0]));
  DataFieldControl& c = g_control[kScratchControl];
  int clear = debugOption() >= 4 ? 1 : 0;
  openBlock(PoolKind::T, blockEntry(c));
  int64_t entry = memberEntry(c, member);
  int state = 0;
  int64_t s = 0;
  poolRedim(PoolKind::T, fieldEntryName(n, typeName), s, n1, n2, entry, state, clear);
  closeBlock(PoolKind::T);
  start = s;
}

void TDALOC(std::string_view type, int32_t n, int64_t& start, int32_t& n1, int32_t& n2) {
  if (n < 1 || n > kScratchFields) DAFFEH(1, "TDALOC", n);
  const char* typeName = "";
  int32_t member = scratchMember(type, n, typeName);
  if (member == 0) DAFFEH(2, "TDALOC", type.empty() ? 32 : static_cast<unsigned char>(type[0]));
  StoreRef s = Pools::store(PoolKind::T);
  int64_t entry = memberEntry(g_control[kScratchControl], member);
  start = s.e(entry, ent::ADDRESS);
  n1 = s.e(entry, ent::ROWS);
  n2 = s.e(entry, ent::COLUMNS);
}

void freshFieldStore(int64_t words) {
  for (PoolKind k : kAllPools) {
    if (Pools::allocated(k)) poolRelease(poolDetach(k));
    int64_t size = words, min = 0;
    CMALOC(size, min, int(k));
    poolSetup(k, size, 1);
  }
  DAFINI();
}

void DAFINI() {
  bool debug = debugOption() > 0;
  AMSALL(debug ? "CHECK_ON" : "CHECK_OFF");
  AMSALL(debug ? "NAME_ON" : "NAME_OFF");
  for (int i = 0; i < kFieldFamilies; ++i) {
    DataFieldControl& c = g_control[i];
    c.count = fieldCount(FieldFamily(i));
  }
  g_control[kScratchControl] = DataFieldControl{};
  g_control[kScratchControl].count = kScratchFields;
  setFieldRelocate(relocateHook);
  setPoolReleaseFailure(releaseFailHook);

  LDAINI(0);
  IDAINI(1);
  RDAINI(1);
  TDAINI(0);
  relocateAll();
  for (int i = 0; i < kFieldFamilies; ++i) fillTables(FieldFamily(i));
  solverArrayClear();
}

void LDAINI(int32_t flag) { familyInit(FieldFamily::Boolean, flag); }
void IDAINI(int32_t flag) { familyInit(FieldFamily::Integer, flag); }
void RDAINI(int32_t flag) { familyInit(FieldFamily::Real, flag); }

void TDAINI(int32_t flag) {
  familyInit(FieldFamily::Temporary, flag);
  bool isNew = poolFind(PoolKind::T, kScratchBlock) == 0;
  if (isNew) poolBlock(PoolKind::T, kScratchBlock, 2);
  poolBlock(PoolKind::T, kScratchBlock, 1);
  if (isNew) {
    static const char* const types[3][2] = {{"LOG", "L"}, {"INT", "I"}, {"DBL", "R"}};
    for (const auto& t : types)
      for (int32_t n = 1; n <= kScratchFields; ++n) {
        int64_t addr = 0;
        poolDefineClear(PoolKind::T, fieldEntryName(n, t[0]), addr, 1, 1, t[1]);
      }
  }
  poolBlock(PoolKind::T, kScratchBlock, 0);
  g_control[kScratchControl].ref = locate(PoolKind::T, kScratchBlock);
}

void DAFLOC(int32_t code) {
  auto again = [](int i) {
    if (g_control[i].count > 0) g_control[i].ref = locate(poolOf(FieldFamily(i)), kBlockNames[i]);
  };
  switch (code) {
    case relocateCode(PoolKind::L): again(0); break;
    case relocateCode(PoolKind::I): again(1); break;
    case relocateCode(PoolKind::R): again(2); break;
    case relocateCode(PoolKind::T):
      again(3);
      if (g_control[kScratchControl].count > 0) g_control[kScratchControl].ref = locate(PoolKind::T, kScratchBlock);
      break;
    default: break;
  }
}

void DAFSYN(int32_t mode) {
  relocateAll();
  if (mode >= 1) {
    for (int i = 0; i < kFieldFamilies; ++i)
      if (g_control[i].count > 0) fillTables(FieldFamily(i));
    return;
  }
  if (mode != -1) return;
  // The tables came back with the image; the logical and temporary pools did not.
  for (FieldFamily f : {FieldFamily::Boolean, FieldFamily::Temporary}) {
    DataFieldControl& c = g_control[famIndex(f)];
    for (int32_t n = 1; n <= c.count; ++n) {
      FieldEntry e = fieldEntry(f, n);
      fieldStart(f, n) = (word_t)e.address;
      int32_t z = fieldRows(f, n), s = fieldCols(f, n);
      if (z == 1) z = e.rows;
      if (s == 1) s = e.cols;
      if (f == FieldFamily::Boolean)
        LDAFL(-1, n, z, s);
      else
        TDAFL(-1, n, z, s);
    }
    // A field whose entry already had the size is not defined again: its table still
    // holds the image's 1 x 1.
    fillTables(f);
  }
}

void DAFFEH(int32_t nr, std::string_view name, int64_t value) {
  std::string stopText = "ERROR NUMBER --->" + fmt::I(nr, 10);
  stopText.resize(32, ' ');
  std::string nm(name);
  const std::string fehler = " FEHLER  AUS DER SUBROUTINE " + nm;
  const std::string warnung = " WARNUNG AUS DER SUBROUTINE " + nm;
  const std::string meldung = " MELDUNG AUS DER SUBROUTINE " + nm;
  auto b1 = [&] {
    msgLine(" Die gewaehlte Feldnummer darf nicht verwendet werden!");
    msgLine(" --> NUMF = " + fmt::I(value, 5));
  };
  auto b3 = [&] {
    msgLine(" Der angegebene Speicher konnte nicht freigegeben werden!");
    msgLine(" Laenge des freizugebenden Speichers =" + fmt::I(value, 15));
  };
  auto b4 = [&] {
    msgLine(" Der erforderliche Speicher konnte nicht angelegt werden!");
    msgLine(" Laenge des erforderlichen Speichers =" + fmt::I(value, 15));
  };
  bool stop = true;
  msgLine("");
  switch (nr) {
    case 2:
      msgLine(fehler);
      msgLine(" Die gewaehlte Kennnummer ist nicht erlaubt!");
      msgLine(" --> KENNU = " + fmt::I(value, 5));
      break;
    case 3:
    case 10:
      msgLine(fehler);
      b3();
      break;
    case 4:
    case 11:
      msgLine(fehler);
      b4();
      break;
    case 5:
    case 6:
      msgLine(warnung);
      b4();
      stop = false;
      break;
    case 7:
      msgLine(meldung);
      msgLine(" Der verfuegbare Speicher wurde erhoeht zu" + fmt::I(value, 15));
      msgLine(" Die Analyse wird fortgesetzt.");
      stop = false;
      break;
    case 8:
      msgLine(meldung);
      msgLine(" Das eventuell naechste verfuegbare Datenfeld ist : " + fmt::I(value, 5));
      stop = false;
      break;
    case 9:
      msgLine(fehler);
      msgLine(" Fehler im Datenfeld " + fmt::I(value, 5));
      msgLine(" Moeglicherweise wurden Feldgrenzen ueberschritten.");
      msgLine(" Die Datenbasis ist inconsistent! PROGRAMM BEENDET !");
      break;
    case 12:
      msgLine(meldung);
      b4();
      stop = false;
      break;
    default:  // 1 and every unknown number
      msgLine(fehler);
      b1();
      break;
  }
  if (nr == 11) {
    FLDBEL(2);
    solverArrayReport(name);
  }
  if (stop) PRGEND(stopText);
  rio::flush(kMessageUnit);
}

void setFieldWorkCopyFailure(bool fail) { g_workCopyFails = fail; }

FieldView<int32_t> logicalField(int32_t n) {
  if (n < 1 || n > kLogicalFields) DAFFEH(1, "LDAFL", n);
  return {FieldFamily::Boolean, n};
}
FieldView<int32_t> intField(int32_t n) {
  if (n < 1 || n > kIntegerFields) DAFFEH(1, "IDAFL", n);
  return {FieldFamily::Integer, n};
}
FieldView<double> realField(int32_t n) {
  if (n < 1 || n > kRealFields) DAFFEH(1, "RDAFL", n);
  return {FieldFamily::Real, n};
}
FieldView<int32_t> tempIntField(int32_t n) {
  if (n < 1 || n > kTemporaryFields || temporaryIsReal(n)) DAFFEH(1, "TDAFL", n);
  return {FieldFamily::Temporary, n};
}
FieldView<double> tempRealField(int32_t n) {
  if (n < 1 || n > kTemporaryFields || !temporaryIsReal(n)) DAFFEH(1, "TDAFL", n);
  return {FieldFamily::Temporary, n};
}

// Data management calls the field manager after an image load and for its growth reports.
void installFieldManagerHooks() {
  FieldSyncHooks h;
  h.afterImage = [](int32_t redump) {
    DAFSYN(-1);
    IDAINI(-redump - 1);
    RDAINI(-redump - 1);
    TDAINI(-redump - 1);
  };
  h.afterGlobal = [] { DAFSYN(1); };
  setFieldSyncHooks(h);
  setGrowthReport(DAFFEH);
}

}  // namespace kovran
