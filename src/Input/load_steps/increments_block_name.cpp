// Keywords 1 and 24: number of increments and block name.
#include <cstdint>
#include <string>

#include "Input/load_steps/block_reader.h"
#include "Input/load_steps/echo_lines.h"
#include "Input/load_steps/load_step_readers.h"
#include "Model/block_modes.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/inciter.h"
#include "messages/card_reader.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

using namespace load_steps;

constexpr arrays::TextArray kBlonam{arrays::arrayAt("DATPOST:BLONAM")};
constexpr size_t kNameLength = 64;

constexpr std::string_view kGerman = "ANZAHL DER INKREMENTE", kEnglish = "NUMBER OF INCREMENTS";
constexpr std::string_view kBlockName = "BLOCKNAME";

std::string defaultName() {
  std::string n = fmt::I(AKBLO.get(), 4);
  for (char& c : n)
    if (c == ' ') c = '0';
  return "BLOCK_" + n;
}

// Length of TEXT without trailing blanks and control characters.
size_t trimmedLength(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && static_cast<unsigned char>(text[n - 1]) <= 32) --n;
  return n;
}

// The name of a "BLOCKNAME" card: from the first non-blank at column 11 on to the end of
// the text, in the case the card was written in.
std::string blockName() {
  const size_t n = trimmedLength(cardState().text());
  if (n < 11) return {};
  LINBCK();
  LININT("A0    ");
  std::string_view text = cardState().text();
  size_t from = 10;
  while (from < n && text[from] == ' ') ++from;
  if (from >= n) return {};
  return std::string(text.substr(from, n - from));
}

// The first pair of the name, tested in this order.
void nameDirection(std::string_view name, double v[3]) {
  static constexpr struct {
    const char* upper;
    const char* lower;
    int axis;
    double sign;
  } kPairs[] = {{"+X", "+x", 0, 1.0},  {"+Y", "+y", 1, 1.0},  {"+Z", "+z", 2, 1.0},
                {"-X", "-x", 0, -1.0}, {"-Y", "-y", 1, -1.0}, {"-Z", "-z", 2, -1.0}};
  for (const auto& p : kPairs)
    if (name.find(p.upper) != std::string_view::npos || name.find(p.lower) != std::string_view::npos) {
      v[p.axis] = p.sign;
      return;
    }
}

bool contains(std::string_view s, std::string_view a, std::string_view b) {
  return s.find(a) != std::string_view::npos || s.find(b) != std::string_view::npos;
}

}  // namespace

void ANZINK(int32_t unit, int32_t given) {
  InputCardState& st = cardState();
  if (given == 1) {
    LININT("A0    I7    I5    ");
  } else {
    clearGiven(2, 0);
  }
  INKANZ = INTFLD(1, 1000);
  BLOTYP = INTFLD(2, 0);
  if (INKANZ.get() < 0) EINFEH(95, "ANZINK", fmt::I(INKANZ.get(), 8));
  // The last increment of the block and the one after it are increment numbers too.
  if (int64_t(INKANZ.get()) + INKI.get() >= int64_t(INT32_MAX)) EINFEH(95, "ANZINK", fmt::I(INKANZ.get(), 11));
  INKE = INKANZ.get() + INKI.get();
  INKA = INKI.get() + 1;

  std::string name;
  if (given == 1) {
    std::string text(st.text());
    if (!text.starts_with(kGerman) && !text.starts_with(kEnglish) && text.starts_with(kBlockName)) {
      name = blockName();
    } else {
      warnTextAfterKeyword("ANZINK", st.card(), text.starts_with(kGerman.substr(0, 8)) ? kGerman : kEnglish);
      name = defaultName();
    }
  } else {
    name = defaultName();
  }
  if (name.size() > kNameLength) name.resize(kNameLength);
  kBlonam.set(1, name);

  double v[3] = {0.0, 0.0, 0.0};
  if (BLOTYP.get() == 0) {
    if (contains(name, "BACKWARD", "backward")) {
      BLOTYP = 1;
      nameDirection(name, v);
      BLKDIR(1, v);
    } else if (contains(name, "FORWARD", "forward")) {
      BLOTYP = 2;
    }
  } else if (BLOTYP.get() == 1) {
    BLKDIR(1, v);
  }

  const std::string rule(71, '-');
  echoEmpty(unit, 2);
  echo(unit, " " + rule);
  echo(unit, " BLOCK-NAME : " + name.substr(0, trimmedLength(name)));
  echo(unit, " " + rule);
  echoEmpty(unit, 2);
  echo(unit, countLine(" ANZAHL DER INKREMENETE", INKANZ.get()));
  echo(unit, " " + std::string(22, '-'));
}

}  // namespace kovran
