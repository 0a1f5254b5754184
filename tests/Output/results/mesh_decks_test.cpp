#include "Output/results/mesh_decks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "Model/setup_actions.h"
#include "Output/results/result_output.h"
#include "datamanagement/record_io.h"
#include "datamanagement/variable_tables.h"
#include "startup/standard_units.h"
#include "support/body_file.h"
#include "support/stop_capture.h"

using namespace kovran;

namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// The mesh as the body file reader left it.
struct Mesh {
  std::vector<double> coords;
  std::vector<int32_t> nodes, types, models, groups;
  static Mesh read() {
    Mesh m;
    const int32_t nn = vars::intVar("NAKKN").get(), ne = vars::intVar("NAKEL").get();
    for (int32_t n = 1; n <= nn; ++n)
      for (int c = 1; c <= 3; ++c) m.coords.push_back(realField(rfld::NodeCoords)(n, c));
    for (int32_t e = 1; e <= ne; ++e) {
      for (int32_t a = 1; a <= intField(ifld::ElemNodes).cols(); ++a) m.nodes.push_back(intField(ifld::ElemNodes)(e, a));
      m.types.push_back(intField(ifld::ElemTypeCode)(e));
      m.models.push_back(intField(ifld::TrimI4)(e));
      m.groups.push_back(intField(ifld::TrimI9)(e));
    }
    return m;
  }
};

// The equation set-up around the deck, recorded.
struct DeckSetup {
  std::vector<bool> calls;
  SetupActions table() {
    SetupActions t = setupActions();
    t.meshDeckSetup = [this](bool before, std::string_view) {
      calls.push_back(before);
      return true;
    };
    return t;
  }
};

// A mesh read from its body file, with the output's node numbering and displacements
// U(d) = D x d (of the node's three freedoms).
void prepare(double d) {
  const int32_t nn = vars::intVar("NAKKN").get();
  IDAFL(1, ifld::NodeNumMapB, nn, 1);
  IDAFL(1, ifld::NodeDofStart, nn + 1, 1);
  RDAFL(1, rfld::DofR36, 3 * nn, 1);
  RDAFL(1, rfld::DofIncrDisp, 3 * nn, 1);
  for (int32_t n = 1; n <= nn; ++n) {
    intField(ifld::NodeNumMapB)(n) = n;
    intField(ifld::NodeDofStart)(n) = 3 * (n - 1);
  }
  for (int32_t k = 1; k <= 3 * nn; ++k) {
    realField(rfld::DofR36)(k) = d * k;
    realField(rfld::DofIncrDisp)(k) = 0.5 * d * k;
  }
  installUnitOpener();
}

TEST(MeshDecks, DeformedDeckReadsBackAsTheSameMesh) {
  test::StopCapture stop;
  Mesh first;
  std::string deck;
  std::string listingLine;
  {
    test::BodyFileInput in("deck1");
    in.read(test::bodyFile({test::hexBody(2, 1, 1, "BLECH"), test::hexBody(1, 1, 1, "KOERPER_OHNE_LEERZEICHEN")},
                           {{"BLECH (1 TO 1)", "    4"}, {"BLECH (2 TO 2)", "    5    2"},
                            {"KOERPER_OHNE_LEERZEICHEN", "    4"}}));
    std::filesystem::create_directories(in.dir() / "t.erg");
    prepare(0.25);
    DeckSetup setup;
    SetupActionsGuard guard(setup.table());
    vars::intVar("INKI") = 12;
    vars::intVar("INKE") = 12;
    vars::logVar("DEFNOK") = true;
    vars::intVar("IKPFLG") = 0;
    first = Mesh::read();
    ASSERT_EQ(test::stopStatusOf([] { POSAUS(1); }), -1) << in.messages();  // also without result files
    EXPECT_EQ(setup.calls, (std::vector<bool>{true, false}));
    rio::flushAll();
    deck = in.dir().read("t.erg/def0012.t51");
    const auto out = lines(in.listing());
    ASSERT_GE(out.size(), 2u);
    listingLine = out.back();
    // Mode 3 numbers on from the last deck, with X + U + dU.
    WRTINM(3);
    const auto akt = lines(in.dir().read("t.erg/akt0013.t51"));
    EXPECT_EQ(akt[14], "      2,     2.500,     1.875,     2.250,");
  }
  EXPECT_EQ(listingLine, " DEFORM. NETZ    FUER DAS INKREMENT     12 IN t.erg/def0012.t51 GESICHERT.");
  const auto l = lines(deck);
  ASSERT_GT(l.size(), 20u);
  const std::vector<std::string> head = {
      "GEOMETRIE DEFORMIERBARER KOERPER",
      "ELEMENTGRUPPEN,3,",
      "BLECH (     1 TO      1)                        ",
      "  4,  4,                                        ",
      "BLECH (     2 TO      2)                        ",
      "  5,  2,                                        ",
      "KOERPER_OHNE_LEERZEICHEN (     1 TO      1)     ",
      "  4,  4,                                        ",
      "QUERSCHNITT,0,",
      "BEGINN BLECH                   ",
      "KNOTENGEOMETRIE",
      "      12,",
      "LISTENGESTEUERT",
      "      1,     0.250,     0.500,     0.750,",
  };
  for (size_t k = 0; k < head.size(); ++k) EXPECT_EQ(l[k], head[k]) << k;
  EXPECT_NE(deck.find("INZIDENZTAFEL\n       2,\nLISTENGESTEUERT\n      1,      6,      1,      2,      5,      4,"),
            std::string::npos)
      << deck;
  EXPECT_NE(deck.find("\nENDE KOERPER_OHNE_LEERZEICHEN\n"), std::string::npos);

  test::BodyFileInput back("deck2");
  ASSERT_EQ(test::stopStatusOf([&] { back.read(deck); }), -1) << back.messages() << deck;
  const Mesh second = Mesh::read();
  for (size_t k = 0; k < first.coords.size(); ++k) first.coords[k] += 0.25 * double(k + 1);
  EXPECT_EQ(second.coords, first.coords);
  EXPECT_EQ(second.nodes, first.nodes);
  EXPECT_EQ(second.types, first.types);
  EXPECT_EQ(second.models, first.models);
  EXPECT_EQ(second.groups, first.groups);
}

TEST(MeshDecks, FarCoordinatesOwnGroupsAndEveryElementStayReadable) {
  test::StopCapture stop;
  std::string deck, tetra, membrane;
  Mesh first;
  {
    test::BodyFileInput in("deck3");
    in.read(test::bodyFile({test::hexBody(3, 1, 1, "FERN")}, {{"FERN", "    4"}}));
    std::filesystem::create_directories(in.dir() / "t.erg");
    prepare(0.0);
    const int32_t nn = vars::intVar("NAKKN").get(), ne = vars::intVar("NAKEL").get();
    for (int32_t n = 1; n <= nn; ++n) realField(rfld::NodeCoords)(n, 1) += 2.5e6;
    for (int32_t e = 1; e <= ne; ++e) intField(ifld::TrimI9)(e) = e;  // every element its own group
    first = Mesh::read();
    DeckSetup setup;
    SetupActionsGuard guard(setup.table());
    vars::intVar("INKI") = 3;
    ASSERT_EQ(test::stopStatusOf([] { WRTINM(1); }), -1) << in.messages();
    rio::flushAll();
    deck = in.dir().read("t.erg/ref0003.t51");
    // Elements of four nodes get their lines too.
    for (int32_t e = 1; e <= ne; ++e) intField(ifld::ElemTypeCode)(e) = 31;
    vars::intVar("INKI") = 4;
    ASSERT_EQ(test::stopStatusOf([] { WRTINM(1); }), -1) << in.messages();
    rio::flushAll();
    tetra = in.dir().read("t.erg/ref0004.t51");
    // Membranes take their thickness from the deck: runs of equal thickness, only over
    // the elements that take one (here the first is a brick).
    const double t[3] = {0.0, 1.0, 1.00005};
    for (int32_t e = 1; e <= ne; ++e) {
      intField(ifld::ElemTypeCode)(e) = e == 1 ? 6 : 8;
      realField(rfld::ElemThickness)(e) = t[e - 1];
    }
    vars::intVar("INKI") = 5;
    ASSERT_EQ(test::stopStatusOf([] { WRTINM(1); }), -1) << in.messages();
    rio::flushAll();
    membrane = in.dir().read("t.erg/ref0005.t51");
  }
  EXPECT_NE(membrane.find("\nQUERSCHNITT,1,\nFERN (     2 TO      3)                         \n    1.0000,"),
            std::string::npos)
      << membrane;
  const auto l = lines(deck);
  EXPECT_EQ(l[1], "ELEMENTGRUPPEN,3,");
  EXPECT_EQ(l[2], "FERN (     1 TO      1)                         ");
  EXPECT_EQ(l[7], "  4,  3,                                        ");
  EXPECT_NE(deck.find("      1,2500000.000,     0.000,     0.000,"), std::string::npos) << deck;
  EXPECT_NE(tetra.find("LISTENGESTEUERT\n      1,     31,      1,      2,      6,      5,\n"), std::string::npos)
      << tetra;
  test::BodyFileInput back("deck4");
  ASSERT_EQ(test::stopStatusOf([&] { back.read(deck); }), -1) << back.messages() << deck;
  const Mesh second = Mesh::read();
  EXPECT_EQ(second.coords, first.coords);
  EXPECT_EQ(second.nodes, first.nodes);
  EXPECT_EQ(second.groups, first.groups);
}

}  // namespace
