#include "Model/tools/opposite_tool.h"

#include <cmath>
#include <string>

#include "Dafeld/data_fields.h"
#include "Model/node_element_sets.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/setinfo.h"

namespace kovran {

namespace {

constexpr double kParallel = 1e-12, kInside = 1e-6, kFacing = -0.996194698;

struct Direction {
  double w[3];
  bool any;  // false: VNULL zero, every projection hits
};

Direction workingDirection(int32_t s) {
  Direction d{{tools::VNULL.get(s, 1), tools::VNULL.get(s, 2), tools::VNULL.get(s, 3)}, false};
  const double l = std::sqrt(d.w[0] * d.w[0] + d.w[1] * d.w[1] + d.w[2] * d.w[2]);
  if (l > 0.0) {
    for (double& c : d.w) c /= l;
    d.any = true;
  }
  return d;
}

void centroid(int32_t p, double c[3]) {
  const FieldView<int32_t> f = intField(ifld::ToolFacetNodes);
  const FieldView<double> x = realField(rfld::ToolPointCoords);
  for (int k = 0; k < 3; ++k) c[k] = (x(f(p, 1), k + 1) + x(f(p, 2), k + 1) + x(f(p, 3), k + 1)) / 3.0;
}

double planeValue(int32_t p, int32_t k, int32_t c) {
  return realField(rfld::FieldR62)(p + (k - 1) * var::NAPAT.get(), c);
}

// Does C projected along D land inside the prism of patch I?
bool hits(const double c[3], const Direction& d, int32_t i) {
  if (!d.any) return true;
  const double n[3] = {planeValue(i, 1, 1), planeValue(i, 1, 2), planeValue(i, 1, 3)};
  const double wn = d.w[0] * n[0] + d.w[1] * n[1] + d.w[2] * n[2];
  if (std::abs(wn) < kParallel) return false;
  const double lambda = (planeValue(i, 1, 4) - (n[0] * c[0] + n[1] * c[1] + n[2] * c[2])) / wn;
  double x[3];
  for (int k = 0; k < 3; ++k) x[k] = c[k] + lambda * d.w[k];
  for (int32_t k = 2; k <= 4; ++k) {
    const double v =
        planeValue(i, k, 1) * x[0] + planeValue(i, k, 2) * x[1] + planeValue(i, k, 3) * x[2] - planeValue(i, k, 4);
    if (v > kInside) return false;
  }
  return true;
}

std::string nameOf(int32_t s) {
  std::string n;
  GSETNAM(n, s, 2, 72);
  return nameToBlank(n);
}

}  // namespace

int32_t NHWSUC() {
  const int32_t nasset = var::NASSET.get();
  int32_t holder = 0, known = 0;
  for (int32_t s = 1; s <= nasset; ++s) {
    if (tools::WEGTYP(s) == 2) holder = s;
    if (tools::WEGTYP(s) == 3) known = s;
  }
  if (holder == 0) return 0;
  auto first = [](int32_t s) { return tools::TOSOLO(s, 3); };
  auto end = [](int32_t s) { return tools::TOSOLO(s, 3) + tools::TOSOLO(s, 4); };
  int32_t o = known;
  if (o == 0) {
    const Direction w = workingDirection(holder);
    for (int32_t q = first(holder); q < end(holder) && o == 0; ++q) {
      double c[3];
      centroid(q, c);
      for (int32_t s = 1; s <= nasset && o == 0; ++s) {
        if (s == holder || tools::TSTAR(s) < 0) continue;
        for (int32_t i = first(s); i < end(s); ++i)
          if (hits(c, w, i)) {
            o = s;
            break;
          }
      }
    }
    if (o != 0) tools::WEGTYP(o) = 3;
  }
  if (o == 0) {
    rio::writeLine(kListing, "");
    rio::writeLine(kListing, " KEIN WERKZEUG ENTLANG DER ARBEITSRICHTUNG DES BLECHHALTERS :");
    rio::writeLine(kListing, " " + nameOf(holder) + " GEFUNDEN.");
    return 0;
  }
  if (tools::TSTAR(holder) >= 0) {
    const Direction w = workingDirection(o);
    FieldView<int32_t> code = intField(ifld::PatchI100);
    for (int32_t q = first(o); q < end(o); ++q) {
      double c[3];
      centroid(q, c);
      for (int32_t i = first(holder); i < end(holder); ++i) {
        if (!hits(c, w, i)) continue;
        const double cosine = planeValue(q, 1, 1) * planeValue(i, 1, 1) + planeValue(q, 1, 2) * planeValue(i, 1, 2) +
                              planeValue(q, 1, 3) * planeValue(i, 1, 3);
        if (cosine <= kFacing) code(q) = -1;
      }
    }
  }
  rio::writeLine(kListing, "");
  rio::writeLine(kListing, " DAS WERKZEUG : " + nameOf(o));
  rio::writeLine(kListing, " WURDE ENTLANG DER ARBEITSRICHTUNG DES BLECHHALTERS :");
  rio::writeLine(kListing, " " + nameOf(holder) + " GEFUNDEN.");
  return o;
}

}  // namespace kovran
