// Node graph and matrix structure: exact rows for a small mixed model in both patterns,
// the retry with more slots, the flawed-graph stop, the sort.
#include "Solver/Zelmar_PKesto/matrix_structure.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Solver/Zelmar_PKesto/model_fields.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;

namespace {

std::vector<int32_t> ints(int32_t n, size_t len) {
  auto s = smemInts(n);
  return std::vector<int32_t>(s.begin(), s.begin() + len);
}

// Reference rows from neighbour sets.
std::vector<std::vector<int32_t>> referenceRows(const test::Model& m, bool symmetric) {
  const size_t nn = m.ndof.size();
  std::vector<std::set<int32_t>> nb(nn + 1);
  for (const auto& e : m.elements)
    for (int32_t a : e) {
      if (a == 0) break;
      for (int32_t b : e) {
        if (b == 0) break;
        if (a != b) nb[a].insert(b);
      }
    }
  std::vector<int32_t> start(nn + 1, 0);
  for (size_t i = 0; i < nn; ++i) start[i + 1] = start[i] + m.ndof[i];
  std::vector<std::vector<int32_t>> rows;
  for (int32_t i = 1; i <= (int32_t)nn; ++i) {
    nb[i].insert(i);
    for (int32_t n = 1; n <= m.ndof[i - 1]; ++n) {
      std::vector<int32_t> r;
      for (int32_t k : nb[i]) {
        if (symmetric && k < i) continue;
        for (int32_t d = 1; d <= m.ndof[k - 1]; ++d) {
          const int32_t c = start[k - 1] + d;
          if (!symmetric || c >= start[i - 1] + n) r.push_back(c);
        }
      }
      rows.push_back(r);
    }
  }
  return rows;
}

// Two shells sharing the edge 2-3, node 5 without unknowns, node 7 free, a row
// beginning with 0.
test::Model mixedModel() {
  test::Model m;
  m.ndof = {3, 2, 1, 2, 0, 1, 2};
  m.elements = {{1, 2, 3, 4}, {2, 5, 6, 3}, {0, 6, 7, 1}};
  return m;
}

class MatrixStructure : public ::testing::Test {
 protected:
  void SetUp() override {
    test::freshSolverDataBase(60000);
    vars::intVar("LSSODU").set(1);
    for (auto v : {vars::intVar("NSTAEL"), vars::intVar("NVERBE"), vars::intVar("NVERKO")}) v.set(0);
  }
  void TearDown() override { Dms::word(hdr::AbortFlag) = 0; }
};

}  // namespace

TEST_F(MatrixStructure, TwoShellsSharingAnEdgeWithAFreeNodeAndANodeWithoutUnknowns) {
  const test::Model m = mixedModel();
  for (int32_t pattern : {1, 2}) {
    SCOPED_TRACE(pattern);
    test::defineModel(m);
    vars::intVar("LSSODU").set(pattern);
    test::buildMatrixStructure();
    ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
    ASSERT_EQ(vars::intVar("NSYSFR").get(), 11);
    EXPECT_EQ(std::vector<int32_t>(intField(ifld::NodeDofStart).span().begin(),
                                   intField(ifld::NodeDofStart).span().end()),
              (std::vector<int32_t>{0, 3, 5, 6, 8, 8, 9, 11}));
    EXPECT_EQ(vars::intVar("MAXZGH").get(), 5);
    EXPECT_EQ(vars::intVar("MINZGH").get(), 0);
    const auto ref = referenceRows(m, pattern == 1);
    std::vector<int32_t> cols{1}, rowi, dag;
    for (size_t e = 0; e < ref.size(); ++e) {
      rowi.insert(rowi.end(), ref[e].begin(), ref[e].end());
      cols.push_back((int32_t)rowi.size() + 1);
      const auto at = std::find(ref[e].begin(), ref[e].end(), (int32_t)e + 1) - ref[e].begin();
      dag.push_back(cols[e] + (int32_t)at);
    }
    EXPECT_EQ(vars::intVar("LENROW").get(), (int32_t)rowi.size());
    EXPECT_EQ(ints(smem::SCOLS, 12), cols);
    EXPECT_EQ(ints(smem::SROWI, rowi.size()), rowi);
    EXPECT_EQ(ints(smem::SIDAG, 11), dag);
    EXPECT_EQ(ints(smem::SRBAD, 11), (std::vector<int32_t>{1, 1, 1, 2, 2, 3, 4, 4, 6, 7, 7}));
    EXPECT_EQ((int32_t)smemReals(smem::SYSMKB).size(), (int32_t)rowi.size());
    if (pattern == 1) {
      // Literal rows: node 1's first, node 2's first (node 5 adds nothing), the free node.
      EXPECT_EQ(ref[0], (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
      EXPECT_EQ(ref[3], (std::vector<int32_t>{4, 5, 6, 7, 8, 9}));
      EXPECT_EQ(ref[9], (std::vector<int32_t>{10, 11}));
      EXPECT_EQ(ref[10], (std::vector<int32_t>{11}));
      EXPECT_EQ(dag, std::vector<int32_t>(cols.begin(), cols.end() - 1));
    }
  }
}

TEST_F(MatrixStructure, ThirtyOneRawNeighboursTakeTheRetryWithFortySlots) {
  // Node 1 in 31 two-node rows: 31 raw entries, more than the first 30 slots.
  test::Model m;
  m.ndof.assign(32, 1);
  for (int32_t k = 2; k <= 32; ++k) m.elements.push_back({1, k});
  test::defineModel(m);
  auto en = intField(ifld::ElemNodes);
  std::vector<int32_t> count(32, 0), raw(40 * 32, 0);
  EXPECT_FALSE(NACHEL(en.span().data(), 31, en.rows(), en.cols(), count.data(), raw.data(), 30, 32));
  std::fill(count.begin(), count.end(), 0);
  EXPECT_TRUE(NACHEL(en.span().data(), 31, en.rows(), en.cols(), count.data(), raw.data(), 40, 32));
  EXPECT_EQ(count[0], 31);
  test::buildMatrixStructure();
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  EXPECT_EQ(vars::intVar("MAXZGH").get(), 31);
  EXPECT_EQ(vars::intVar("MINZGH").get(), 1);
  EXPECT_EQ(smemInts(smem::SCOLS)[1] - smemInts(smem::SCOLS)[0], 32);  // row 1: all columns
  EXPECT_EQ(vars::intVar("LENROW").get(), 32 + 31);
}

TEST_F(MatrixStructure, DuplicatesThroughSeveralElementsAreStoredOnce) {
  std::vector<int32_t> count = {0, 0, 0};
  // Raw lists of three nodes, 5 slots each: node 1 sees 2, 3, 2, 2; node 2: 1, 1; node 3: 1.
  std::vector<int32_t> raw = {2, 3, 2, 2, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0};
  count = {4, 2, 1};
  std::vector<int32_t> offs(3);
  int32_t total = 0;
  NACHKP(count.data(), offs.data(), 3, raw.data(), 5, total);
  EXPECT_EQ(total, 4);
  EXPECT_EQ(count, (std::vector<int32_t>{2, 1, 1}));
  EXPECT_EQ(offs, (std::vector<int32_t>{0, 2, 3}));
  EXPECT_EQ(std::vector<int32_t>(raw.begin(), raw.begin() + 4), (std::vector<int32_t>{2, 3, 1, 1}));
}

TEST_F(MatrixStructure, AFlawedGraphIsError79) {
  test::MessageFile msg("flawed");
  vars::intVar("NAKKN").set(3);
  vars::intVar("NSYSFR").set(3);
  IDAFL(0, ifld::NodeI5, 3, 1);
  IDAFL(0, ifld::NodeDofStart, 4, 1);
  for (int32_t i = 1; i <= 3; ++i) {
    intField(ifld::NodeI5)(i) = 1;
    intField(ifld::NodeDofStart)(i + 1) = i;
  }
  SOLMEM(0);
  // Node 1 lists 2 and 3, nodes 2 and 3 list nobody: not symmetric.
  auto sx = smemInts(smem::SXADJ);
  sx[0] = 1;
  sx[1] = sx[2] = sx[3] = 3;
  IDAFL(0, ifld::FieldI23, 5, 1);
  intField(ifld::FieldI23)(1) = 2;
  intField(ifld::FieldI23)(2) = 3;
  EXPECT_EQ(test::stopStatusOf([] { OPKBEL(2, 3, 3); }), 6);
  EXPECT_NE(msg.text().find(" The graph is flawed."), std::string::npos) << msg.text();
  EXPECT_NE(msg.text().find("GPRED1"), std::string::npos);
}

TEST_F(MatrixStructure, NodeNumbersOutsideTheModelStopTheRun) {
  test::MessageFile msg("outside");
  test::Model m;
  m.ndof = {1, 1};
  m.elements = {{1, 3}};
  test::defineModel(m);
  EXPECT_EQ(test::stopStatusOf([] { OPKINI(); }), 6);
  EXPECT_NE(msg.text().find("node number 3 outside 1..2"), std::string::npos) << msg.text();
}

TEST_F(MatrixStructure, ListSortIsAStableInsertionSortPerSegment) {
  std::vector<int32_t> list = {5, 1, 4, 9, 3, 3, 2, 7};
  const std::vector<int32_t> ptr = {1, 4, 5, 9};
  LSTSRT(3, list.data(), ptr.data());
  EXPECT_EQ(list, (std::vector<int32_t>{1, 4, 5, 9, 2, 3, 3, 7}));
}
