// Services of element families not built yet, as one installable table.
#include "Driver/derived/family_services.h"

#include "messages/error_catalogue.h"

namespace kovran {

namespace {

[[noreturn]] void stop(const char* routine) { notInThisBuild(routine, "the element family's result service"); }

FamilyServices& installed() {
  static FamilyServices table = [] {
    FamilyServices t;
    t.TRIGEO = [](const double*, int32_t, const GroupRecord&, double, const double*, int32_t, int32_t,
                      double*) -> bool { stop("TRIGEO"); };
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
