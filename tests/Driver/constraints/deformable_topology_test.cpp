// Contact topology of the deformable bodies: contact nodes from corner angles, nodal
// shares of the element values, outer faces and edges, surface areas against closed
// forms, the degenerate corner, and the end of the contact-node list of the last set.
#include "Driver/constraints/deformable_topology.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numeric>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/constraints/contact_topology.h"
#include "datamanagement/named_arrays.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/hex_mesh.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;

namespace {

constexpr arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};
constexpr arrays::TextArray SETNAM{arrays::arrayAt("SETINFO:SETNAM")};

struct Mesh {
  std::vector<std::array<double, 3>> x;
  std::vector<std::vector<int32_t>> el;
  int32_t type = 6;  // IHEXA1
  double thickness = 1.0;
};

// One deformable body holding the mesh, three unknowns per node, ElemR8 = 1 + element/10.
void load(const Mesh& m, int32_t mooko = 1) {
  startupDataBase();
  test::freshDataFields(400'000);
  const int32_t nn = (int32_t)m.x.size(), ne = (int32_t)m.el.size();
  vars::intVar("NAKKN").set(nn);
  vars::intVar("NAKEL").set(ne);
  vars::intVar("NSYSFR").set(3 * nn);
  vars::intVar("SETINFO:NAKSET").set(1);
  vars::intVar("MOOKO").set(mooko);
  TOPOLO(1, 1) = 1, TOPOLO(1, 2) = nn, TOPOLO(1, 3) = 1, TOPOLO(1, 4) = ne;
  SETNAM.set(1, "BLOCK");
  RDAFL(0, rfld::NodeCoords, nn, 3);
  for (int32_t i = 1; i <= nn; ++i)
    for (int k = 0; k < 3; ++k) realField(rfld::NodeCoords)(i, k + 1) = m.x[i - 1][k];
  IDAFL(1, ifld::ElemNodes, ne, 8);
  IDAFL(0, ifld::ElemTypeCode, ne, 1);
  IDAFL(0, ifld::TrimI105, ne, 2);
  RDAFL(0, rfld::ElemR8, ne, 1);
  RDAFL(0, rfld::ElemThickness, ne, 1);
  for (int32_t e = 1; e <= ne; ++e) {
    for (size_t c = 0; c < m.el[e - 1].size(); ++c) intField(ifld::ElemNodes)(e, (int64_t)c + 1) = m.el[e - 1][c];
    intField(ifld::ElemTypeCode)(e) = m.type;
    intField(ifld::TrimI105)(e, 1) = e;
    intField(ifld::TrimI105)(e, 2) = e;
    realField(rfld::ElemR8)(e) = 1.0 + e / 10.0;
    realField(rfld::ElemThickness)(e) = m.thickness;
  }
  IDAFL(0, ifld::NodeNumMapB, nn, 1);
  for (int32_t i = 1; i <= nn; ++i) intField(ifld::NodeNumMapB)(i) = i;
  IDAFL(0, ifld::NodeI5, nn, 1);
  IDAFL(0, ifld::NodeDofStart, nn + 1, 1);
  for (int32_t i = 1; i <= nn + 1; ++i) {
    if (i <= nn) intField(ifld::NodeI5)(i) = 3;
    intField(ifld::NodeDofStart)(i) = 3 * (i - 1);
  }
}

Mesh hexBlock(int32_t nx, int32_t ny, int32_t nz) {
  Mesh m;
  int32_t nn = 0;
  m.el = test::hexElements(nx, ny, nz, nn);
  for (int32_t k = 0; k <= nz; ++k)
    for (int32_t j = 0; j <= ny; ++j)
      for (int32_t i = 0; i <= nx; ++i) m.x.push_back({double(i), double(j), double(k)});
  return m;
}

// Plane quadrilaterals in x-y (x is the radius when axisymmetric).
Mesh quadPlate(int32_t nx, int32_t ny, double x0, double w, double h) {
  Mesh m;
  m.type = 5;  // IQUAD1
  for (int32_t j = 0; j <= ny; ++j)
    for (int32_t i = 0; i <= nx; ++i) m.x.push_back({x0 + w * i / nx, h * j / ny, 0.0});
  auto n = [&](int32_t i, int32_t j) { return 1 + i + (nx + 1) * j; };
  for (int32_t j = 0; j < ny; ++j)
    for (int32_t i = 0; i < nx; ++i) m.el.push_back({n(i, j), n(i + 1, j), n(i + 1, j + 1), n(i, j + 1)});
  return m;
}

double sumOf(const FieldView<double>& f, int32_t n, int32_t stride = 1) {
  double s = 0.0;
  for (int32_t i = 1; i <= n; i += stride) s += f(i);
  return s;
}

double sumR8() { return sumOf(realField(rfld::ElemR8), vars::intVar("NAKEL").get()); }

TEST(DeformableTopology, CubeOfEightHexahedra) {
  for (int32_t fla2d : {1, 0}) {
    load(hexBlock(2, 2, 2));
    vars::intVar("FLA2D").set(fla2d);
    vars::intVar("MKDEF").set(1);  // the face list is kept
    NUKGE2();
    EXPECT_EQ(vars::intVar("NAOKN").get(), 26);
    for (int32_t i = 1; i <= 26; ++i) EXPECT_NE(intField(ifld::FieldI64)(i), 14) << "the centre is inside";
    EXPECT_EQ(intField(ifld::FieldI64)(27), 1);  // the set of the first contact node
    EXPECT_EQ(firstContactNode(1), 1);
    EXPECT_EQ(firstContactNode(2), 27);
    EXPECT_EQ(vars::intVar("NAFLA").get(), fla2d ? 24 : 8);
    EXPECT_NEAR(sumOf(realField(rfld::NodeR7), 27), 24.0, 1e-12);
    EXPECT_NEAR(sumOf(realField(rfld::DofR9), 81, 3), sumR8(), 1e-12);
    EXPECT_EQ(realField(rfld::DofR9)(2), realField(rfld::DofR9)(1));
    for (int32_t r = 1; r <= vars::intVar("NAFLA").get(); ++r) {
      EXPECT_GT(intField(ifld::FaceI68)(r, 5), 0);
      EXPECT_EQ(intField(ifld::FaceI68)(r, 6), 1);
    }
  }
}

TEST(DeformableTopology, TwoHexahedraSharingAFaceHaveTenOuterFaces) {
  load(hexBlock(2, 1, 1));
  vars::intVar("FLA2D").set(1);
  vars::intVar("MKDEF").set(1);  // the face list is kept
  NUKGE2();
  EXPECT_EQ(vars::intVar("NAFLA").get(), 10);
  EXPECT_EQ(intField(ifld::FaceI68).rows(), 10);
  EXPECT_EQ(vars::intVar("NAOKN").get(), 12);
  EXPECT_NEAR(sumOf(realField(rfld::NodeR7), 12), 10.0, 1e-12);
}

TEST(DeformableTopology, WedgeInHexahedronFormSharesOneSixth) {
  Mesh m;
  m.x = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
  m.el = {{1, 2, 3, 1, 4, 5, 6, 4}};
  load(m, 0);
  NUKGE2();
  for (int32_t i = 1; i <= 6; ++i) EXPECT_NEAR(realField(rfld::DofR9)(3 * i - 2), 1.1 / 6.0, 1e-15) << i;
  EXPECT_EQ(vars::intVar("NAOKN").get(), 6);
}

TEST(DeformableTopology, PlaneAndAxisymmetricEdges) {
  const double pi = 3.14159265358979323846;
  {
    Mesh m = quadPlate(2, 2, 0.0, 2.0, 2.0);
    m.thickness = 0.5;
    load(m);
    vars::logVar("PLANE").set(true);
    NUKGE2();
    EXPECT_EQ(vars::intVar("NAOKN").get(), 8);  // the centre collects 2 pi
    EXPECT_EQ(vars::intVar("NAFLA").get(), 8);
    EXPECT_NEAR(sumOf(realField(rfld::NodeR7), 9), 8.0 * 0.5, 1e-12);
  }
  {
    const double a = 1.0, b = 3.0, h = 2.0;
    load(quadPlate(2, 2, a, b - a, h));
    vars::logVar("AXISYM").set(true);
    NUKGE2();
    EXPECT_NEAR(sumOf(realField(rfld::NodeR7), 9), 2 * pi * (b * b - a * a) + 2 * pi * (a + b) * h, 1e-9);
  }
  {
    // An edge on the axis adds nothing.
    load(quadPlate(1, 1, 0.0, 1.0, 1.0));
    vars::logVar("AXISYM").set(true);
    NUKGE2();
    EXPECT_NEAR(sumOf(realField(rfld::NodeR7), 4), 4 * pi, 1e-12);  // two disks and the cylinder
  }
}

TEST(DeformableTopology, DegenerateCornerIsError45) {
  Mesh m = hexBlock(1, 1, 1);
  for (auto& p : m.x) p[2] = 0.0;  // a flat hexahedron: coplanar edges at every corner
  load(m, 0);
  test::MessageFile msg;
  EXPECT_EQ(test::stopStatusOf([] { NUKGE2(); }), 6);
  EXPECT_NE(msg.text().find(" is degenerated."), std::string::npos) << msg.text();
  EXPECT_NE(msg.text().find("BLOCK"), std::string::npos);
}

TEST(DeformableTopology, WithoutContactOnlySharesAndContactNodeCount) {
  load(hexBlock(2, 2, 2), 0);
  NUKGE2();
  EXPECT_EQ(vars::intVar("NAOKN").get(), 26);
  EXPECT_EQ(intField(ifld::FieldI64).size(), 1);
  EXPECT_EQ(intField(ifld::FaceI68).size(), 1);
  EXPECT_NEAR(sumOf(realField(rfld::DofR9), 81, 3), sumR8(), 1e-12);
}

TEST(DeformableTopology, LastSetEndsAtTheContactNodeCount) {
  // 150 bodies of one element each: the end of the last is NAOKN + 1 without entry 151.
  Mesh m;
  for (int32_t s = 0; s < 150; ++s) {
    const int32_t n0 = (int32_t)m.x.size();
    for (int32_t k = 0; k < 8; ++k) m.x.push_back({double(k & 1) + 3 * s, double((k >> 1) & 1), double(k >> 2)});
    m.el.push_back({n0 + 1, n0 + 2, n0 + 4, n0 + 3, n0 + 5, n0 + 6, n0 + 8, n0 + 7});
  }
  load(m, 0);
  vars::intVar("SETINFO:NAKSET").set(150);
  for (int32_t s = 1; s <= 150; ++s) {
    TOPOLO(s, 1) = 8 * (s - 1) + 1, TOPOLO(s, 2) = 8, TOPOLO(s, 3) = s, TOPOLO(s, 4) = 1;
  }
  NUKGE2();
  EXPECT_EQ(vars::intVar("NAOKN").get(), 1200);
  EXPECT_EQ(firstContactNode(150), 1193);
  EXPECT_EQ(firstContactNode(151), 1201);
}

}  // namespace
