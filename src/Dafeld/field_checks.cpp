// Bound check of the data fields and the memory probe with one reorganisation.
#include "Dafeld/field_checks.h"

#include <string>

#include "datamanagement/array_store.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/pool_growth.h"
#include "datamanagement/record_io.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/unit_table.h"
#include "messages/error_catalogue.h"

namespace kovran {

namespace {

const char* tableName(FieldFamily f) {
  switch (f) {
    case FieldFamily::Boolean: return "IDATLA";
    case FieldFamily::Integer: return "IDATIA";
    case FieldFamily::Real: return "IDATRA";
    default: return "IDATDA";
  }
}

const char* entryType(FieldFamily f, int32_t n) {
  switch (f) {
    case FieldFamily::Boolean: return "LOG";
    case FieldFamily::Integer: return "INT";
    case FieldFamily::Real: return "DBL";
    default: return n <= 10 ? "INT" : "DBL";
  }
}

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
    int64_t block = blockEntry(sc);
    int64_t members = s.e(block, ent::SIZE);
    for (int64_t m = 1; m <= members; ++m) {
      int64_t e = memberEntry(sc, m);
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

void CHKMRS(int64_t n, std::string_view type, bool& fail) {
  CHKMEM(n, type, fail);
  if (!fail) return;
  SPREOR(0);
  CHKMEM(n, type, fail);
}

}  // namespace kovran
