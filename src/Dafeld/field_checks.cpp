// Bound check of the data fields, memory probe and nominal-dimension check.
#include "Dafeld/field_checks.h"

#include <cstdlib>
#include <string>

#include "datamanagement/array_store.h"
#include "datamanagement/pool_growth.h"
#include "datamanagement/record_io.h"
#include "messages/error_catalogue.h"
#include "messages/fortran_format.h"
#include "startup/startup_variables.h"

namespace kovran {

namespace {
constexpr int kListing = 96;

const char* tableName(FieldFamily f) {
  switch (f) {
    case FieldFamily::Logical: return "IDATLA";
    case FieldFamily::Integer: return "IDATIA";
    case FieldFamily::Real: return "IDATRA";
    default: return "IDATDA";
  }
}

const char* entryType(FieldFamily f, int32_t n) {
  switch (f) {
    case FieldFamily::Logical: return "LOG";
    case FieldFamily::Integer: return "INT";
    case FieldFamily::Real: return "DBL";
    default: return n <= 10 ? "INT" : "DBL";
  }
}

std::string checkName(PoolKind k) { return poolRoutine(k, "AMS", "CHK"); }
}  // namespace

void DAFCHK(std::string_view name) {
  for (int i = 0; i < kFieldFamilies; ++i) {
    FieldFamily f = FieldFamily(i);
    PoolKind k = poolOf(f);
    int32_t count = fieldControl(i).count;
    for (int32_t n = 1; n <= count; ++n) {
      FieldEntry e = fieldEntry(f, n);
      poolCheck(k, "DAFCHK", fieldEntryName(n, entryType(f, n)), e.entry);
      if (fieldStart(f, n) != e.address || fieldRows(f, n) != e.rows || fieldCols(f, n) != e.cols)
        FEHMLD(41, "DAFCHK", tableName(f));
    }
  }
  // Scratch block: 10 logical, 10 integer and 10 real members below its entry.
  int64_t sum = 0;
  const DataFieldControl& sc = fieldControl(kScratchControl);
  if (sc.count > 0 && sc.ref > 0) {
    StoreRef s = Pools::store(PoolKind::T);
    int64_t block = sc.ref - 7;
    int64_t members = s.e(block, ent::SIZE);
    for (int64_t m = 1; m <= members; ++m) {
      int64_t e = block - 10 * m;
      poolCheck(PoolKind::T, "DAFCHK", s.key(e).str(), e);
      if (s.e(e, ent::TYPE) != tcode::LOGICAL) sum += int64_t(s.e(e, ent::ROWS)) + s.e(e, ent::COLUMNS);
    }
  } else {
    sum = 4 * kScratchFields;
  }
  if (istop()) {
    if (rio::isOpen(kListing)) {
      rio::writeLine(kListing, "");
      rio::writeLine(kListing, "UEBERPRUEFUNG DER FELDGRENZEN : " + std::string(name));
      rio::flush(kListing);
    }
    PHSDMP(name);
    return;
  }
  if (sum != 4 * kScratchFields) PDIRPR(name, Pools::store(PoolKind::T), 0);
}

void CHKMEM(int64_t n, std::string_view type, bool& fail) {
  std::string_view t = type.substr(0, type.empty() ? 0 : 1);
  int64_t bytes = 0;
  if (t == "L" || t == "I") bytes = 4;
  else if (t == "R") bytes = 8;
  else {
    FEHMLD(1, "CHKMEM", type);
    return;
  }
  int64_t count = n > 0 ? n : 0;
  if (count > (int64_t(1) << 60) / bytes) {
    fail = true;
    return;
  }
  void* p = std::malloc(size_t(count * bytes) + 1);
  fail = p == nullptr;
  std::free(p);
}

void CHKMRS(int64_t n, std::string_view type, bool& fail) {
  CHKMEM(n, type, fail);
  if (!fail) return;
  SPREOR(0);
  CHKMEM(n, type, fail);
}

void CHKDIM(const int32_t* w, int32_t count, int64_t ztab, int64_t stab, std::string_view type) {
  for (int32_t n = 1; n <= count; ++n) {
    int32_t rows = w[n - 1];
    if (rows == 0) continue;
    int32_t cols = stab > 0 ? w[count + n - 1] : 1;
    bool wrong = rows != Dms::word(ztab + n - 1) || (stab > 0 && cols != Dms::word(stab + n - 1));
    if (!wrong) continue;
    PHSDMP("CHKDIM");
    FEHMLD(159, "CHKDIM", fmt::I(n, 8) + fmt::I(rows, 8) + fmt::I(cols, 8) + std::string(type));
    return;
  }
}

}  // namespace kovran
