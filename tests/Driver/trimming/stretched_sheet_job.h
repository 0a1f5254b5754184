// The whole job of a square sheet of membranes of side L stretched equibiaxially to
// STRETCH in one increment (a restart point after it), its files, and the trimming table's
// row on a rectangular trim line once its point is loaded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "Dafeld/data_fields.h"
#include "Driver/trimming/trim_line.h"
#include "Driver/trimming/trimming_fixture.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variables/beschnit.h"
#include "datamanagement/variables/elemtyp.h"
#include "support/body_file.h"
#include "support/run_binary.h"
#include "support/sheet_body.h"

namespace kovran::test {

inline std::string stretchedSheetJob(double l, double stretch) {
  const double move = (stretch - 1.0) * l;
  auto num = [](double v) { return cardNumber(v); };
  return "TITLE\nsheet to trim\n--------------------\nTYPE OF ANALYSIS, 0\nANALYSIS\nNEWSTART\nWITHOUT "
         "CONTACT\n"
         "WITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\nMATERIAL LIBRARY, 1\n    "
         "1, HILL1\n"
         "------\nPOST DATA, -2, 9\n------\nRESTART DATA, 2\n---\n--------------------\n"
         "NUMBER OF INCREMENTS, 1\n---\nITERATION CONTROL\n    1   30\nFORCE\nRELATIVE\n1.E-8\nNEWTON\n"
         "WITHOUT LINE SEARCH\n---\nMATERIAL, 1.0E-10, 1, 1.0, 5.0\n---\n"
         "BOUNDARY CONDITIONS, 5\nSHEET (, , 0.)\n,,R\n0., 0., 0.\nSHEET (0., , )\nR\n0.\nSHEET (, 0., "
         ")\n,R\n0., 0.\n"
         "SHEET (" +
         num(l) + ", , )\nR\n" + num(move) + "\nSHEET (, " + num(l) + ", )\n,R\n0., " + num(move) +
         "\n---\nPOST INCREMENT, 0, 0., 1., 1\n---\nRESTART INCREMENT, 0, 0., 1, 0, 0., 1\n---\nTIME STEP, "
         "1.\n---\n"
         "------\n";
}

// Job t in DIR: its cards, the sheet S (side L) as membranes, the material library.
inline void writeStretchedSheetJob(const TempDir& dir, const FlatSheet& s, double l, double stretch) {
  dir.write("t.dat", stretchedSheetJob(l, stretch));
  dir.write("t.t51", bodyFile({sheetBody(s, kMembraneType, 0.0)}, {{"SHEET", "    1    1"}},
                              {{"SHEET", "       1.0"}}));
  std::filesystem::create_directories(dir / "matlib");
  dir.write("matlib/HILL1.mbl", hillModel1Library());
}

// Row J of the trimming table on projected-line set 1 (the rectangle TRIM, four points
// and four segments).
inline void trimRow(int32_t j, double x0, double x1, double y0, double y1) {
  const double p[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  RDAFL(0, rfld::LinePointCoords, 4, 3);
  IDAFL(0, ifld::LineSegNodes, 4, 2);
  for (int32_t i = 1; i <= 4; ++i) {
    realField(rfld::LinePointCoords)(i, 1) = p[i - 1][0];
    realField(rfld::LinePointCoords)(i, 2) = p[i - 1][1];
    realField(rfld::LinePointCoords)(i, 3) = 0.0;
    intField(ifld::LineSegNodes)(i, 1) = i;
    intField(ifld::LineSegNodes)(i, 2) = i < 4 ? i + 1 : 1;
  }
  const arrays::IntArray topsik{arrays::arrayAt("SETINFO:TOPSIK")}, beop{arrays::arrayAt("BESCHNIT:BEOP")},
      besart{arrays::arrayAt("BESCHNIT:BESART")};
  const arrays::RealArray ndirv{arrays::arrayAt("BESCHNIT:NDIRV")}, beshp{arrays::arrayAt("BESCHNIT:BESHP")};
  topsik(1, 1) = 1, topsik(1, 2) = 4, topsik(1, 3) = 1, topsik(1, 4) = 4;
  arrays::TextArray{arrays::arrayAt("SETINFO:SIKNAM")}.set(1, "TRIM");
  beop(j, 1) = 1, beop(j, 2) = 0, beop(j, 3) = 0;
  besart(j) = 0;
  ndirv.set(j, 1, 0.0), ndirv.set(j, 2, 0.0), ndirv.set(j, 3, 1.0), ndirv.set(j, 4, 1e20);
  beshp.set(j, 1, 1.0), beshp.set(j, 2, 150.0), beshp.set(j, 3, 4.0);
  var::CUTFLA = 0;
  var::CUTDST = 1e20;
  cutAlongZ();
}

// With job t's point loaded (output to DIR/t): the membranes as the blank, row 1 of the
// trimming table on the rectangle, its trim line into LINE.
inline void trimLoadedSheet(const TempDir& dir, double x0, double x1, double y0, double y1, trim::TrimLine& line) {
  arrays::TextArray{arrays::arrayAt("JOBINFO:OUTNAM")}.set(1, (dir / "t").string());
  var::ELEBES = var::ITRIA1.get();
  var::MBDICK = 1.0;
  trimRow(1, x0, x1, y0, y1);
  trim::BESLIN(1, line);
}

}  // namespace kovran::test
