// Services of element families for the derived results, as one installable table.
#include "Driver/derived/family_services.h"

#include <cmath>
#include <vector>

#include "Element/shell3/shell3_geometry.h"
#include "messages/error_catalogue.h"

namespace kovran {

namespace {

[[noreturn]] void stop(const char* routine) { notInThisBuild(routine, "the element family's result service"); }

// The face-node triangles' own geometry, in the columns the derived results read; element
// e at thickness TH[e - 1]. Fails on a thickness that is not positive or a normal that is
// not finite.
bool faceNodeTriangleGeometry(const double* x, int32_t nv, const double* th, const double* out, int32_t nel,
                              double* geo) {
  if (nel < 1) return false;
  for (int32_t e = 0; e < nel; ++e)
    if (!(th[e] > 0.0)) return true;
  std::vector<double> mid(size_t(nv) * 9), nrm(size_t(nv) * 6);
  auto col = [&](int32_t c) { return geo + int64_t(nv) * (c - 1); };
  TRIGEO(x, nv, th, out, nel, {mid.data(), col(1), col(10), col(13), col(19), col(25), nrm.data()});
  bool finite = true;
  for (int32_t k = 0; k < 3; ++k)
    for (int32_t e = 0; e < nel; ++e) {
      const double n = nrm[size_t(nv) * size_t(k) + size_t(e)];
      col(27 + k)[e] = n;
      finite = finite && std::isfinite(n);
    }
  return !finite;
}

FamilyServices& installed() {
  static FamilyServices table = [] {
    FamilyServices t;
    t.TRIGEO = [](const double* x, int32_t nv, const GroupRecord&, const double* th, const double* out, int32_t nel,
                  int32_t, double* geo) { return faceNodeTriangleGeometry(x, nv, th, out, nel, geo); };
    t.ELMT4SHAPE = [](const double*, int32_t, int32_t, double*) { stop("ELMT4SHAPE"); };
    t.ELMT10SHAPE = [](const double*, const double*, int32_t, int32_t, double*, double*) { stop("ELMT10SHAPE"); };
    t.ELMC20SHPD = [](const double*, int32_t, int32_t, const double*, const double*, const double*, double*) {
      stop("ELMC20SHPD");
    };
    const char* stress[3] = {"crs_Stress", "crm_Stress", "crk_Stress"};
    const char* thick[3] = {"crs_Thick", "crm_Thick", "crk_Thick"};
    const char* princ[3] = {"crs_Princ", "crm_Princ", "crk_Princ"};
    for (int i = 0; i < 3; ++i) {
      t.layeredStress[i] = [n = stress[i]](const LayeredBlock&) -> bool { stop(n); };
      t.layeredThick[i] = [n = thick[i]](const LayeredBlock&, double*) { stop(n); };
      t.layeredPrinc[i] = [n = princ[i]](const LayeredBlock&, double*, double*, double*, int32_t, int32_t) {
        stop(n);
      };
    }
    return t;
  }();
  return table;
}

}  // namespace

const FamilyServices& familyServices() { return installed(); }

FamilyServicesGuard::FamilyServicesGuard(const FamilyServices& table) : saved_(installed()) { installed() = table; }
FamilyServicesGuard::~FamilyServicesGuard() { installed() = saved_; }

}  // namespace kovran
