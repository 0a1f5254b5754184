// The control-block dispatcher INPCTR and the BLOCK LENGTH and RESTART DATA blocks.
#include "Input/job/control_blocks.h"

#include <string>
#include <string_view>

#include "Input/job/job_input.h"
#include "Input/job/listing_lines.h"
#include "Input/materials/library_block.h"
#include "Model/element_family.h"
#include "Model/element_group.h"
#include "Model/setup_actions.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/text_helpers.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/matlib.h"
#include "datamanagement/variables/restart.h"
#include "messages/card_reader.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray MATGRP{arrays::arrayAt("MATLIB:MATGRP")};
constexpr arrays::TextArray MATNAM{arrays::arrayAt("MATLIB:MATNAM")};
constexpr arrays::IntArray TYPSTD{arrays::arrayAt("ELEMTYP:TYPSTD")};

struct Block {
  std::string_view german, english;
};
constexpr Block kBlocks[5] = {{"BLOCKLAENGEN", "BLOCK LENGTH"},
                              {"ELEMENTINTEGRATION", "ELEMENT INTEGRATION"},
                              {"MATERIALBIBLIOTHEK", "MATERIAL LIBRARY"},
                              {"POSTDATEN", "POST DATA"},
                              {"RESTARTDATEN", "RESTART DATA"}};

std::string card() { return std::string(cardState().card()); }
bool endCard(std::string_view c) { return c.substr(0, 3) == "---"; }

// Entry 0..4 whose keyword matches the first 8 characters of TEXT; -1 for none.
int blockOf(std::string_view text) {
  const std::string_view head = text.substr(0, 8);
  for (int i = 0; i < 5; ++i)
    if (head == kBlocks[i].german.substr(0, 8) || head == kBlocks[i].english.substr(0, 8)) return i;
  return -1;
}

int64_t standardRow(int32_t ielty, int32_t imaty) { return int64_t(imaty - 1) * MXELTY.get() + ielty; }

}  // namespace

void INPCTR(int32_t unit, int32_t newsta, word_t seen[5], std::string_view keyword) {
  TraceScope trace("INPCTR");
  if (!keyword.empty() && keyword[0] == 'B')
    for (int i = 0; i < 5; ++i) seen[i] = 0;

  LININT("A19   ");
  const int i = blockOf(cardState().text());
  bool defaultLibrary = i < 0;
  if (i >= 0) {
    if (seen[i] & 1) EINFEH(92, "INPCTR", textPart(card()));
    seen[i] = -1;
    if (newsta != 1 && i <= 2) {
      // Block lengths, integration and library take effect on a new start only.
      do LININT("A3    ");
      while (!endCard(cardState().card()));
      return;
    }
    LINBCK();
    switch (i) {
      case 0: {
        bool changed = false;
        BLOCKP(unit, changed);
        if (changed) {
          setupActions().elementOrder(ElementOrder::Input);
          if (TRCBCK("INPCTR")) return;
          setupActions().elementOrder(ElementOrder::Sorted);
          if (TRCBCK("INPCTR")) return;
        }
        break;
      }
      case 1: ANZPQI(unit); break;
      case 2:
        if (MATLES) EINFEH(50, "INPCTR", "MATERIAL LIBRARY");
        INPLIB(2, unit);
        break;
      case 3: POSTND(unit); break;
      default: RESTND(unit); break;
    }
    LININT("A3    ");
    if (!endCard(cardState().card())) EINFEH(52, "INPCTR", textPart(card()));
    defaultLibrary = i == 4;
  } else {
    LINBCK();
  }

  if (newsta == 1 && defaultLibrary && !(seen[2] & 1) && !MATLES) {
    listing::head(unit, "MATERIALBIBLIOTHEK (DEFAULT)");
    MBLSTD(unit, 100, MATGRP, MATNAM);
    seen[2] = -1;
  }
}

void BLOCKP(int32_t unit, bool& changed) {
  changed = false;
  LININT("A0    I5    ");
  const int32_t nblock = INTFLD(1, 0);
  listing::head(unit, "BLOCKLAENGEN");
  if (nblock < 0) EINFEH(53, "BLOCKP", "NBLOCK=" + fmt::I(nblock, 5));
  listing::line(unit, "ANZAHL DER GRUPPEN VON KARTEN ZUR DEFINITION");
  listing::count(unit, "DER BLOCKLAENGEN", nblock);
  for (int32_t k = 1; k <= nblock; ++k) {
    LININT("I5    I5    I5    ");
    const int32_t ielty = INTFLD(1, 0), imaty = INTFLD(2, 0), iblock = INTFLD(3, 0);
    if (ielty <= 0 || ielty > MXELTY.get()) EINFEH(71, "BLOCKP", fmt::I(ielty, 8));
    if (imaty <= 0 || imaty > MXMATY.get()) EINFEH(72, "BLOCKP", fmt::I(imaty, 8));
    if (iblock <= 0) EINFEH(53, "BLOCKP", "IBLOCK=" + fmt::I(iblock, 5));
    const int64_t row = standardRow(ielty, imaty);
    storeTypeRow(ielty, imaty);
    if (TYPSTD(row, 1) == 0) EINFEH(73, "BLOCKP", fmt::I(ielty, 6) + fmt::I(imaty, 6) + "BLOCK LENGTH");
    listing::pair(unit, "ELEMENT-/MATERIALTYP COMBINATION", ielty, imaty);
    listing::count(unit, "VEKTORLANGE", iblock);
    for (int32_t g = 1; g <= NAKBLK.get(); ++g)
      if (ElementGroup(g).type() == ielty && ElementGroup(g).model() == imaty)
        ElementGroup(g).set(GroupCol::VectorLength, iblock);
    TYPSTD(row, 6) = iblock;
    if (iblock != BLOCKL.get()) changed = true;
  }
}

void RESTND(int32_t unit) {
  LININT("A0    I5    ");
  listing::head(unit, "RESTART-DATEN");
  const int32_t n = INTFLD(1, 3);
  if (n < 0 || n > 9) EINFEH(90, "RESTND", fmt::I(n, 8));
  NBCKRS = n;
  listing::count(unit, "ANZAHL DER RESTART-BACK DATEIEN", n);
}

}  // namespace kovran
