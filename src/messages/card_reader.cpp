// Card reader: reading, skipping, parsing by field descriptors, number conversion.
#include "messages/card_reader.h"

#include <charconv>
#include <cstring>
#include <string>

#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

namespace {

constexpr size_t kNameBuffer = 4096;
constexpr size_t kContextCard = 52;

// Length without trailing blanks and control characters.
size_t lenstr(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= 32) --n;
  return n;
}

int32_t& counterOf(InputCardState& s) {
  int32_t u = s.currentUnit;
  return s.lineCount[(u >= 1 && u <= kCardUnits) ? u : 0];
}

// Reads the next card that is neither a comment nor blank; false at end of file (or
// any other read failure, which ends the input of the unit the same way). A line
// beyond the read's bound is input error 2 of the caller: its first 80 columns
// become the card shown in the report.
bool nextCard(const char* caller, std::string_view desc) {
  InputCardState& s = cardState();
  std::string line;
  for (;;) {
    ++counterOf(s);
    if (s.currentUnit < rio::kMinUnit || s.currentUnit > rio::kMaxUnit) return false;
    if (!rio::readLine(s.currentUnit, line)) {
      if (!rio::lineTooLong(s.currentUnit)) return false;
      s.setCard(line);
      msgLine(" " + rio::lastError());
      EINFEH(2, caller, desc);
      return false;
    }
    s.setCard(line);
    int last = kCardColumns;
    while (last > 0 && s.cardImage[last - 1] == ' ') --last;
    if (last > 0 && s.cardImage[last - 1] == '\r') {
      s.cardImage[last - 1] = ' ';
      --last;
      while (last > 0 && s.cardImage[last - 1] == ' ') --last;
    }
    if (s.cardImage[0] == '$' || last == 0) continue;
    return true;
  }
}

char colAt(const InputCardState& s, int col) {  // 1-based; blank beyond column 80
  return (col >= 1 && col <= kCardColumns) ? s.cardImage[col - 1] : ' ';
}

bool parseCard(std::string_view desc) {
  InputCardState& s = cardState();
  s.resetFields();
  if (desc.empty()) return true;
  if (desc[0] == 'a') {
    s.setFieldText(s.card());
    return true;
  }
  bool hasA0 = desc.find("A0") != std::string_view::npos;
  if (!hasA0 || (desc.size() > 6 && desc[0] == 'A')) CASCNV(s.cardImage, kCardColumns, 1);
  bool freeForm = std::memchr(s.cardImage, ',', kCardColumns) != nullptr;
  if (!freeForm && desc.substr(0, 6).find('A') != std::string_view::npos) {
    s.setFieldText(s.card());
    return true;
  }

  int ptr = 1, islot = 1, rslot = 1;
  size_t items = (desc.size() + 5) / 6;
  for (size_t k = 0; k < items; ++k) {
    std::string_view item = desc.substr(6 * k, 6);
    char letter = item[0];
    int width = 0;
    bool delim = false;
    if (freeForm && letter != 'A') {
      int p = 0;
      for (int c = ptr; c <= kCardColumns; ++c)
        if (colAt(s, c) == ',') {
          p = c - ptr + 1;
          break;
        }
      if (p == 0) {
        int last = 0;
        for (int c = kCardColumns; c >= ptr; --c)
          if (colAt(s, c) != ' ') {
            last = c;
            break;
          }
        if (last == 0) return true;  // rest of the card blank: later fields not given
        width = last - ptr + 1;
      } else if (p == 1) {
        if (letter == 'I') ++islot;
        if (letter == 'E') ++rslot;
        ptr += 1;
        continue;
      } else {
        width = p - 1;
        delim = true;
      }
    } else {
      if (item.size() > 1 && item[1] >= '0' && item[1] <= '9') {
        width = item[1] - '0';
        if (item.size() > 2 && item[2] >= '0' && item[2] <= '9') width = width * 10 + (item[2] - '0');
      }
      if (width == 0) {
        int end = 0;
        for (int c = ptr; c <= kCardColumns && !end; ++c)
          if (colAt(s, c) == ',') end = c;
        // Up to the next blank behind the text, so "1, NAME" gives " NAME".
        int from = ptr;
        while (from <= kCardColumns && colAt(s, from) == ' ') ++from;
        for (int c = from; c <= kCardColumns && !end; ++c)
          if (colAt(s, c) == ' ') end = c;
        if (end) {
          delim = true;
        } else {
          end = kCardColumns + 1;
          if (ptr > end) end = ptr;
        }
        width = end - ptr;
      } else {
        int lastCol = ptr + width < kCardColumns ? ptr + width : kCardColumns;
        for (int c = ptr; c <= lastCol; ++c)
          if (colAt(s, c) == ',') delim = true;
      }
    }
    if (letter != 'A' && letter != 'I' && letter != 'E') continue;

    std::string field;
    field.reserve(size_t(width));
    bool nonBlank = false;
    for (int c = ptr; c < ptr + width; ++c) {
      char ch = colAt(s, c);
      field.push_back(ch);
      if (ch != ' ') nonBlank = true;
    }
    if (letter == 'A') {
      s.setFieldText(field);
    } else if (letter == 'I') {
      int32_t v = 0;
      if (!numtext::cardInteger(field, v)) return false;
      if (islot <= kCardFields) {
        s.intGiven[islot] = nonBlank;
        s.intFields[islot] = v;
      }
      ++islot;
    } else {
      double v = 0.0;
      if (!numtext::cardReal(field, v)) return false;
      if (rslot <= kCardFields) {
        s.realGiven[rslot] = nonBlank;
        s.realFields[rslot] = v;
      }
      ++rslot;
    }
    ptr += width + (delim ? 1 : 0);
  }
  return true;
}

}  // namespace

void REAINI(int32_t unit) {
  InputCardState& s = cardState();
  if (!s.started) {
    s.started = true;
    std::memset(s.blankCard, ' ', sizeof s.blankCard);
    std::memset(s.fieldText, ' ', sizeof s.fieldText);
    for (int32_t& c : s.lineCount) c = 0;
  }
  if (unit < 1 || unit > kCardUnits) PRGEND("NINP>100 in REAINI");
  std::memset(s.cardImage, ' ', sizeof s.cardImage);
  s.currentUnit = unit;
}

void LININT(std::string_view desc) {
  if (!nextCard("LININT", desc)) EINFEH(1, "LININT", desc);
  if (!parseCard(desc)) EINFEH(2, "LININT", desc);
}

void INTLIN(int32_t& ieof, std::string_view desc) {
  ieof = 0;
  if (!nextCard("INTLIN", desc)) {
    ieof = -1;
    return;
  }
  if (!parseCard(desc)) EINFEH(2, "INTLIN", desc);
}

void LINPRS(std::string_view desc) { parseCard(desc); }

void LINPRF(int32_t& ierr, std::string_view desc) { ierr = parseCard(desc) ? 0 : -1; }

void LINREP(std::string_view desc) {
  if (!parseCard(desc)) EINFEH(2, "INTLIN", desc);
}

void LINRED(int32_t& ieof) { ieof = nextCard("LINRED", "") ? 0 : -1; }

int32_t INTFLD(int i, int32_t def) {
  const InputCardState& s = cardState();
  return (i >= 1 && i <= kCardFields && s.intGiven[i]) ? s.intFields[i] : def;
}

double REAFLD(int i, double def) {
  const InputCardState& s = cardState();
  return (i >= 1 && i <= kCardFields && s.realGiven[i]) ? s.realFields[i] : def;
}

bool FLDGIV(int i, int kind) {
  const InputCardState& s = cardState();
  if (i < 1 || i > kCardFields) return false;
  return kind == 1 ? s.intGiven[i] : s.realGiven[i];
}

void DBLVEC(int n, double* vec) {
  const InputCardState& s = cardState();
  for (int i = 1; i <= n; ++i) {
    if (i > kCardFields || !s.realGiven[i]) EINFEH(36, "DBLVEC", fmt::I(i, 2));
    vec[i - 1] = s.realFields[i];
  }
}

void CASCNV(char* str, int n, int mode) {
  for (int i = 0; i < n; ++i) {
    char& c = str[i];
    if (mode == 1) {
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      c = char(c - 'A' + 'a');
    }
  }
}

void CASCNV(std::string& str, int n, int mode) {
  if (n > int(str.size())) n = int(str.size());
  if (n > 0) CASCNV(str.data(), n, mode);
}

void LINBCK() {
  InputCardState& s = cardState();
  rio::backspace(s.currentUnit);
  --counterOf(s);
}

void LINRWD() {
  InputCardState& s = cardState();
  rio::rewind(s.currentUnit);
  counterOf(s) = 0;
}

int32_t LINUNT() { return cardState().currentUnit; }

void LINCTX(int32_t unit) {
  InputCardState& s = cardState();
  std::string name = UNTNAM(s.currentUnit, 0);
  if (name.size() > kNameBuffer) name.resize(kNameBuffer);
  size_t ln = lenstr(name);
  name = ln == 0 ? std::string(kNameBuffer, ' ') : name.substr(0, ln);
  size_t lc = lenstr(s.card());
  if (lc > kContextCard) lc = kContextCard;

  auto out = [unit](const std::string& line) {
    if (unit == kMessageUnit)
      msgLine(line);
    else if (rio::isOpen(unit))
      rio::writeLine(unit, line);
  };
  out("");
  out(" Current text    : " + std::string(s.card().substr(0, lc)));
  out(" Current line    : " + fmt::I(counterOf(s), 8));
  out(" Current File    : " + name + ", File Unit-Nr. : " + fmt::I(s.currentUnit, 2));
  const size_t tab = s.card().find('\t');
  if (tab != std::string_view::npos)
    out(" Column " + std::to_string(tab + 1) + " holds a tab where blanks are expected.");
}

namespace numtext {

bool decimalToDouble(bool negative, std::string_view digits, int64_t exp10, double& out) {
  size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) {
    out = negative ? -0.0 : 0.0;
    return true;
  }
  digits.remove_prefix(first);
  size_t last = digits.find_last_not_of('0');
  exp10 += int64_t(digits.size() - 1 - last);
  digits = digits.substr(0, last + 1);
  // The value is 0.d1d2...dn x 10^mag.
  int64_t mag = int64_t(digits.size()) + exp10;
  if (mag > 310) return false;
  if (mag < -330) {
    out = negative ? -0.0 : 0.0;
    return true;
  }
  std::string buf(digits);
  buf += 'e';
  buf += std::to_string(exp10);
  double v = 0.0;
  auto r = std::from_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific);
  if (r.ec == std::errc::result_out_of_range) {
    if (mag > 0) return false;
    v = 0.0;
  } else if (r.ec != std::errc()) {
    return false;
  }
  out = negative ? -v : v;
  return true;
}

bool cardInteger(std::string_view field, int32_t& out) {
  bool sign = false, neg = false, digit = false, tooBig = false;
  int64_t v = 0;
  for (char c : field) {
    if (c == ' ') continue;
    if (c >= '0' && c <= '9') {
      digit = true;
      v = v * 10 + (c - '0');
      if (v > 2147483648LL) {
        tooBig = true;
        v = 2147483648LL;
      }
    } else if (c == '+' || c == '-') {
      if (digit || sign) return false;
      sign = true;
      neg = c == '-';
    } else {
      return false;
    }
  }
  if (tooBig || (!neg && v > 2147483647LL)) return false;
  out = int32_t(neg ? -v : v);
  return true;
}

bool cardReal(std::string_view field, double& out) {
  bool mantSign = false, neg = false, point = false, mantDigit = false;
  bool eSeen = false, expSign = false, expNeg = false, expDigit = false;
  std::string digits;
  int64_t fracDigits = 0, expVal = 0;
  for (char c : field) {
    if (c == ' ') continue;
    if (c >= '0' && c <= '9') {
      if (eSeen || expSign) {
        expDigit = true;
        if (expVal < 1000000000) expVal = expVal * 10 + (c - '0');
      } else {
        mantDigit = true;
        digits.push_back(c);
        if (point) ++fracDigits;
      }
    } else if (c == '+' || c == '-') {
      if (!mantDigit) {
        if (mantSign || point) return false;
        mantSign = true;
        neg = c == '-';
      } else {
        if (expSign || expDigit) return false;
        expSign = true;
        expNeg = c == '-';
      }
    } else if (c == 'E') {
      if (eSeen || !mantDigit || expSign) return false;
      eSeen = true;
    } else if (c == '.') {
      if (point || eSeen || expSign) return false;
      point = true;
    } else {
      return false;
    }
  }
  if ((eSeen || expSign) && !expDigit) return false;
  int64_t exp10 = (expNeg ? -expVal : expVal) - fracDigits;
  return decimalToDouble(neg, digits, exp10, out);
}

}  // namespace numtext

}  // namespace kovran
