// POST DATA block: output form, sections, scalar selection and its normalisation and
// listing, vector, xy and history selections, capacities of the selection tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Driver/assembly/element_framework.h"
#include "Input/job/control_blocks.h"
#include "datamanagement/named_arrays.h"
#include "messages/card_reader.h"
#include "startup/variable_blocks.h"
#include "support/card_input.h"
#include "support/data_base.h"
#include "support/material_fixture.h"
#include "support/stop_capture.h"

namespace kovran {
namespace {

using test::CardInput;
using test::contains;

constexpr IntVar NAKBLK = vars::intVar("ELEMTYP:NAKBLK");
constexpr IntVar MOOKO = vars::intVar("GLSTEUR:MOOKO");
constexpr IntVar IKPFLG = vars::intVar("DATPOST:IKPFLG");
constexpr IntVar LEVZIP = vars::intVar("DATPOST:LEVZIP");
constexpr IntVar HISPLT = vars::intVar("DATPOST:HISPLT");
constexpr IntVar NZMERK = vars::intVar("DATPOST:NZMERK");
constexpr IntVar NZPOET = vars::intVar("DATPOST:NZPOET");
constexpr IntVar NLAUF = vars::intVar("DATPOST:NLAUF");
constexpr IntVar MAGFAK = vars::intVar("DATPOST:MAGFAK");
constexpr IntVar NPOVEK = vars::intVar("DATPOST:NPOVEK");
constexpr IntVar NPOTRI = vars::intVar("DATPOST:NPOTRI");
constexpr IntVar LAYSKA = vars::intVar("DATPOST:LAYSKA");
constexpr LogVar POSELE = vars::logVar("DATPOST:POSELE");
constexpr LogVar POSVKG = vars::logVar("DATPOST:POSVKG");
constexpr LogVar LCAUOK = vars::logVar("DATPOST:LCAUOK");
constexpr LogVar EPSPRZ = vars::logVar("DATPOST:EPSPRZ");
constexpr LogVar DEFNOK = vars::logVar("DATPOST:DEFNOK");
constexpr LogVar VOLDOK = vars::logVar("DATPOST:VOLDOK");
constexpr LogVar XYPSTD = vars::logVar("DATPOST:XYPSTD");
constexpr LogVar XYPDRU = vars::logVar("DATPOST:XYPDRU");
constexpr LogVar HPTMST = vars::logVar("DATPOST:HPTMST");
constexpr LogVar HPINCR = vars::logVar("DATPOST:HPINCR");
constexpr IntVar NASSET = vars::intVar("SETINFO:NASSET");

const arrays::IntArray TYPINF{arrays::arrayAt("ELEMTYP:TYPINF")};
const arrays::IntArray GRPINF{arrays::arrayAt("ELEMTYP:GRPINF")};
const arrays::IntArray NMERK{arrays::arrayAt("DATPOST:NMERK")};
const arrays::IntArray NPOET{arrays::arrayAt("DATPOST:NPOET")};
const arrays::IntArray NLTYP{arrays::arrayAt("DATPOST:NLTYP")};
const arrays::IntArray PVEK{arrays::arrayAt("DATPOST:PVEK")};
const arrays::IntArray PTRI{arrays::arrayAt("DATPOST:PTRI")};
const arrays::IntArray XYPWKZ{arrays::arrayAt("DATPOST:XYPWKZ")};
const arrays::IntArray HPTFOX{arrays::arrayAt("DATPOST:HPTFOX")};
const arrays::IntArray HPPOLY{arrays::arrayAt("DATPOST:HPPOLY")};
const arrays::TextArray SESNAM{arrays::arrayAt("SETINFO:SESNAM")};
const arrays::TextArray FUNNAM{arrays::arrayAt("SETINFO:FUNNAM")};

// A four-node shell group (type 1, model 1) with LAYERS layers, 6 stress components
// per point and 4 in-plane points, and the pools for the selection flags.
class PostData : public ::testing::Test {
 protected:
  void SetUp() override { start(5); }
  void start(int layers) {
    in.reset();
    in = std::make_unique<CardInput>("post");
    test::freshDataFields(40000);
    ELTABI();
    NAKBLK = 1;
    GRPINF(1, 1) = 1;
    GRPINF(1, 2) = 1;
    TYPINF(1, 2) = 1;
    TYPINF(1, 3) = 4;
    TYPINF(1, 4) = 2;
    TYPINF(1, 5) = 6;
    TYPINF(1, 13) = layers;
  }
  void post(const std::string& cards) {
    in->read(cards);
    POSTND(CardInput::kListing);
  }
  int error(const std::string& cards) {
    in->read(cards);
    const int status = test::stopStatusOf([] { POSTND(CardInput::kListing); });
    EXPECT_EQ(status, 6) << cards;
    return test::errorNumber(in->messages());
  }
  std::unique_ptr<CardInput> in;
};

TEST_F(PostData, OutputForm) {
  post("POST DATA, -2, 12\n------\n");
  EXPECT_EQ(IKPFLG.get(), -2);
  EXPECT_EQ(LEVZIP.get(), 9);
  EXPECT_TRUE(contains(in->listing(), " DIE AUSGABE VON POST-DATEN ERFOLGT IM BINAER-FORMAT (zip-level  9).\n"))
      << in->listing();
  LININT("A6    ");  // the early end card is left for the block reader
  EXPECT_EQ(std::string(cardState().card().substr(0, 6)), "------");

  start(5);
  post("POST DATA, -1, 0\n------\n");
  EXPECT_EQ(LEVZIP.get(), 1);
  EXPECT_TRUE(contains(in->listing(), "ASCII-FORMAT (zip-level  1).\n"));

  start(5);
  post("POST DATA, 0\n---\n");
  EXPECT_EQ(IKPFLG.get(), 0);
  EXPECT_TRUE(contains(in->listing(), " KEINE AUSGABE VON POST-DATEN.\n"));
  LININT("A3    ");  // no section card was read
  EXPECT_EQ(std::string(cardState().card().substr(0, 3)), "---");

  start(5);
  post("POST DATA, 2, 4\nSCALAR, 0\nVECTOR, 0\nXYPLOT, 0\nHISPLT, 0\n---\n");
  EXPECT_EQ(IKPFLG.get(), 2);
  EXPECT_EQ(LEVZIP.get(), 6);  // the level is read for compressed forms only
  EXPECT_FALSE(POSELE.get());
  EXPECT_FALSE(POSVKG.get());
  EXPECT_EQ(HISPLT.get(), 0);
}

TEST_F(PostData, BlockErrors) {
  EXPECT_EQ(error("POST DATA, 3\n"), 83);
  start(5);
  EXPECT_EQ(error("POST DATA\nSCALAR, 0\nVECTOR, 0\n---\n"), 6);  // the early end needs six dashes
  start(5);
  EXPECT_EQ(error("POST DATA\nSCALAR, -1\n"), 53);
}

TEST_F(PostData, ScalarSelection) {
  post("POST DATA\nSCALAR, 3\nSIG12,S3\nSIG12,S3\nVODIL\n------\n");
  EXPECT_EQ(NZMERK.get(), 1);
  EXPECT_EQ(NMERK(1, 1), 4);
  EXPECT_EQ(NMERK(1, 2), 3);
  EXPECT_EQ(NLAUF.get(), 2);  // the component and the dilatation
  EXPECT_TRUE(LCAUOK.get());
  EXPECT_TRUE(VOLDOK.get());
  // Group 1 has w = 6 stress and v = 2 further values: position 4 + 2 layers x 14 x 4.
  EXPECT_EQ(NLTYP(1, 1), 4 + 2 * 14 * 4);

  start(5);
  post("POST DATA\nSCALAR, 2\nHAUEPS,PR\nSIG\n------\n");
  EXPECT_TRUE(EPSPRZ.get());
  EXPECT_EQ(NZPOET.get(), 15);
  const int first[4][2] = {{6, -1}, {7, -1}, {8, -1}, {6, -2}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(NPOET(k + 1, 1), first[k][0]);
    EXPECT_EQ(NPOET(k + 1, 2), first[k][1]);
  }
  EXPECT_EQ(NZMERK.get(), 30);  // six components, each for layers 1 to 5
  EXPECT_EQ(NMERK(5, 1), 1);
  EXPECT_EQ(NMERK(5, 2), 5);
  EXPECT_EQ(NMERK(6, 1), 2);
  EXPECT_EQ(NLAUF.get(), 45);
  const std::string out = in->listing();
  EXPECT_TRUE(contains(out, "   1: 1.HEPS SCHICHT 1 [%]\n    : 2.HEPS SCHICHT 1 [%]\n")) << out;
  EXPECT_TRUE(contains(out, "   2: SIGMA11 SCHICHT 1\n    : SIGMA11 SCHICHT 2\n")) << out;

  start(5);
  post("POST DATA\nSCALAR, 4\nDEFNET,5\nDDICK\nFLIESS,S2\nHAUSIG\n------\n");
  EXPECT_TRUE(DEFNOK.get());
  EXPECT_EQ(MAGFAK.get(), 5);
  // Yield state before the principal stresses, whatever the card order.
  EXPECT_EQ(NPOET(1, 1), 2);
  EXPECT_EQ(NPOET(1, 2), 2);
  EXPECT_EQ(NPOET(2, 1), 3);
  EXPECT_EQ(NLAUF.get(), 1 + 1 + 15);
  EXPECT_TRUE(contains(in->listing(), "   1: DICKENAENDERUNG\n   2: FLIESS SCHICHT 2\n")) << in->listing();
  EXPECT_TRUE(contains(in->listing(), "DEFORMIERTES NETZ. SKALIERUNGSFAKTOR DER INKREM. VERSCHIEBUNGEN")) << in->listing();
}

TEST_F(PostData, ScalarCardErrors) {
  struct Case {
    const char* card;
    int error;
  };
  const Case cases[] = {
      {"SIG44", 89}, {"FOO", 89},     {"SIGMA", 89},       {"STRESS,X", 89}, {"DEFNET,X", 88},
      {"SIG,S6", 86}, {"SIG,S12", 86}, {"HAUEPS,PR,S9", 86},
  };
  for (const Case& c : cases) {
    start(5);
    EXPECT_EQ(error("POST DATA\nSCALAR, 1\n" + std::string(c.card) + "\n------\n"), c.error) << c.card;
  }
  start(5);
  MOOKO = 0;
  EXPECT_EQ(error("POST DATA\nSCALAR, 1\nKONTA\n------\n"), 36);
  start(5);
  MOOKO = 1;
  post("POST DATA\nSCALAR, 1\nKONTA\n------\n");
  EXPECT_TRUE(contains(in->listing(), "   1: KONTAKTZONEN\n"));
}

TEST_F(PostData, SelectionCapacities) {
  // 15 principal-stress entries a card with 5 layers: the seventh card overflows the 100.
  std::string cards = "POST DATA\nSCALAR, 7\n";
  for (int l = 1; l <= 5; ++l) cards += "HAUSIG,S" + std::to_string(l) + "\n";
  cards += "FLIESS\nHAUEPS\n------\n";
  post(cards);
  EXPECT_EQ(NZPOET.get(), 5 * 3 + 5 + 15);

  start(10);
  cards = "POST DATA\nSCALAR, 8\n";
  for (int k = 0; k < 3; ++k) cards += "HAUSIG\nHAUEPS\n";  // repeated cards add nothing
  cards += "HAUEPS,PR\nFLIESS\n";                        // 60, 30 in percent, 10 more
  post(cards + "------\n");
  EXPECT_EQ(NZPOET.get(), 100);
  EXPECT_EQ(NLAUF.get(), 100);
  // With 11 layers the yield state no longer fits.
  start(11);
  EXPECT_EQ(error("POST DATA\nSCALAR, 4\nHAUSIG\nHAUEPS\nHAUEPS,PR\nFLIESS\n------\n"), 89);
  EXPECT_TRUE(contains(in->messages(), "FLIESS")) << in->messages();
}

TEST_F(PostData, VectorSelection) {
  MOOKO = 0;
  post("POST DATA\nVECTOR, 3\nCONTACT FORCE\nINCREMENTAL DISPLACEMENT\nPRINCIPAL STRESS,S2\n------\n");
  EXPECT_EQ(NPOVEK.get(), 1);
  EXPECT_EQ(PVEK(1), 5);
  EXPECT_TRUE(POSVKG.get());
  EXPECT_EQ(NPOTRI.get(), 1);
  EXPECT_EQ(PTRI(1, 1), 1);
  EXPECT_EQ(PTRI(1, 2), 2);
  const std::string out = in->listing();
  EXPECT_TRUE(contains(out, "   1: NO CONTACT FORCES AVAILABLE\n")) << out;
  EXPECT_TRUE(contains(out, "   2: INCREMENTAL DISPLACEMENTS\n")) << out;

  start(3);
  MOOKO = 0;
  post("POST DATA\nVECTOR, 2\nKONTAKTKRAFT\nHAUPTVERZERRUNG\n------\n");
  EXPECT_FALSE(POSVKG.get());
  EXPECT_EQ(NPOTRI.get(), 3);
  EXPECT_EQ(PTRI(3, 1), 2);
  EXPECT_EQ(PTRI(3, 2), 3);

  start(3);
  std::string cards = "POST DATA\nVECTOR, 13\n";
  for (int k = 0; k < 13; ++k) cards += "REACTION FORCE\n";
  EXPECT_EQ(error(cards + "------\n"), 89);  // twelve codes at most
  start(10);
  cards = "POST DATA\nVECTOR, 8\n";
  for (int k = 0; k < 8; ++k) cards += "PRINCIPAL STRESS\n";
  EXPECT_EQ(error(cards + "------\n"), 89);  // 70 principal-direction entries at most
  EXPECT_TRUE(contains(in->listing(), "   7: HAUPTSPANNUNGEN IN SCHICHT 10\n")) << in->listing();
  start(3);
  EXPECT_EQ(error("POST DATA\nVECTOR, 1\nREACTION\n------\n"), 89);
}

TEST_F(PostData, XyAndHistorySelection) {
  NASSET = 2;
  SESNAM.set(1, "DIE");
  SESNAM.set(2, "PUNCH");
  FUNNAM.set(120, "BEAD");
  post("POST DATA\nXYPLOT, 2\nPUNCH\nVOLUMES\nHISPLT, 5, OKU\nTOTKRAX,PUNCH\nTOTFORX, DIE\nFOO BAR\n"
       "ZEITSCHRITTE\nINCREMENT\n------\n");
  EXPECT_EQ(XYPWKZ(2) & 1, 1);
  EXPECT_EQ(XYPWKZ(1) & 1, 0);
  EXPECT_TRUE(XYPDRU.get());
  EXPECT_FALSE(XYPSTD.get());
  EXPECT_EQ(HISPLT.get(), 2);
  EXPECT_EQ(HPTFOX(1) & 1, 1);
  EXPECT_EQ(HPTFOX(2) & 1, 1);
  EXPECT_FALSE(HPTMST.get());
  EXPECT_TRUE(HPINCR.get());
  EXPECT_TRUE(contains(in->listing(), " WERKZEUG-DATEN FUER DAS WERKZEUG PUNCH:\n")) << in->listing();

  start(5);
  NASSET = 2;
  post("POST DATA\nXYPLOT, 1\nALL\n------\n");
  EXPECT_TRUE(XYPSTD.get());
  EXPECT_TRUE(XYPDRU.get());
  EXPECT_EQ(XYPWKZ(2) & 1, 1);

  struct Case {
    const char* cards;
  };
  const Case errors[] = {
      {"XYPLOT, 1\n PUNCH\n"}, {"XYPLOT, 1\nNOSUCHTOOL\n"}, {"HISPLT, 1\nTOTROT\n"},
      {"HISPLT, 1\nTOTROT, NOSUCHTOOL\n"},
      {"HISPLT, 1\nPOLYGON, BEAD\n"},  // polygon set 120 lies beyond the 100 curve flags
  };
  for (const Case& c : errors) {
    start(5);
    SESNAM.set(2, "PUNCH");
    FUNNAM.set(120, "BEAD");
    EXPECT_EQ(error("POST DATA\n" + std::string(c.cards) + "------\n"), 89) << c.cards;
  }
  start(5);
  FUNNAM.set(7, "BEAD");
  post("POST DATA\nHISPLT, 1\nPOLYGON, BEAD\n------\n");
  EXPECT_EQ(HPPOLY(7) & 1, 1);
  EXPECT_EQ(HISPLT.get(), 1);
}

}  // namespace
}  // namespace kovran
