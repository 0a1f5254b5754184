// Flow curves of the material library files and the model-1 parameter fit.
//   RYLDCRV  section reader of models 1, 7, 8, 9: anisotropy cards, then the flow
//            curve (named law sampled into a table, or a table of pairs); MODE != 0
//            sets the built-in data of "STANDARD"
//   RNMBL5   polygon section of model 5
//   STPOLY   built-in polygon of model 5 (25 points)
//   ABHILL   parameters from the inline data of calibration GTYP (models 1, 4, 6)
//   fitHill  the model-1 fit from r-values and tensile-test values
// Results go to the working storage: SIGMA/LDEF/NWPAAR and the model variables.
// Errors: EINFEH 5, 7, 80, 81, 82, 245, 246 (readers), FEHMLD 34 (fit); warnings 5,
// 6, 1. Sampled and read values that are not finite or negative are input error 81.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kovran {

// IDTEXT: 16 characters (model and calibration number as I8); NAME the file name.
void RYLDCRV(int32_t model, int32_t mode, int32_t nmax, std::string_view idtext, std::string_view name);
void RNMBL5(int32_t nmax, std::string_view idtext, std::string_view name);
void STPOLY();
void ABHILL(int32_t mtyp, int32_t gtyp);

struct TensileData {
  double r0, r45, r90, rp02, ag, rm, angle;
};
// GTYPTEXT: the text of error 34.
void fitHill(const TensileData& d, std::string_view gtypText);

namespace mat {

// A flow-curve table of at most 100 points.
struct Curve {
  int32_t n = 0;
  double phi[100] = {};
  double sig[100] = {};
};

// Sampling of a named law on the strain grid 0, 0.01 .. 0.2, 0.3 .. 5.0.
enum class Law { Linear, Swift, Voce, Hocket, Gosh };
// For Swift P = (C, n, e) with e already turned into e0.
Curve sampleLaw(Law law, const double* p);
// e0 of a Swift law from its third value E3 and Young's modulus E.
double swiftOffset(double c, double n, double e3, double e);

}  // namespace mat
}  // namespace kovran
