// The projected-line file (.t53), the pressure-load element file (.t54) and the polygon
// file (.t56) as the job input reads them: the bytes after the first go to job.t53,
// job.t54 or job.t56 of a directory of this process (first byte % 3), and INPPRJ (mode
// from bit 4), INPDRK(1) with its patch check on a body BLANK of two bricks, or INPT56
// reads it. The reader returns or stops with an input error (status 6). When it returns:
// every segment joins two points of the file, every pressure element's nodes lie in
// the body and its unused columns are 0, every polygon has at least two points with
// finite values and abscissae from 0 up, strictly increasing. Anything else is a finding.
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/element_framework.h"
#include "Input/job/job_input.h"
#include "Model/node_element_sets.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "fuzz_support.h"
#include "startup/variable_blocks.h"

using namespace kovran;

namespace {

constexpr int32_t kBodyNodes = 12;

const std::string& runDirectory() { return fuzz::runDirectory("lines", {}); }

constexpr IntVar NASISE = vars::intVar("SETINFO:NASISE"), NADSET = vars::intVar("SETINFO:NADSET"),
                 NAFSET = vars::intVar("SETINFO:NAFSET"), NAKSI = vars::intVar("GLSTEUR:NAKSI"),
                 NASIL = vars::intVar("GLSTEUR:NASIL"), NAKDE = vars::intVar("GLSTEUR:NAKDE"),
                 NAKNF = vars::intVar("GLSTEUR:NAKNF");

// Body BLANK: two bricks one above the other (nodes 1-12, elements 1-2).
void twoBricks() {
  ELTABI();
  vars::intVar("SETINFO:NAKSET").set(1);
  arrays::TextArray{arrays::arrayAt("SETINFO:SETNAM")}.set(1, "BLANK");
  const arrays::IntArray topolo{arrays::arrayAt("SETINFO:TOPOLO")};
  topolo(1, 1) = 1, topolo(1, 2) = kBodyNodes, topolo(1, 3) = 1, topolo(1, 4) = 2;
  vars::intVar("GLSTEUR:NAKKN").set(kBodyNodes);
  vars::intVar("GLSTEUR:NAKEL").set(2);
  vars::intVar("ELEMTYP:NAKBLK").set(1);
  const arrays::IntArray typinf{arrays::arrayAt("ELEMTYP:TYPINF")};
  typinf(1, 2) = 2, typinf(1, 15) = 8;
  IDAFL(1, ifld::ElemNodes, 2, 20);
  IDAFL(1, ifld::ElemTypeCode, 2, 1);
  IDAFL(1, ifld::NodeNumMapA, kBodyNodes, 1);
  for (int32_t n = 1; n <= kBodyNodes; ++n) intField(ifld::NodeNumMapA)(n) = n;
  for (int32_t e = 1; e <= 2; ++e) {
    intField(ifld::ElemTypeCode)(e) = 6;
    for (int32_t k = 1; k <= 8; ++k) intField(ifld::ElemNodes)(e, k) = 4 * (e - 1) + k;
  }
}

void checkLines() {
  const int32_t lines = NASISE.get(), points = NAKSI.get();
  const int32_t segments = NASIL.get();
  if (lines < 1 || lines > kMaxSets || points < 0 || segments < 0) fuzz::finding("projected-line counts out of range");
  const arrays::IntArray topsik{arrays::arrayAt("SETINFO:TOPSIK")};
  int32_t p = 1, s = 1;
  for (int32_t l = 1; l <= lines; ++l) {
    if (topsik(l, 1) != p || topsik(l, 3) != s || topsik(l, 2) < 0 || topsik(l, 4) < 0)
      fuzz::finding("a projected line's table row out of order");
    p += topsik(l, 2), s += topsik(l, 4);
  }
  if (p - 1 != points || s - 1 != segments) fuzz::finding("projected-line totals differ from the table");
  if (segments == 0) return;
  FieldView<int32_t> seg = intField(ifld::LineSegNodes);
  if (seg.rows() < segments || seg.cols() < 2) fuzz::finding("segment table smaller than its count");
  for (int32_t l = 1; l <= lines; ++l)
    for (int32_t r = topsik(l, 3); r < topsik(l, 3) + topsik(l, 4); ++r)
      for (int32_t k = 1; k <= 2; ++k)
        if (seg(r, k) < topsik(l, 1) || seg(r, k) >= topsik(l, 1) + topsik(l, 2))
          fuzz::finding("a segment point outside its line");
  FieldView<double> xyz = realField(rfld::LinePointCoords);
  for (int32_t r = 1; r <= points; ++r)
    for (int32_t c = 1; c <= 3; ++c)
      if (!std::isfinite(xyz(r, c))) fuzz::finding("a projected-line point not finite");
}

void checkPressureElements() {
  const int32_t blocks = NADSET.get(), elements = NAKDE.get();
  if (blocks < 1 || blocks > kMaxSets || elements < 0) fuzz::finding("pressure-element counts out of range");
  if (elements == 0) return;
  FieldView<int32_t> nodes = intField(ifld::PresElemNodes);
  if (nodes.rows() < elements || nodes.cols() < 6) fuzz::finding("pressure-element table smaller than its count");
  for (int32_t r = 1; r <= elements; ++r) {
    const int32_t n = nodes(r, 4) == 0 ? 3 : 4;
    for (int32_t k = 1; k <= 6; ++k) {
      const int32_t v = nodes(r, k);
      if (k <= n ? (v < 1 || v > kBodyNodes) : v != 0) fuzz::finding("a pressure element's node outside the body");
    }
  }
}

void checkPolygons() {
  const int32_t polygons = NAFSET.get(), points = NAKNF.get();
  if (polygons < 1 || polygons > kMaxSets) fuzz::finding("polygon count out of range");
  const arrays::IntArray topfun{arrays::arrayAt("SETINFO:TOPFUN")};
  FieldView<double> xy = realField(rfld::FieldR172);
  int32_t first = 1;
  for (int32_t f = 1; f <= polygons; ++f) {
    if (topfun(f, 1) != first || topfun(f, 2) < 2) fuzz::finding("a polygon's table row out of order");
    for (int32_t r = first; r < first + topfun(f, 2); ++r) {
      for (int32_t c = 1; c <= 3; ++c)
        if (!std::isfinite(xy(r, c))) fuzz::finding("a polygon value not finite");
      if (xy(r, 1) < 0.0 || (r > first && !(xy(r, 1) > xy(r - 1, 1)))) fuzz::finding("polygon abscissae not increasing");
    }
    first += topfun(f, 2);
  }
  if (first - 1 != points) fuzz::finding("polygon points differ from the table");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
  (void)quiet;
  if (size < 1) return 0;
  const int kind = data[0] % 3;
  const int32_t mode = (data[0] & 4) != 0 ? 1 : 0;
  const std::string& dir = runDirectory();
  static const char* const kExt[3] = {".t53", ".t54", ".t56"};
  for (const char* e : kExt) std::remove((dir + "/job" + e).c_str());
  if (!fuzz::writeFile(dir + "/job" + kExt[kind], std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)))
    return 0;
  fuzz::freshDataBase(dir + "/job", 100000);
  fuzz::quietUnits(dir + "/job.out");

  int status = -1;
  if (kind == 0) {
    vars::intVar("GLSTEUR:MOOSI").set(1);
    status = test::stopStatusOf([mode] { INPPRJ(kListing, mode); });
    if (status == -1) checkLines();
  } else if (kind == 1) {
    twoBricks();
    status = test::stopStatusOf([] { INPDRK(1); });
    if (status == -1) checkPressureElements();
  } else {
    status = test::stopStatusOf([] { INPT56(); });
    if (status == -1) checkPolygons();
  }
  if (status != -1 && status != 6) fuzz::finding("a reader stopped with a status other than an input error's");
  rio::closeAll();
  fuzz::releasePools();
  return 0;
}
