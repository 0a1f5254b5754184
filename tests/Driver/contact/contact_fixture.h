// Shared set-up of the contact tests: the data base with its array blocks, fresh data
// fields, the listing on a file, and a model of NODES blank nodes (three unknowns each,
// all of them surface nodes) over tools built from triangles.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/contact/contact_search.h"
#include "Model/tools/tool_prisms.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

namespace kovran::test {

using Vec = std::array<double, 3>;
using Tri = std::array<int32_t, 3>;

struct ToolShape {
  std::string name;
  std::vector<Vec> points;
  std::vector<Tri> patches;  // point numbers within the tool, from 1
};

class ContactTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup setup;
    setup.arrayBlocks = true;
    startupDataBase(setup);
    freshDataFields(200000);
    listing_ = std::make_unique<UnitFile>(kListing, "lst", "t.out");
    vars::intVar("KONTAKT:NCONTP").set(-1);
    vars::intVar("KONTAKT:IMELDE").set(2);
    vars::intVar("GLSTEUR:MOOKO").set(1);
    vars::realVar("INCITER:DZEIT").set(1.0);
  }
  void TearDown() override { listing_.reset(); }

  // The listing after a newline, so that its first line too stands after one.
  std::string listing() const { return "\n" + listing_->text(); }

  // NODES blank nodes, every one a surface node of body 1; the contact records cleared.
  static void blank(int32_t nodes) {
    vars::intVar("GLSTEUR:NAKKN").set(nodes);
    vars::intVar("KONTAKT:NAOKN").set(nodes);
    vars::intVar("GLSTEUR:NSYSFR").set(3 * nodes);
    const int32_t rows = std::max(nodes, 1);
    IDAFL(1, ifld::NodeContactFaces, rows, 2);
    IDAFL(1, ifld::NodeI66, rows, 2);
    IDAFL(1, ifld::FieldI64, rows, 2);
    IDAFL(1, ifld::NodeDofStart, nodes + 1, 1);
    for (int32_t n = 1; n <= nodes; ++n) {
      intField(ifld::FieldI64)(n, 1) = n;
      intField(ifld::FieldI64)(n, 2) = 1;
    }
    for (int32_t n = 1; n <= nodes + 1; ++n) intField(ifld::NodeDofStart)(n) = 3 * (n - 1);
    for (int32_t f : {rfld::DofR45, rfld::DofR91, rfld::DofR41, rfld::DofTotalDisp, rfld::DofR9, rfld::DofIncrDisp,
                      rfld::DofR36})
      RDAFL(1, f, std::max(3 * nodes, 1), 1);
    RDAFL(1, rfld::NodeCoords, rows, 3);
  }

  // The tools in set order, their points and patches one after the other.
  static void toolSet(const std::vector<ToolShape>& shapes) {
    int32_t np = 0, nf = 0;
    for (const ToolShape& s : shapes) np += int32_t(s.points.size()), nf += int32_t(s.patches.size());
    vars::intVar("GLSTEUR:NAPNT").set(np);
    vars::intVar("GLSTEUR:NAPAT").set(nf);
    vars::intVar("SETINFO:NASSET").set(int32_t(shapes.size()));
    RDAFL(0, rfld::ToolPointCoords, std::max(np, 1), 3);
    RDAFL(0, rfld::PointR65, std::max(np, 1), 3);
    IDAFL(0, ifld::ToolFacetNodes, std::max(nf, 1), 3);
    IDAFL(0, ifld::PatchI67, std::max(nf, 1), 1);
    RDAFL(0, rfld::FieldR62, std::max(4 * nf, 1), 4);
    TDAFL(0, tfld::FieldD6, std::max(np, 1), 1);
    const arrays::TextArray names{arrays::arrayAt("SETINFO:SESNAM")};
    int32_t p0 = 0, f0 = 0;
    for (size_t k = 0; k < shapes.size(); ++k) {
      const ToolShape& s = shapes[k];
      const int32_t t = int32_t(k) + 1;
      names.set(t, s.name);
      for (size_t i = 0; i < s.points.size(); ++i)
        for (int c = 0; c < 3; ++c) {
          realField(rfld::ToolPointCoords)(p0 + int32_t(i) + 1, c + 1) = s.points[i][size_t(c)];
          realField(rfld::PointR65)(p0 + int32_t(i) + 1, c + 1) = s.points[i][size_t(c)];
        }
      for (size_t f = 0; f < s.patches.size(); ++f) {
        for (int c = 0; c < 3; ++c) intField(ifld::ToolFacetNodes)(f0 + int32_t(f) + 1, c + 1) = p0 + s.patches[f][size_t(c)];
        intField(ifld::PatchI67)(f0 + int32_t(f) + 1) = t;
      }
      tools::TOSOLO(t, 1) = p0 + 1;
      tools::TOSOLO(t, 2) = int32_t(s.points.size());
      tools::TOSOLO(t, 3) = f0 + 1;
      tools::TOSOLO(t, 4) = int32_t(s.patches.size());
      p0 += int32_t(s.points.size());
      f0 += int32_t(s.patches.size());
    }
    if (nf > 0) PRISMA();
  }

  // The smoothing fields of straight edges (unit edge directions, edge lengths, the patch
  // normal at the corners); LIFT tilts the tangents at every patch's first point upwards.
  static void straightSmoothing(double lift) {
    const int32_t napat = vars::intVar("GLSTEUR:NAPAT").get(), napnt = vars::intVar("GLSTEUR:NAPNT").get();
    RDAFL(0, rfld::PatchR22, napat, 3);
    RDAFL(0, rfld::ContactR23, 6 * napat, 3);
    IDAFL(0, ifld::PatchI100, napat, 1);
    RDAFL(0, rfld::PointR20, napnt, 3);
    RDAFL(0, rfld::PointR21, napnt, 3);
    for (int32_t p = 1; p <= napat; ++p) {
      Vec c[3];
      const FieldView<double> pts = realField(rfld::ToolPointCoords);
      for (int k = 0; k < 3; ++k) {
        const int32_t i = intField(ifld::ToolFacetNodes)(p, k + 1);
        c[k] = {pts(i, 1), pts(i, 2), pts(i, 3)};
      }
      const int ends[3][2] = {{0, 1}, {1, 2}, {0, 2}};
      const int tangent[3][2] = {{0, 2}, {3, 5}, {1, 4}};
      for (int e = 0; e < 3; ++e) {
        Vec d;
        for (int k = 0; k < 3; ++k) d[size_t(k)] = c[ends[e][1]][size_t(k)] - c[ends[e][0]][size_t(k)];
        const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        realField(rfld::PatchR22)(p, e + 1) = l;
        for (int s = 0; s < 2; ++s)
          for (int k = 0; k < 3; ++k) {
            const double up = (k == 2 && tangent[e][s] <= 1) ? lift : 0.0;
            realField(rfld::ContactR23)(p + tangent[e][s] * napat, k + 1) = d[size_t(k)] / l + up;
          }
      }
      intField(ifld::PatchI100)(p) = 1;
    }
  }

  // A unit square of two triangles at height Z, shifted by X along x.
  static ToolShape plate(const std::string& name, double x = 0.0, double z = 0.0) {
    return {name, {{x, 0, z}, {x + 1, 0, z}, {x + 1, 1, z}, {x, 1, z}}, {{{1, 2, 3}}, {{1, 3, 4}}}};
  }

  // Places of the blank's nodes (after blank()), their unknowns free, and the node
  // fields of the status loops.
  static void placeNodes(const std::vector<Vec>& x) {
    const int32_t n = int32_t(x.size());
    for (int32_t i = 1; i <= n; ++i)
      for (int c = 0; c < 3; ++c) realField(rfld::NodeCoords)(i, c + 1) = x[size_t(i - 1)][size_t(c)];
    IDAFL(1, ifld::DofI18, 3 * n, 1);
    for (int32_t k = 1; k <= 3 * n; ++k) intField(ifld::DofI18)(k) = 1;
    IDAFL(1, ifld::NodeI166, n, 1);
    RDAFL(1, rfld::NodeR163, n, 1);
    RDAFL(1, rfld::NodeR7, n, 1);
    RDAFL(1, rfld::NodeFrames, n, 9);
  }

  // Body 1 "BLANK" of NODES nodes with input numbers 100 + n; tool patch p numbered 10 + p.
  static void names(int32_t nodes, int32_t patches) {
    vars::intVar("SETINFO:NAKSET").set(1);
    const arrays::IntArray topolo{arrays::arrayAt("SETINFO:TOPOLO")};
    const arrays::TextArray setnam{arrays::arrayAt("SETINFO:SETNAM")};
    topolo(1, 2) = nodes;
    setnam.set(1, "BLANK");
    IDAFL(0, ifld::NodeNumMapB, nodes, 1);
    IDAFL(0, ifld::NodeI107, nodes, 1);
    IDAFL(0, ifld::FieldI110, patches, 1);
    for (int32_t n = 1; n <= nodes; ++n) intField(ifld::NodeNumMapB)(n) = n, intField(ifld::NodeI107)(n) = 100 + n;
    for (int32_t p = 1; p <= patches; ++p) intField(ifld::FieldI110)(p) = 10 + p;
  }

  // The search grid of the block's first increment, every tool taking part.
  static void grid() {
    vars::intVar("INCITER:INKI").set(1);
    vars::intVar("INCITER:INKA").set(1);
    vars::intVar("KONTAKT:HIDCON").set(3);
    for (int32_t s = 1; s <= vars::intVar("SETINFO:NASSET").get(); ++s) tools::TSTAR(s) = 0;
    markContactGridFirstCall();
    KONSOR();
  }

  // NAME blank-padded to 24 characters.
  static std::string padded(std::string name) {
    name.resize(24, ' ');
    return name;
  }

  static Vec point(int32_t i) {
    const FieldView<double> x = realField(rfld::ToolPointCoords);
    return {x(i, 1), x(i, 2), x(i, 3)};
  }

 private:
  std::unique_ptr<UnitFile> listing_;
};

}  // namespace kovran::test
