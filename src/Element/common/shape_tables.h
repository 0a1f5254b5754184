// Interpolation tables of block ELEMTYP, filled in place:
//   ELTHX8  SHAPE columns 1-8: the eight-node brick at its 2 x 2 x 2 Gauss points
//   ELTQ4S  the four-node shell's 2 x 2 tables (HS1S2 ... DHDS2M)
//   ELTH20  the 20-node brick at its 3 x 3 x 3 Gauss points (SHAP20, DSHP20R/S/T)
//   hexa20Shape  N and its derivatives of the 20 nodes at (r, s, t)
//   brickTables, fourNodeShellTables, hexa20Tables  the same into the arrays of block
//            ELEMTYP (the families' table slots)
#pragma once

#include "datamanagement/named_arrays.h"

namespace kovran {

struct FourNodeShellTables {
  arrays::RealArray hs1s2, dhds1, dhds2, dhsds1, dhsds2, dhds1m, dhds2m;
};
struct Hexa20Tables {
  arrays::RealArray shap20, dshp20r, dshp20s, dshp20t;
};

void ELTHX8(const arrays::RealArray& shape);
void ELTQ4S(const FourNodeShellTables& tables);
void ELTH20(const Hexa20Tables& tables);

void hexa20Shape(double r, double s, double t, double n[20], double dr[20], double ds[20], double dt[20]);

void brickTables();
void fourNodeShellTables();
void hexa20Tables();

}  // namespace kovran
