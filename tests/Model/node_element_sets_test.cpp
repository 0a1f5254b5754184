// Set services on a small fixture: three deformable bodies and two tools, with
// permuted internal numbers and set-local numbers that are not all 1..count.
#include "Model/node_element_sets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dafeld/field_table.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

namespace kovran {
namespace {

constexpr IntVar NAKSET = vars::intVar("SETINFO:NAKSET"), NASSET = vars::intVar("SETINFO:NASSET");
constexpr IntVar STADEF = vars::intVar("REIBUNG:STADEF");
constexpr IntVar NAKBLK = vars::intVar("ELEMTYP:NAKBLK");
constexpr IntVar NAKBES = vars::intVar("BESCHNIT:NAKBES");

// Deformable bodies: nodes 5, 4, 3 and elements 3, 2, 1 per set; current node n has
// input-order number 13 - n, current element e input-order number 7 - e.
const int kNodeUsers[12] = {1, 2, 3, 4, 5, 1, 2, 4, 5, 1, 2, 3};

class Sets : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    test::freshDataFields(40000);
    const arrays::TextArray setnam{arrays::arrayAt("SETINFO:SETNAM")}, sesnam{arrays::arrayAt("SETINFO:SESNAM")};
    setnam.set(1, "Blank");
    setnam.set(2, "upper");
    setnam.set(3, "Lower_Part_with_a_long_n");  // 24 characters
    sesnam.set(1, "DIE");
    sesnam.set(2, "Punch");
    const arrays::IntArray topolo{arrays::arrayAt("SETINFO:TOPOLO")}, tosolo{arrays::arrayAt("SETINFO:TOSOLO")};
    const int body[3][4] = {{1, 5, 1, 3}, {6, 4, 4, 2}, {10, 3, 6, 1}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 4; ++j) topolo(i + 1, j + 1) = body[i][j];
    const int tool[2][4] = {{1, 4, 1, 2}, {5, 3, 3, 3}};
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 4; ++j) tosolo(i + 1, j + 1) = tool[i][j];
    NAKSET = 3;
    NASSET = 2;

    IDAFL(0, ifld::NodeNumMapB, 12, 1);
    IDAFL(0, ifld::NodeI107, 12, 1);
    IDAFL(0, ifld::NodeI102, 12, 2);
    IDAFL(0, ifld::TrimI105, 6, 2);
    for (int n = 1; n <= 12; ++n) {
      intField(ifld::NodeNumMapB)(n) = 13 - n;
      intField(ifld::NodeI107)(n) = kNodeUsers[n - 1];
      intField(ifld::NodeI102)(n, 1) = 13 - n;
      intField(ifld::NodeI102)(n, 2) = kNodeUsers[n - 1];
    }
    for (int e = 1; e <= 6; ++e) {
      intField(ifld::TrimI105)(e, 1) = 7 - e;
      intField(ifld::TrimI105)(e, 2) = 7 - e;
    }
    IDAFL(0, ifld::TrimI103, 7, 2);
    IDAFL(0, ifld::ContactI108, 7, 1);
    for (int n = 1; n <= 7; ++n) {
      const int user = n <= 4 ? n : n - 4;
      intField(ifld::TrimI103)(n, 1) = n;
      intField(ifld::TrimI103)(n, 2) = user;
      intField(ifld::ContactI108)(n) = user;
    }
    IDAFL(0, ifld::TrimI106, 5, 2);
    IDAFL(0, ifld::FieldI110, 5, 1);
    for (int e = 1; e <= 5; ++e) {
      const int user = e <= 2 ? e : e - 2;
      intField(ifld::TrimI106)(e, 1) = e;
      intField(ifld::TrimI106)(e, 2) = user;
      intField(ifld::FieldI110)(e) = user;
    }
  }
  std::string stopText(const std::function<void()>& fn, int status = 6) {
    test::MessageFile msg("sets");
    EXPECT_EQ(test::stopStatusOf(fn), status);
    return msg.text();
  }
};

bool has(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

TEST_F(Sets, NameLookUp) {
  struct Case {
    std::string name;
    int code, number;
  };
  const Case cases[] = {
      {"BLANK", 1, 1},  {"blank   ", 10, 1}, {"Upper", 1, 2}, {"lower_part_with_a_long_nameXYZ", 1, 3},
      {"die", 2, 1},    {"PUNCH", 20, 2},    {"die", 1, 0},   {" Blank", 1, 0},
      {"Blank", 3, 0},  {"", 6, 0},
  };
  for (const Case& c : cases) {
    int32_t n = -1;
    GNAMSET(c.name, n, c.code);
    EXPECT_EQ(n, c.number) << c.name << " " << c.code;
  }
  std::string name;
  GSETNAM(name, 2, 2, 8);
  EXPECT_EQ(name, "Punch   ");
  GSETNAM(name, 3, 1, 10);
  EXPECT_EQ(name, "Lower_Part");

  struct Bad {
    std::function<void()> fn;
    const char* text;
  };
  const Bad bad[] = {
      {[] { int32_t n; GNAMSET("DIE", n, 4); }, " Uknown operation:        4"},
      {[] { int32_t n; GNAMSET("DIE", n, 25); }, " Uknown operation:       25"},
      {[] { std::string s; GSETNAM(s, 1, 10, 24); }, " Uknown operation:       10"},
      {[] { std::string s; GSETNAM(s, 151, 1, 24); }, " Uknown operation:      151"},
      {[] { std::string s; GSETNAM(s, 0, 2, 24); }, " Uknown operation:        0"},
  };
  for (const Bad& b : bad) EXPECT_TRUE(has(stopText(b.fn), b.text)) << b.text;
}

TEST_F(Sets, SetNumberFromText) {
  EXPECT_EQ(INSNR("DIE(1,3)", 2), 1);
  EXPECT_EQ(INSNR("upper ALL", 1), 2);
  EXPECT_EQ(INSNR("punch", 20), 2);
  EXPECT_EQ(STADEF.get(), 0);
  EXPECT_EQ(INSNR("Blank(1 TO 5)", 20), 1);  // not a tool: falls back on the bodies
  EXPECT_EQ(STADEF.get(), 1);
  std::string m = stopText([] { INSNR(" DIE", 2); });
  EXPECT_TRUE(has(m, " The setname < DIE> does not exist.")) << m;
  EXPECT_TRUE(has(m, "INSNR")) << m;
  STADEF = 0;
  m = stopText([] { INSNR("NONE", 20); });
  EXPECT_TRUE(has(m, " The setname <NONE> does not exist.")) << m;
  EXPECT_EQ(STADEF.get(), 1);
}

TEST_F(Sets, MemberRanges) {
  int32_t o = -1, c = -1;
  QSETINF(o, c, 2, 1, 1);
  EXPECT_EQ(o, 5);
  EXPECT_EQ(c, 4);
  QSETINF(o, c, 3, 1, 2);
  EXPECT_EQ(o, 5);
  EXPECT_EQ(c, 1);
  QSETINF(o, c, 2, 2, 2);
  EXPECT_EQ(o, 2);
  EXPECT_EQ(c, 3);
  EXPECT_TRUE(has(stopText([] { int32_t a, b; QSETINF(a, b, 151, 1, 1); }), " Uknown operation:      151"));
  EXPECT_TRUE(has(stopText([] { int32_t a, b; QSETINF(a, b, 1, 1, 3); }), " Uknown operation:        3"));
  EXPECT_TRUE(has(stopText([] { int32_t a, b; QSETINF(a, b, 1, 6, 1); }), " Uknown operation:        6"));
  // A set within 1..150 beyond those in use breaks the table's invariant.
  EXPECT_TRUE(has(stopText([] { int32_t a, b; QSETINF(a, b, 4, 1, 1); }), "QSETINF"));
}

TEST_F(Sets, SetAndUserNumberOfNodesAndElements) {
  struct NodeCase {
    int node, category, set, user;
  };
  const NodeCase nodes[] = {{1, 1, 3, 3}, {12, 1, 1, 1}, {5, 1, 2, 4}, {3, 2, 1, 3}, {6, 2, 2, 2}};
  for (const NodeCase& c : nodes) {
    int32_t s = 0, u = 0;
    QSETNOD(s, u, c.node, c.category);
    EXPECT_EQ(s, c.set) << c.node;
    EXPECT_EQ(u, c.user) << c.node;
    EXPECT_EQ(GESETK(c.node, c.category), c.set);
    EXPECT_EQ(GENUMK(c.node, c.category), c.user);
  }
  struct ElemCase {
    int element, category, set, user;
  };
  const ElemCase elems[] = {{1, 1, 3, 1}, {2, 1, 2, 2}, {6, 1, 1, 1}, {2, 2, 1, 2}, {5, 2, 2, 3}};
  for (const ElemCase& c : elems) {
    int32_t s = 0, u = 0;
    QSETELM(s, u, c.element, c.category);
    EXPECT_EQ(s, c.set) << c.element;
    EXPECT_EQ(u, c.user) << c.element;
    EXPECT_EQ(GESETE(c.element, c.category), c.set);
    EXPECT_EQ(GENUME(c.element, c.category), c.user);
  }
  struct Bad {
    std::function<void()> fn;
    const char* text;
  };
  const Bad bad[] = {
      {[] { int32_t s, u; QSETNOD(s, u, 8, 2); }, " The internal node number        8 ist not within the\n"
                                                  " admissible range of set        3"},
      {[] { int32_t s, u; QSETNOD(s, u, 0, 2); }, " The internal node number        0 ist not within the"},
      {[] { int32_t s, u; QSETNOD(s, u, -3, 1); }, " The internal node number       -3 ist not within the"},
      {[] { int32_t s, u; QSETNOD(s, u, 13, 1); }, " admissible range of set        4"},
      {[] { GENUMK(0, 1); }, " The internal node number        0"},
      {[] { int32_t s, u; QSETELM(s, u, 0, 1); }, " The internal element number        0 ist not within the"},
      {[] { int32_t s, u; QSETELM(s, u, 6, 2); }, " admissible range of set        3"},
      {[] { GESETE(-1, 2); }, " The internal element number       -1"},
      {[] { GENUME(7, 1); }, " admissible range of set        4"},
      {[] { int32_t s, u; QSETNOD(s, u, 1, 4); }, " Uknown operation:        4"},
      {[] { int32_t s, u; QSETELM(s, u, 1, 0); }, " Uknown operation:        0"},
  };
  for (const Bad& b : bad) EXPECT_TRUE(has(stopText(b.fn), b.text)) << b.text;
}

TEST_F(Sets, UserToInternalNumbers) {
  const FieldView<int32_t> nodes = intField(ifld::NodeI102), tools = intField(ifld::TrimI103);
  const FieldView<int32_t> elems = intField(ifld::TrimI105), patches = intField(ifld::TrimI106);
  int32_t r = 0;
  SUNKNO(2, nodes, r, 2, 1);  // direct hit
  EXPECT_EQ(r, 13 - 7);
  SUNKNO(4, nodes, r, 2, 1);  // by bisection: set 2 holds 1, 2, 4, 5
  EXPECT_EQ(r, 13 - 8);
  SUNKNO(3, tools, r, 2, 2);
  EXPECT_EQ(r, 7);
  SUNELM(2, patches, r, 2, 2);
  EXPECT_EQ(r, 4);
  SUNELE(1, elems, r, 2);
  EXPECT_EQ(r, 3);
  SUNELM(2, elems, r, 1, 1);  // deformable elements go through the two-way table
  EXPECT_EQ(r, 5);

  struct Bad {
    std::function<void()> fn;
    const char* text;
  };
  const Bad bad[] = {
      {[&] { SUNKNO(7, nodes, r, 1, 1); }, " Node number       7 is missed in the coordinate list of\n deformable bodies."},
      {[&] { SUNKNO(3, nodes, r, 2, 1); }, " Node number       3 is missed"},
      {[&] { SUNKNO(0, tools, r, 1, 2); }, " Node number       0 is missed in the coordinate list of\n rigid bodies."},
      {[&] { SUNELM(4, patches, r, 2, 2); }, " Patch number       4 is missed in the connectivity list\n of rigid bodies."},
      {[&] { SUNELE(4, elems, r, 2); }, " Element number       4 is missed in the connectivity list."},
      {[&] { SUNELM(9, elems, r, 1, 1); }, " Element number       9 is missed in the connectivity list."},
      {[&] { SUNELM(1, patches, r, 1, 5); }, " Uknown operation:        5"},
      {[&] { SUNKNO(1, nodes, r, 1, 4); }, " Uknown operation:        4"},
  };
  for (const Bad& b : bad) EXPECT_TRUE(has(stopText(b.fn), b.text)) << b.text;
}

TEST_F(Sets, ListsAndCopies) {
  const FieldView<int32_t> nodes = intField(ifld::NodeI102), elems = intField(ifld::TrimI105);
  std::vector<int32_t> list = {1, 5, 2, 4};
  LSTKNO(list, nodes, 2);
  EXPECT_EQ(list, (std::vector<int32_t>{13 - 6, 13 - 9, 13 - 7, 13 - 8}));
  list = {2, 1};
  int32_t n = 2;
  LSTELE(list, n, elems, 2, true);
  EXPECT_EQ(list, (std::vector<int32_t>{2, 3}));
  std::vector<int32_t> all(5, 0);
  LSTELE(all, n, elems, 1, false);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(all, (std::vector<int32_t>{6, 5, 4, 0, 0}));
  int32_t count = 0;
  KOPKNO(all, count, nodes, 3, 1);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(all, (std::vector<int32_t>{3, 2, 1, 0, 0}));
  KOPELE(all, count, intField(ifld::TrimI106), 2, 2);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(all, (std::vector<int32_t>{3, 4, 5, 0, 0}));

  test::MessageFile msg("lists");
  list = {9};
  EXPECT_EQ(test::stopStatusOf([&] { LSTKNO(list, nodes, 2); }), 6);
  EXPECT_TRUE(has(msg.text(), " Requested node number        9 does not exist."));
  list = {9};
  n = 1;
  EXPECT_EQ(test::stopStatusOf([&] { LSTELE(list, n, elems, 1, true); }), 6);
  EXPECT_TRUE(has(msg.text(), " Requested element number        9 does not exist."));
}

TEST_F(Sets, VectorBlockAndTrimmingOperation) {
  const arrays::IntArray typinf{arrays::arrayAt("ELEMTYP:TYPINF")};
  typinf(1, 2) = 3;
  typinf(2, 2) = 2;
  NAKBLK = 2;
  EXPECT_EQ(INBLK(1), 1);
  EXPECT_EQ(INBLK(4), 2);
  std::string m = stopText([] { INBLK(6); });
  EXPECT_TRUE(has(m, " The internal element number        6 is not within the\n admissible range of block        3")) << m;
  NAKBLK = 0;
  EXPECT_TRUE(has(stopText([] { INBLK(1); }), " admissible range of block        1"));

  const arrays::IntArray beop{arrays::arrayAt("BESCHNIT:BEOP")};
  beop(1, 1) = 4, beop(1, 3) = 2;
  beop(2, 1) = 7, beop(2, 3) = 0;
  beop(3, 1) = 4, beop(3, 3) = 1;
  NAKBES = 3;
  EXPECT_EQ(BESIDX(4), 2);
  EXPECT_EQ(BESIDX(7), 0);
  EXPECT_EQ(BESIDX(5), -1);
}

TEST_F(Sets, ReadFromWorkerThreads) {
  int bad = 0;
#pragma omp parallel for num_threads(4) reduction(+ : bad)
  for (int k = 0; k < 4000; ++k) {
    const int node = 1 + k % 12;
    int32_t s = 0, u = 0, n = 0;
    QSETNOD(s, u, node, 1);
    if (u != kNodeUsers[12 - node] || GESETK(node, 1) != s) ++bad;
    GNAMSET("LOWER_PART_WITH_A_LONG_N", n, 10);
    if (n != 3) ++bad;
    std::string name;
    GSETNAM(name, 1, 2, 3);
    if (name != "DIE") ++bad;
  }
  EXPECT_EQ(bad, 0);
}

}  // namespace
}  // namespace kovran
