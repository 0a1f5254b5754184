// Polygon file: point lines of the polygons.
#include "Input/job/polygons.h"

#include <string>
#include <string_view>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "datamanagement/fortran_format.h"
#include "messages/card_reader.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

namespace {

// Up to three reals of TEXT, separated by blanks or commas; the count read, -1 for a
// field that is no number.
int readReals(std::string_view text, double v[3]) {
  int n = 0;
  size_t p = 0;
  while (p < text.size()) {
    while (p < text.size() && (text[p] == ' ' || text[p] == ',')) ++p;
    if (p >= text.size()) break;
    size_t q = p;
    while (q < text.size() && text[q] != ' ' && text[q] != ',') ++q;
    if (n == 3) break;
    if (!numtext::cardReal(text.substr(p, q - p), v[n])) return -1;
    ++n;
    p = q;
  }
  return n;
}

}  // namespace

void RNODT56(int32_t first, int32_t n) {
  double previous = 0.0;
  for (int32_t k = 1; k <= n; ++k) {
    LININT("A78   ");
    double v[3] = {};
    const int got = readReals(cardState().card(), v);
    if (got < 2) EINFEH(34, "RNODT56", "");
    if (got == 2) v[2] = v[1];
    if (v[0] < 0.0) EINFEH(131, "RNODT56", fmt::G(v[0], 13, 6));
    if (k > 1 && !(v[0] > previous)) EINFEH(34, "RNODT56", "");
    previous = v[0];
    const FieldView<double> points = realField(rfld::FieldR172);
    for (int c = 0; c < 3; ++c) points(first + k, c + 1) = v[c];
  }
}

}  // namespace kovran
