#include "Driver/contact/contact_records.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"

namespace kovran::contact {

using namespace kovran::var;

ToolContact::ToolContact() {
  const FieldView<int32_t> f = intField(ifld::NodeContactFaces);
  rows_ = f.rows();
  if (rows_ < 1 || f.cols() < 1) {
    rows_ = 0;
    return;
  }
  c1_ = f.column(1).data();
  if (f.cols() >= 2) c2_ = f.column(2).data();
}

void ToolContact::set(int32_t n, int32_t a, int32_t b) {
  c1_[n - 1] = a;
  if (c2_) c2_[n - 1] = a == 0 ? 0 : b;
}

void ToolContact::fix(int32_t n, int32_t p) { set(n, std::abs(p), 0); }

void ToolContact::fixEdge(int32_t n, int32_t p, int32_t q) { set(n, std::abs(p), std::abs(q)); }

void ToolContact::releaseP1(int32_t n) { set(n, p2(n), 0); }

void ToolContact::releaseP2(int32_t n) {
  if (c2_) c2_[n - 1] = 0;
}

int32_t ToolContact::releaseTool(int32_t n, int32_t tool) {
  const int32_t a = p1(n), b = p2(n);
  if (a != 0 && toolOfPatch(a) == tool) {
    releaseP1(n);
    if (b != 0 && toolOfPatch(b) == tool) releaseP1(n);
    return a;
  }
  if (b != 0 && toolOfPatch(b) == tool) {
    releaseP2(n);
    return b;
  }
  return 0;
}

int32_t toolOfPatch(int32_t p) {
  if (p == 0) return 0;
  return intField(ifld::PatchI67)(std::abs(p));
}

void PERKON(int32_t mode) {
  const FieldView<int32_t> faces = intField(ifld::NodeContactFaces), memory = intField(ifld::NodeI66);
  // The nodes both fields hold (a field shorter than NAKKN is never read past its end).
  const int32_t nakkn = int32_t(std::min<int64_t>({NAKKN.get(), faces.rows(), memory.rows()}));
  if (nakkn < 1 || faces.cols() < 1 || memory.cols() < 2) return;
  const int32_t* c = faces.column(1).data();
  int32_t* h1 = memory.column(1).data();
  int32_t* h2 = memory.column(2).data();
  if (mode != 1 && !KRITEK.get() && ITEIK.get() > 2) {
    bool e1 = true, e2 = true;
    for (int32_t n = 0; n < nakkn && e1; ++n) {
      e1 = e1 && c[n] == h1[n];
      e2 = e2 && c[n] == h2[n];
    }
    if (e1 && !e2) {
      KRITEK = true;
      rio::writeLine(kListing, "");
      rio::writeLine(kListing, " INKREMENT WIRD WEGEN PERIODISCHER KONTAKTMENGE BEENDET.");
    }
  }
  // Columns of two fields, never overlapping: two block copies in place of one loop.
  std::memcpy(h1, h2, size_t(nakkn) * sizeof(int32_t));
  std::memcpy(h2, c, size_t(nakkn) * sizeof(int32_t));
}

bool contactSetChanged() {
  const FieldView<int32_t> memory = intField(ifld::NodeI66);
  const int32_t nakkn = int32_t(std::min<int64_t>(NAKKN.get(), memory.rows()));
  if (nakkn < 1 || memory.cols() < 2) return false;
  const int32_t* before = memory.column(1).data();
  const int32_t* after = memory.column(2).data();
  for (int32_t n = 0; n < nakkn; ++n)
    if ((before[n] != 0) != (after[n] != 0)) return true;
  return false;
}

}  // namespace kovran::contact
