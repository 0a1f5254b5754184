// Facets of the tools: reading, split of the quadrilaterals, unsplit facet table and
// the comparison of a tool with the tools read before.
#include "Input/job/tool_geometry.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/card_reader.h"
#include "messages/error_catalogue.h"
#include "messages/input_error_catalogue.h"
#include "messages/record_readers.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray TOSOLO{arrays::arrayAt("SETINFO:TOSOLO")};
constexpr arrays::IntArray TOLOIN{arrays::arrayAt("SETINFO:TOLOIN")};

[[noreturn]] void internalError(std::string_view routine, std::string_view text) {
  errorStop(41, routine, text);
}

double distance2(int32_t a, int32_t b) {
  const FieldView<double> x = realField(rfld::ToolPointCoords);
  double s = 0.0;
  for (int32_t c = 1; c <= 3; ++c) {
    const double d = x(a, c) - x(b, c);
    s += d * d;
  }
  return s;
}

// Facet rows ROWS: ToolFacetNodes x 3, TrimI106 x 2, FieldI101 and FieldI110 x 1.
void growRows(int32_t rows) {
  IDAFLU(1, ifld::ToolFacetNodes, rows, MXKNST.get());
  IDAFLU(1, ifld::TrimI106, rows, 2);
  IDAFL(1, ifld::FieldI101, rows, 1);
  IDAFL(1, ifld::FieldI110, rows, 1);
}

void putRow(int32_t r, int32_t a, int32_t b, int32_t c, int32_t code, int32_t number) {
  const FieldView<int32_t> nodes = intField(ifld::ToolFacetNodes);
  nodes(r, 1) = a;
  nodes(r, 2) = b;
  nodes(r, 3) = c;
  intField(ifld::FieldI101)(r) = code;
  intField(ifld::FieldI110)(r) = number;
}

}  // namespace

void RINZRIG(int32_t ne, int32_t& extra, int32_t napnt, int32_t points, bool formatted, std::string_view name,
             std::vector<int32_t>& numbers) {
  static constexpr int32_t kPoints[2] = {3, 4};
  extra = 0;
  numbers.assign(size_t(ne), 0);
  for (int32_t j = 1; j <= ne; ++j) {
    int32_t number = 0, type = 0, p[4] = {};
    if (formatted) {
      LININT("I5    I5    I5    I5    I5    I5    ");
      number = INTFLD(1, 0);
      type = INTFLD(2, 0);
      for (int k = 0; k < 4; ++k) p[k] = INTFLD(3 + k, 0);
      if (type != 1 && type != 2) EINFEH(39, "RINZRIG", fmt::I(type, 8));
      // A triangle with a fourth point is no triangle: its fourth point would be lost.
      if (type == 1 && FLDGIV(6, 1) && p[3] != 0) {
        msgLine(" Facet" + fmt::I(j, 8) + " of type 1 (three points) has a fourth point" + fmt::I(p[3], 8) + ".");
        EINFEH(39, "RINZRIG", fmt::I(type, 8));
      }
    } else if (!REAINZ(number, type, p, 4, kPoints, 2)) {
      EINFEH(1, "RINZRIG", "I5    I5    I5    I5    I5    I5    ");
    }
    if (number != j) EINFEH(38, "RINZRIG", fmt::I(j > 1 ? j - 1 : 1, 8));
    const int32_t n = kPoints[type - 1];
    for (int k = 0; k < n; ++k)
      if (p[k] < 1 || p[k] > points) FEHMLD(16, "RINZRIG", fmt::I(j, 8) + std::string(name));
    const FieldView<int32_t> facets = intField(ifld::ToolFacetI60);
    for (int k = 0; k < 4; ++k) facets(j, k + 1) = k < n ? p[k] + napnt : 0;
    if (n == 4) {
      if (p[3] == p[0] || p[3] == p[2])
        facets(j, 4) = 0;
      else
        ++extra;
    }
    numbers[size_t(j - 1)] = number;
  }
}

void KOPRIG(int32_t ne, const std::vector<int32_t>& numbers) {
  const int32_t first = NAPAT.get();
  growRows(first + ne);
  for (int32_t j = 1; j <= ne; ++j) {
    const FieldView<int32_t> facets = intField(ifld::ToolFacetI60);
    putRow(first + j, facets(j, 1), facets(j, 2), facets(j, 3), 0, numbers[size_t(j - 1)]);
    intField(ifld::TrimI106)(first + j, 1) = first + j;
    intField(ifld::TrimI106)(first + j, 2) = j;
  }
}

void VINIRIG(int32_t ne, int32_t extra, const std::vector<int32_t>& numbers) {
  const int32_t first = NAPAT.get(), rows = first + ne + extra;
  growRows(rows);
  for (int32_t j = 1; j <= ne; ++j) {
    intField(ifld::TrimI106)(first + j, 1) = first + j;
    intField(ifld::TrimI106)(first + j, 2) = j;
  }
  int32_t r = first;
  for (int32_t j = 1; j <= ne; ++j) {
    const FieldView<int32_t> f = intField(ifld::ToolFacetI60);
    const int32_t p1 = f(j, 1), p2 = f(j, 2), p3 = f(j, 3), p4 = f(j, 4), number = numbers[size_t(j - 1)];
    if (p4 == 0) {
      if (r + 1 > rows) internalError("VINIRIG", "Dimension error for array INT061");
      putRow(++r, p1, p2, p3, 0, number);
    } else {
      if (r + 2 > rows) internalError("VINIRIG", "Dimension error for array INT061");
      if (distance2(p2, p4) > distance2(p1, p3)) {
        putRow(++r, p1, p2, p3, 1, number);
        putRow(++r, p3, p4, p1, -3, number);
      } else {
        putRow(++r, p2, p3, p4, 2, number);
        putRow(++r, p4, p1, p2, -4, number);
      }
    }
  }
  if (r != rows) internalError("VINIRIG", "Dimension error for array INT061");
}

void SETI61() {
  if (NAPATV.get() == 0) {
    IDAFL(0, ifld::ToolFacetI60, 1, 1);
    return;
  }
  const FieldView<int32_t> code = intField(ifld::FieldI101);
  int32_t running = 1;
  for (int32_t s = 1; s <= NASSET.get(); ++s) {
    int32_t n = 0;
    for (int32_t r = TOSOLO(s, 3); r < TOSOLO(s, 3) + TOSOLO(s, 4); ++r)
      if (code(r) >= 0) ++n;
    TOLOIN(s, 1) = running;
    TOLOIN(s, 2) = n;
    running += n;
  }
  const int32_t unsplit = NAPAT.get() - NAPATV.get();
  if (running - 1 != unsplit) internalError("SETI61", "Array INT101 is corrupt");
  IDAFL(1, ifld::ToolFacetI60, unsplit, MXKNST.get() + 1);
  int32_t w = 0;
  for (int32_t r = 1; r <= NAPAT.get(); ++r) {
    const FieldView<int32_t> rows = intField(ifld::ToolFacetNodes);
    const int32_t c = intField(ifld::FieldI101)(r);
    if (c < 0) continue;
    if (++w > unsplit) internalError("SETI61", "Dimension error for array INT060");
    const FieldView<int32_t> out = intField(ifld::ToolFacetI60);
    const int32_t p1 = rows(r, 1), p2 = rows(r, 2), p3 = rows(r, 3);
    const int32_t next2 = r < NAPAT.get() ? rows(r + 1, 2) : 0;
    const int32_t v[3][4] = {{p1, p2, p3, 0}, {p1, p2, p3, next2}, {next2, p1, p2, p3}};
    const int32_t* q = v[c == 0 ? 0 : c == 1 ? 1 : 2];
    for (int k = 0; k < 4; ++k) out(w, k + 1) = q[k];
  }
  if (w != unsplit) internalError("SETI61", "Dimension error for array INT060");
}

int32_t VGLRIG(int32_t s, const SavedTools& old) {
  const int32_t first = TOSOLO(s, 1), points = TOSOLO(s, 2), row = TOSOLO(s, 3), rows = TOSOLO(s, 4);
  const FieldView<int32_t> facets = intField(ifld::ToolFacetNodes);
  const FieldView<double> asRead = realField(rfld::PointR65);
  auto saved = [&](int32_t j, int32_t c) { return old.tosolo[size_t((c - 1) * 150 + (j - 1))]; };
  for (int32_t j = 1; j <= old.sets; ++j) {
    if (saved(j, 2) != points || saved(j, 4) != rows) continue;
    bool same = true;
    for (int32_t k = 0; k < rows && same; ++k)
      for (int32_t c = 1; c <= 3 && same; ++c) {
        const int32_t o = old.facets[size_t((c - 1) * old.facetRows + (saved(j, 3) + k - 1))];
        same = facets(row + k, c) - first == o - saved(j, 1);
      }
    for (int32_t k = 0; k < points && same; ++k)
      for (int32_t c = 1; c <= 3 && same; ++c) {
        const double o = old.asRead[size_t((c - 1) * old.points + (saved(j, 1) + k - 1))];
        same = std::abs(asRead(first + k, c) - o) <= 1e-6;
      }
    if (same) return j;
  }
  return 0;
}

}  // namespace kovran
