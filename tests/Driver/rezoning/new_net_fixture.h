// Test support of the new-net tests: unit squares of two triangles side by side, one
// body each (with PAIRS a face node n + corners at every corner n), as the model and the
// rezoning mesh of a refinement pass; snapshots of the nodes, unknowns and states before a
// step, and what every new net must hold.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/element_framework.h"
#include "Driver/rezoning/bisection.h"
#include "Driver/rezoning/mesh_view.h"
#include "Driver/rezoning/rezoning_record.h"
#include "Model/element_traits.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/numeric_helpers.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/rezoning.h"
#include "datamanagement/variables/setinfo.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/unit_files.h"

namespace kovran::test {

constexpr arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};
constexpr arrays::TextArray SETNAM{arrays::arrayAt("SETINFO:SETNAM")};

// BODIES unit squares side by side, each (a, b, c), (a, c, d); with PAIRS every corner n
// has the face node n + corners.
struct Squares {
  int bodies = 1;
  bool pairs = false;
  int32_t type = 0;
  int32_t corners() const { return 4 * bodies; }
  int32_t nodes() const { return pairs ? 2 * corners() : corners(); }
  int32_t elems() const { return 2 * bodies; }
};

class NewNet : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    ELTABI();
    test::freshDataFields(2'000'000);
    msg_ = std::make_unique<test::MessageFile>("nnmsg");
  }

  int64_t stateLen(int32_t e) const {
    const arrays::IntArray T{arrays::arrayAt("ELEMTYP:TYPSTD")};
    const int64_t nt = var::MXELTY, nm = var::MXMATY, t = intField(ifld::ElemTypeCode)(e), m = intField(ifld::TrimI4)(e);
    auto E = [&](int64_t k) { return int64_t(T(t + nt * (m - 1) + nt * nm * (k - 1))); };
    return (E(3) + 2 * E(4)) * E(2) * E(10);
  }

  // The model of the squares and the rezoning mesh of it.
  void load(const Squares& q) {
    const int32_t nk = q.nodes(), ne = q.elems(), nc = q.corners();
    var::NAKKN = nk, var::NAKEL = ne, var::NAKSET = q.bodies;
    IDAFL(0, ifld::ElemNodes, ne, q.pairs ? 6 : 3);
    RDAFL(0, rfld::NodeCoords, nk, 3);
    for (const int32_t f : {ifld::ElemTypeCode, ifld::TrimI4, ifld::TrimI9, ifld::TrimI109}) IDAFL(0, f, ne, 1);
    IDAFL(0, ifld::TrimI105, ne, 2);
    RDAFL(0, rfld::ElemThickness, ne, 1);
    RDAFL(0, rfld::ElemR8, ne, 1);
    for (const int32_t f : {ifld::NodeI5, ifld::NodeI42, ifld::NodeNumMapA, ifld::NodeNumMapB, ifld::NodeI107})
      IDAFL(0, f, nk, 1);
    IDAFL(0, ifld::NodeI102, nk, 2);
    IDAFL(0, ifld::NodeDofStart, nk + 1, 1);
    const ElementTraits& tr = elementTraits(q.type);
    for (int b = 0; b < q.bodies; ++b) {
      const int32_t o = 4 * b;
      const double x0 = 2.0 * b;
      const double px[4][2] = {{x0, 0}, {x0 + 1, 0}, {x0 + 1, 1}, {x0, 1}};
      for (int k = 0; k < 4; ++k)
        for (int f = 0; f < (q.pairs ? 2 : 1); ++f) {
          const int32_t n = o + k + 1 + f * nc;
          realField(rfld::NodeCoords)(n, 1) = px[k][0];
          realField(rfld::NodeCoords)(n, 2) = px[k][1];
          realField(rfld::NodeCoords)(n, 3) = f ? 0.1 : 0.0;
        }
      const int32_t tri[2][3] = {{1, 2, 3}, {1, 3, 4}};
      for (int t = 0; t < 2; ++t) {
        const int32_t e = 2 * b + t + 1;
        for (int c = 0; c < 3; ++c) {
          intField(ifld::ElemNodes)(e, c + 1) = o + tri[t][c];
          if (q.pairs) intField(ifld::ElemNodes)(e, c + 4) = o + tri[t][c] + nc;
        }
      }
    }
    for (int32_t e = 1; e <= ne; ++e) {
      intField(ifld::ElemTypeCode)(e) = q.type;
      intField(ifld::TrimI4)(e) = 1;
      intField(ifld::TrimI9)(e) = 10 * e;
      intField(ifld::TrimI105)(e, 1) = intField(ifld::TrimI105)(e, 2) = e;
      realField(rfld::ElemThickness)(e) = 1.0 + 0.125 * e;
      realField(rfld::ElemR8)(e) = 0.5 * e;
    }
    // Bodies: corners of body b, then (with pairs) its face nodes... kept contiguous by
    // numbering the face nodes of one body only: pairs tests use one body.
    for (int b = 1; b <= q.bodies; ++b) {
      TOPOLO(b, 1) = 4 * (b - 1) + 1, TOPOLO(b, 2) = q.pairs ? nk : 4;
      TOPOLO(b, 3) = 2 * (b - 1) + 1, TOPOLO(b, 4) = 2;
      SETNAM.set(b, b == 1 ? "FIRST" : "SECOND");
    }
    for (int32_t n = 1; n <= nk; ++n) {
      intField(ifld::NodeNumMapA)(n) = intField(ifld::NodeNumMapB)(n) = n;
      intField(ifld::NodeI107)(n) = (n - 1) % 4 + 1;
      intField(ifld::NodeI102)(n, 1) = n;
      intField(ifld::NodeI5)(n) = intField(ifld::NodeI42)(n) = 0;
    }
    for (int32_t e = 1; e <= ne; ++e)
      for (int32_t j = 1; j <= tr.nodes; ++j) {
        int32_t& d = intField(ifld::NodeI5)(intField(ifld::ElemNodes)(e, j));
        d = std::max(d, tr.unknownsAt(j));
      }
    ADRSUM(intField(ifld::NodeI5).span().data(), intField(ifld::NodeDofStart).span().data(), nk);
    const int32_t nsys = var::NSYSFR;
    // The current positions (DofIncrDisp, DofR36) stay the reference ones.
    for (const int32_t f : {rfld::DofTotalDisp, rfld::DofIncrDisp, rfld::DofR36, rfld::DofDamping}) {
      RDAFL(0, f, nsys, 1);
      const bool moved = f == rfld::DofIncrDisp || f == rfld::DofR36;
      for (int32_t i = 1; i <= nsys; ++i) realField(f)(i) = moved ? 0.0 : 100.0 * f + i + 1.0 / 3.0;
    }
    IDAFL(0, ifld::DofEqnNo, nsys, 1);
    for (int32_t i = 1; i <= nsys; ++i) intField(ifld::DofEqnNo)(i) = 1000 + i;
    int64_t len = 0;
    for (int32_t e = 1; e <= ne; ++e) len += stateLen(e);
    RDAFL(0, rfld::ElemGroupState, int32_t(len), 1);
    for (int64_t i = 1; i <= len; ++i) realField(rfld::ElemGroupState)(i) = 0.001 * double(i) + 7.0;
    // The rezoning mesh of a refinement pass.
    rez::RezoningControl::nodesBefore = nk, rez::RezoningControl::elemsBefore = ne;
    rez::RezoningControl::nodesAfter = 0, rez::RezoningControl::elemsAfter = 0;
    rez::RezoningControl::elemRows = 6 * ne, rez::RezoningControl::nodeRows = 6 * nk;
    rez::RezoningControl::corners = 3, rez::RezoningControl::type = q.type;
    rez::RezoningControl::facePairs = q.pairs;
    rez::REZSUR(true, 6 * ne);
    ASSERT_FALSE(TRCBCK("test"));
  }

  // rez::REZREF with MARKED (no four-split), then the counts REZVOL takes.
  void refine(const std::vector<int32_t>& marked) {
    IDAFL(0, ifld::RezI89, std::max<int32_t>(int32_t(marked.size()), 1), 1);
    for (size_t i = 0; i < marked.size(); ++i) intField(ifld::RezI89)(int64_t(i + 1)) = marked[i];
    var::NREFEL = int32_t(marked.size());
    LDAFL(0, lfld::RezL81, rez::RezoningControl::elemRows, 1);
    std::ranges::fill(logicalField(lfld::RezL81).span(), 0);
    int32_t result = 0;
    bool failed = false;
    rez::REZREF(0, result, failed);
    ASSERT_FALSE(failed);
    rez::RezoningControl::nodesAfter = rez::RezoningControl::facePairs ? 2 * var::NAKTKN : var::NAKTKN.get();
    rez::RezoningControl::elemsAfter = var::NAKTEL.get();
  }

  struct Before {
    std::vector<std::array<double, 3>> x;
    std::vector<int32_t> dofs, start, type, trim, eqn;
    std::vector<double> disp, state, thick;
    std::vector<int64_t> stateStart;
  };
  Before snapshot() const {
    Before b;
    const int32_t nk = var::NAKKN, ne = var::NAKEL;
    for (int32_t n = 1; n <= nk; ++n) {
      b.x.push_back({realField(rfld::NodeCoords)(n, 1), realField(rfld::NodeCoords)(n, 2), realField(rfld::NodeCoords)(n, 3)});
      b.dofs.push_back(intField(ifld::NodeI5)(n));
    }
    for (int32_t n = 1; n <= nk + 1; ++n) b.start.push_back(intField(ifld::NodeDofStart)(n));
    auto d = realField(rfld::DofTotalDisp).span();
    b.disp.assign(d.begin(), d.end());
    auto q = intField(ifld::DofEqnNo).span();
    b.eqn.assign(q.begin(), q.end());
    auto s = realField(rfld::ElemGroupState).span();
    b.state.assign(s.begin(), s.end());
    int64_t p = 0;
    for (int32_t e = 1; e <= ne; ++e) {
      b.stateStart.push_back(p), p += stateLen(e);
      b.type.push_back(intField(ifld::ElemTypeCode)(e));
      b.trim.push_back(intField(ifld::TrimI9)(e));
      b.thick.push_back(realField(rfld::ElemThickness)(e));
    }
    return b;
  }

  // What every new net holds: connectivity within the nodes, every node used, TOPOLO
  // covering them, NSYSFR the sum of the unknowns.
  void expectConsistent() const {
    const int32_t nk = var::NAKKN, ne = var::NAKEL;
    std::vector<int> used(size_t(nk) + 1, 0);
    for (int32_t e = 1; e <= ne; ++e)
      for (int32_t j = 1; j <= elementTraits(intField(ifld::ElemTypeCode)(e)).nodes; ++j) {
        const int32_t n = intField(ifld::ElemNodes)(e, j);
        ASSERT_GE(n, 1);
        ASSERT_LE(n, nk);
        used[size_t(n)] = 1;
      }
    for (int32_t n = 1; n <= nk; ++n) EXPECT_TRUE(used[size_t(n)]) << n;
    int32_t nodes = 0, elems = 0, sys = 0;
    for (int32_t s = 1; s <= var::NAKSET; ++s) {
      EXPECT_EQ(TOPOLO(s, 1), nodes + 1);
      EXPECT_EQ(TOPOLO(s, 3), elems + 1);
      nodes += TOPOLO(s, 2), elems += TOPOLO(s, 4);
    }
    EXPECT_EQ(nodes, nk);
    EXPECT_EQ(elems, ne);
    for (int32_t n = 1; n <= nk; ++n) sys += intField(ifld::NodeI5)(n);
    EXPECT_EQ(var::NSYSFR.get(), sys);
    EXPECT_EQ(realField(rfld::DofTotalDisp).rows(), sys);
  }

  // Old node k's data and system entries at its final row; old element e's state bits at
  // its final offset (removed ones, final number 0, skipped).
  void expectKept(const Before& b) const {
    const FieldView<int32_t> nodeMap = intField(ifld::RezI94), elemMap = intField(ifld::RezI93);
    for (int32_t k = 1; k <= int32_t(b.dofs.size()); ++k) {
      const int32_t n = nodeMap(k);
      if (n == 0) continue;
      for (int j = 0; j < 3; ++j) EXPECT_EQ(realField(rfld::NodeCoords)(n, j + 1), b.x[size_t(k - 1)][size_t(j)]);
      ASSERT_EQ(intField(ifld::NodeI5)(n), b.dofs[size_t(k - 1)]);
      for (int32_t j = 1; j <= b.dofs[size_t(k - 1)]; ++j) {
        const int32_t now = intField(ifld::NodeDofStart)(n) + j, then = b.start[size_t(k - 1)] + j;
        EXPECT_EQ(realField(rfld::DofTotalDisp)(now), b.disp[size_t(then - 1)]) << k;
        EXPECT_EQ(intField(ifld::DofEqnNo)(now), b.eqn[size_t(then - 1)]) << k;
      }
    }
    for (int32_t e = 1; e <= int32_t(b.type.size()); ++e) {
      const int32_t r = elemMap(e);
      if (r == 0) continue;
      EXPECT_EQ(intField(ifld::TrimI9)(r), b.trim[size_t(e - 1)]);
      EXPECT_EQ(realField(rfld::ElemThickness)(r), b.thick[size_t(e - 1)]);
      const int64_t at = stateStart(r);
      for (int64_t i = 1; i <= stateLen(r); ++i)
        EXPECT_EQ(realField(rfld::ElemGroupState)(at + i), b.state[size_t(b.stateStart[size_t(e - 1)] + i - 1)]);
    }
  }
  // Offset of element E's state.
  int64_t stateStart(int32_t e) const {
    int64_t p = 0;
    for (int32_t g = 1; g < e; ++g) p += stateLen(g);
    return p;
  }

  void expectCarried(const Before& b) const {
    expectKept(b);
    const FieldView<int32_t> elemMap = intField(ifld::RezI93);
    int64_t p = 0;
    std::map<int32_t, int64_t> at;
    for (int32_t e = 1; e <= var::NAKEL; ++e) at[e] = p, p += stateLen(e);
    EXPECT_EQ(realField(rfld::ElemGroupState).size(), p);
    // New elements: zero state, their parent's properties.
    for (int32_t e = int32_t(b.type.size()) + 1; e <= var::NAKEL; ++e) {
      const int32_t r = elemMap(e);
      int32_t parent = -intField(ifld::RezI85)(e);
      if (parent <= 0) {  // split again: its own parent is in the list of the element it came from
        for (int32_t g = 1; g < e && parent <= 0; ++g)
          for (int32_t l = intField(ifld::RezI85)(g); l > 0; l = intField(ifld::RezI87)(l))
            if (intField(ifld::RezI86)(l) == e) parent = g;
      }
      ASSERT_GT(parent, 0);
      while (parent > int32_t(b.type.size())) parent = -intField(ifld::RezI85)(parent);
      EXPECT_EQ(intField(ifld::TrimI9)(r), b.trim[size_t(parent - 1)]);
      EXPECT_EQ(realField(rfld::ElemThickness)(r), b.thick[size_t(parent - 1)]);
      for (int64_t i = 1; i <= stateLen(r); ++i) EXPECT_EQ(realField(rfld::ElemGroupState)(at[r] + i), 0.0);
    }
  }

  std::string messages() const { return msg_->text(); }
  std::unique_ptr<test::MessageFile> msg_;
};

}  // namespace kovran::test
