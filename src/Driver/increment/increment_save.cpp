// Save and restore of the solution arrays of the increment start (unit 29, one saved
// state: rewound before every save and restore) and the addition of the element-state
// increments at the end of an increment.
#include <algorithm>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/increment/increment_end.h"
#include "Model/element_group.h"
#include "datamanagement/array_io.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/werkzeug.h"
#include "datamanagement/vector_utilities.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray kBstar{arrays::arrayAt("WERKZEUG:BSTAR")};
constexpr arrays::IntArray kTstar{arrays::arrayAt("WERKZEUG:TSTAR")};
constexpr arrays::IntArray kItpos{arrays::arrayAt("WERKZEUG:ITPOS")};
constexpr arrays::RealArray kVstar{arrays::arrayAt("WERKZEUG:VSTAR")};
constexpr arrays::RealArray kFsoll{arrays::arrayAt("WERKZEUG:FSOLL")};
constexpr arrays::RealArray kFstar{arrays::arrayAt("WERKZEUG:FSTAR")};

constexpr std::string_view kName = "LSRETT";

// A scalar record of the first two items; false after an I/O error (reported).
bool scalarRecord(int32_t mode, void* value, size_t bytes) {
  int rc;
  if (mode == 1) {
    rc = rio::writeRecord(kSaveUnit, value, bytes);
  } else {
    size_t got = 0;
    rc = rio::readRecord(kSaveUnit, value, bytes, got);
    // The end of the file is an error here: no state was saved to restore.
    if (rc == 0 && got < bytes) rc = 1;
  }
  if (rc == 0) return true;
  FEHMLD(mode == 1 ? 81 : 82, kName, fmt::I(kSaveUnit, 3) + " from LSRETT.");
  return false;
}

bool intScalar(int32_t mode, const IntVar& v) {
  int32_t value = v.get();
  if (!scalarRecord(mode, &value, sizeof value)) return false;
  if (mode == 2) v = value;
  return true;
}

void intArray(int32_t mode, const arrays::IntArray& a) { IARRIO(kName, mode, kSaveUnit, &a(1), a.size()); }

// Named real arrays live in the area's words; they travel through a copy.
void realArray(int32_t mode, const arrays::RealArray& a) {
  std::vector<double> v(size_t(a.size()));
  for (int64_t k = 1; k <= a.size(); ++k) v[size_t(k - 1)] = a.get(k);
  RARRIO(kName, mode, kSaveUnit, v.data(), a.size());
  if (mode == 2)
    for (int64_t k = 1; k <= a.size(); ++k) a.set(k, v[size_t(k - 1)]);
}

void realFieldRecord(int32_t mode, int32_t number, bool wholeField) {
  FieldView<double> f = realField(number);
  const int64_t n = wholeField ? f.size() : f.rows();
  RARRIO(kName, mode, kSaveUnit, f.span().data(), n);
}

void intFieldRecord(int32_t mode, int32_t number, bool wholeField) {
  FieldView<int32_t> f = intField(number);
  const int64_t n = wholeField ? f.size() : f.rows();
  IARRIO(kName, mode, kSaveUnit, f.span().data(), n);
}

}  // namespace

void LSRETT(int32_t mode) {
  TraceScope trace("LSRETT");
  rio::rewind(kSaveUnit);
  if (mode != 1 && mode != 2) return;

  for (const IntVar& v : {IFKA, IFKB, IFKC, IFKD})
    if (!intScalar(mode, v)) return;
  double dist = DIST.get();
  if (!scalarRecord(mode, &dist, sizeof dist)) return;
  if (mode == 2) DIST = dist;

  intArray(mode, kBstar);
  intArray(mode, kTstar);
  intArray(mode, kItpos);
  realArray(mode, kVstar);
  realArray(mode, kFsoll);
  realArray(mode, kFstar);
  for (int32_t f : {rfld::DofTotalDisp, rfld::DofR41, rfld::DofR42, rfld::DofR45})
    realFieldRecord(mode, f, false);
  intFieldRecord(mode, ifld::NodeI50, false);
  // The switches are read now: a save and its restore must see the same ones.
  if (MOODL.get() != 0) realFieldRecord(mode, rfld::PresElemLoadA, true);
  if (MOOVOL.get() == 1) realFieldRecord(mode, rfld::ElemVolumeLoadA, true);
  if (MOOKO.get() != 0) {
    intFieldRecord(mode, ifld::NodeContactFaces, true);
    intFieldRecord(mode, ifld::NodeI66, true);
    intFieldRecord(mode, ifld::NodeI72, true);
    realFieldRecord(mode, rfld::NodeFrames, true);
    realFieldRecord(mode, rfld::DofR67, true);
    if (MKMITF.get()) intFieldRecord(mode, ifld::NodeI166, true);
  }
  if (SHELLM.get()) realFieldRecord(mode, rfld::NodeRotations, true);
}

void ELVADD(double* state, double* delta, int64_t n) {
  TraceScope trace("ELVADD");
  const int32_t ooc = ELGOOC.get();
  if (ooc == 0) {
    VECADD(state, 1.0, delta, 1.0, state, n);
  } else if (ooc == 1) {
    // The state alternates between units 60 and 61 with the parity of the increment,
    // so the previous increment's state stays on the other unit.
    const bool odd = INKI.get() % 2 != 0;
    const int32_t in = odd ? kStateUnitOdd : kStateUnitEven;
    const int32_t out = odd ? kStateUnitEven : kStateUnitOdd;
    for (int32_t u : {kStateUnitOdd, kStateUnitEven, kDeltaUnit}) rio::rewind(u);
    std::vector<double> s, d;
    forEachStateRecord([&](const ElementGroup&, int32_t, int64_t, int64_t k) {
      s.assign(size_t(k), 0.0);
      d.assign(size_t(k), 0.0);
      RARRIO("ELVADD", 2, in, s.data(), k);
      RARRIO("ELVADD", 2, kDeltaUnit, d.data(), k);
      VECADD(s.data(), 1.0, d.data(), 1.0, s.data(), k);
      RARRIO("ELVADD", 1, out, s.data(), k);
    });
  }
  RSETZ(delta, n, 0.0);
}

}  // namespace kovran
