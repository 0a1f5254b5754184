// Test support of the trimming: a data base with the trimming table and a blank loaded
// from a flat sheet (membranes or two-layer triangles), the cut direction along +z, and
// the trim line of a polygon.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/element_framework.h"
#include "Driver/trimming/trim_line.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variables/beschnit.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/setinfo.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/run_binary.h"
#include "support/sheet_body.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"
#include "datamanagement/variables/beschnit_arrays.h"

namespace kovran::test {

inline const arrays::IntArray& topolo() {
  static const arrays::IntArray a{arrays::arrayAt("SETINFO:TOPOLO")};
  return a;
}

// NDIR (0, 0, 1) with NDIR1 = (1, 0, 0), NDIR2 = (0, 1, 0).
inline void cutAlongZ() {
  const arrays::RealArray n{arrays::arrayAt("BESCHNIT:NDIR")}, n1{arrays::arrayAt("BESCHNIT:NDIR1")},
      n2{arrays::arrayAt("BESCHNIT:NDIR2")};
  for (int k = 1; k <= 3; ++k) {
    n.set(k, k == 3 ? 1.0 : 0.0);
    n1.set(k, k == 1 ? 1.0 : 0.0);
    n2.set(k, k == 2 ? 1.0 : 0.0);
  }
}

// The lines of TEXT.
inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// A closed trim line through the points P (the last joined to the first).
inline trim::TrimLine trimPolygon(const std::vector<std::array<double, 3>>& p) {
  trim::TrimLine l;
  l.n1 = l.n2 = int32_t(p.size());
  for (const auto& q : p) l.points.insert(l.points.end(), q.begin(), q.end());
  for (int32_t k = 1; k <= l.n2; ++k) l.segments.insert(l.segments.end(), {k, k < l.n2 ? k + 1 : 1});
  return l;
}

class TrimmingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    s.job = s.out = s.rst = (dir_ / "t").string();
    startupDataBase(s);
    ELTABI();
    freshDataFields(4'000'000);
    msg_ = std::make_unique<MessageFile>("trimmsg");
    cutAlongZ();
    var::MBDICK = 1.0;
    var::CUTFLA = 0;
    var::CUTDST = 1e20;
    var::NAKSET = 1;
    var::BESHP.set(1, 1, 3.0);
  }
  // The sheet as membranes (one layer) or two-layer triangles at z = -t/2 and +t/2, with
  // the displacements U (per mid-surface node, both faces alike) in DofR36.
  void load(const FlatSheet& g, bool twoLayers, const std::vector<Point3>& u = {}, double t = 0.1) {
    const int32_t n = int32_t(g.nodes.size()), nel = int32_t(g.triangles.size());
    const int32_t nodes = twoLayers ? 2 * n : n;
    var::NAKKN = nodes;
    var::NAKEL = nel;
    var::ELEBES = twoLayers ? var::ITSHL1.get() : var::ITRIA1.get();
    IDAFL(0, ifld::ElemNodes, nel, twoLayers ? 6 : 3);
    for (int32_t e = 1; e <= nel; ++e)
      for (int c = 1; c <= 3; ++c) {
        intField(ifld::ElemNodes)(e, c) = g.triangles[size_t(e - 1)][size_t(c - 1)] + 1;
        if (twoLayers) intField(ifld::ElemNodes)(e, c + 3) = g.triangles[size_t(e - 1)][size_t(c - 1)] + 1 + n;
      }
    RDAFL(0, rfld::NodeCoords, nodes, 3);
    IDAFL(0, ifld::NodeDofStart, nodes + 1, 1);
    RDAFL(0, rfld::DofR36, 3 * nodes, 1);
    var::NSYSFR = 3 * nodes;
    for (int32_t k = 1; k <= nodes; ++k) {
      const Point3& x = g.nodes[size_t((k - 1) % n)];
      const double z = twoLayers ? (k > n ? 0.5 * t : -0.5 * t) : 0.0;
      for (int c = 1; c <= 3; ++c) realField(rfld::NodeCoords)(k, c) = x[size_t(c - 1)] + (c == 3 ? z : 0.0);
      intField(ifld::NodeDofStart)(k) = 3 * (k - 1);
      for (int c = 1; c <= 3; ++c)
        realField(rfld::DofR36)(3 * (k - 1) + c) = u.empty() ? 0.0 : u[size_t((k - 1) % n)][size_t(c - 1)];
    }
    intField(ifld::NodeDofStart)(nodes + 1) = 3 * nodes;
    IDAFL(0, ifld::NodeNumMapB, nodes, 1);
    for (int32_t k = 1; k <= nodes; ++k) intField(ifld::NodeNumMapB)(k) = k;
    topolo()(1, 1) = 1, topolo()(1, 2) = nodes, topolo()(1, 3) = 1, topolo()(1, 4) = nel;
  }
  static trim::TrimLine polygon(const std::vector<std::array<double, 3>>& p) { return trimPolygon(p); }
  std::string messages() const { return msg_->text(); }

  TempDir dir_;
  std::unique_ptr<MessageFile> msg_;
};

}  // namespace kovran::test
