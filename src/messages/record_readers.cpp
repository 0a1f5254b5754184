// List-directed record readers REAXYZ, REAINZ, REALST.
#include "messages/record_readers.h"

#include <cstdlib>
#include <string>

#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "messages/card_reader.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

namespace {

enum class Item { Value, Null, Eof, Error };

// Free-format items of one record, read line by line from a unit.
class ListInput {
 public:
  explicit ListInput(int32_t unit) : unit_(unit) {}

  int linesRead() const { return lines_; }

  Item next(std::string& tok) {
    if (repeatLeft_ > 0) {
      --repeatLeft_;
      tok = repeatTok_;
      return repeatNull_ ? Item::Null : Item::Value;
    }
    if (slashed_) return Item::Null;
    for (;;) {
      if (!haveLine_ || pos_ >= line_.size()) {
        if (unit_ < rio::kMinUnit || unit_ > rio::kMaxUnit) return Item::Eof;
        if (!rio::readLine(unit_, line_)) {
          if (!rio::lineTooLong(unit_)) return Item::Eof;
          ++lines_;
          haveLine_ = false;
          return Item::Error;  // a line beyond the bound is a bad record
        }
        ++lines_;
        pos_ = 0;
        haveLine_ = true;
        continue;
      }
      char c = line_[pos_];
      if (isBlank(c)) {
        ++pos_;
        continue;
      }
      if (c == ',') {
        ++pos_;
        if (lastComma_) return Item::Null;
        lastComma_ = true;
        continue;
      }
      if (c == '/') {
        slashed_ = true;
        return Item::Null;
      }
      size_t start = pos_;
      while (pos_ < line_.size() && !isBlank(line_[pos_]) && line_[pos_] != ',' && line_[pos_] != '/')
        ++pos_;
      tok.assign(line_, start, pos_ - start);
      lastComma_ = false;
      size_t star = tok.find('*');
      if (star == std::string::npos) return Item::Value;
      // r*c: c repeated r times; r* : r null values.
      int64_t r = 0;
      if (star == 0) return Item::Error;
      for (size_t i = 0; i < star; ++i) {
        if (tok[i] < '0' || tok[i] > '9') return Item::Error;
        r = r * 10 + (tok[i] - '0');
        if (r > 100000000) return Item::Error;
      }
      if (r < 1) return Item::Error;
      repeatTok_ = tok.substr(star + 1);
      repeatNull_ = repeatTok_.empty();
      repeatLeft_ = r - 1;
      tok = repeatTok_;
      return repeatNull_ ? Item::Null : Item::Value;
    }
  }

 private:
  static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  int32_t unit_;
  std::string line_;
  size_t pos_ = 0;
  bool haveLine_ = false;
  bool lastComma_ = true;  // a comma at the start of the record is a null value
  bool slashed_ = false;
  int lines_ = 0;
  int64_t repeatLeft_ = 0;
  std::string repeatTok_;
  bool repeatNull_ = false;
};

bool listInteger(const std::string& t, int32_t& out) {
  size_t i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
  if (i == t.size()) return false;
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    v = v * 10 + (t[i] - '0');
    if (v > 2147483648LL) return false;
  }
  if (!neg && v > 2147483647LL) return false;
  out = int32_t(neg ? -v : v);
  return true;
}

// [sign] digits [. digits] [exponent]; exponent: E, D or Q (either case) with an
// optional sign, or a sign alone, then digits. At least one mantissa digit.
bool listReal(const std::string& t, double& out) {
  size_t i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
  std::string digits;
  int64_t frac = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (c >= '0' && c <= '9') {
      digits.push_back(c);
      if (point) ++frac;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits.empty()) return false;
  int64_t expVal = 0;
  bool expNeg = false;
  if (i < t.size()) {
    char c = t[i];
    bool letter = c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q';
    if (letter) ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
      expNeg = t[i] == '-';
      ++i;
    } else if (!letter) {
      return false;
    }
    if (i == t.size()) return false;
    for (; i < t.size(); ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
      if (expVal < 1000000000) expVal = expVal * 10 + (t[i] - '0');
    }
  }
  return numtext::decimalToDouble(neg, digits, (expNeg ? -expVal : expVal) - frac, out);
}

// One record: its items are taken in order; the line counter follows the lines read.
class Record {
 public:
  Record() : in_(cardState().currentUnit) {}
  ~Record() { finish(); }

  Item integer(int32_t& v) {
    std::string tok;
    Item it = in_.next(tok);
    if (it == Item::Value && !listInteger(tok, v)) it = Item::Error;
    return it;
  }
  Item real(double& v) {
    std::string tok;
    Item it = in_.next(tok);
    if (it == Item::Value && !listReal(tok, v)) it = Item::Error;
    return it;
  }
  // Count the lines consumed (at least the one read attempt) before a report.
  void finish() {
    if (done_) return;
    done_ = true;
    InputCardState& s = cardState();
    int32_t u = s.currentUnit;
    int n = in_.linesRead() > 0 ? in_.linesRead() : 1;
    s.lineCount[(u >= 1 && u <= kCardUnits) ? u : 0] += n;
  }

 private:
  ListInput in_;
  bool done_ = false;
};

[[noreturn]] void readError(Record& r, int32_t nr, const char* name, const std::string& text = " ") {
  r.finish();
  EINFEH(nr, name, text);
}

}  // namespace

bool REAXYZ(int32_t& n, double* xyz, int32_t nc) {
  if (nc < 0) nc = 0;
  n = 0;
  for (int32_t i = 0; i < nc; ++i) xyz[i] = 0.0;
  Record rec;
  Item it = rec.integer(n);
  for (int32_t i = 0; i < nc && it != Item::Eof && it != Item::Error; ++i) it = rec.real(xyz[i]);
  if (it == Item::Error) readError(rec, 34, "REAXYZ");
  if (it == Item::Eof) {
    n = 0;
    for (int32_t i = 0; i < nc; ++i) xyz[i] = 0.0;
    return false;
  }
  return true;
}

bool REAINZ(int32_t& number, int32_t& type, int32_t* nodes, int32_t nmax, const int32_t* table,
            int32_t ntypes) {
  if (nmax < 0) nmax = 0;
  if (ntypes < 0) ntypes = 0;
  number = 0;
  type = 0;
  for (int32_t i = 0; i < nmax; ++i) nodes[i] = 0;
  auto clear = [&] {
    number = 0;
    type = 0;
    for (int32_t i = 0; i < nmax; ++i) nodes[i] = 0;
  };
  Record rec;
  Item it = rec.integer(number);
  if (it != Item::Eof && it != Item::Error) it = rec.integer(type);
  if (it == Item::Error) readError(rec, 35, "REAINZ");
  if (it == Item::Eof) {
    clear();
    return false;
  }
  if (type < 1 || type > ntypes) readError(rec, 39, "REAINZ", fmt::I(type, 8));
  int32_t count = table[type - 1] > 0 ? table[type - 1] : 0;
  if (count > nmax) readError(rec, 35, "REAINZ");
  for (int32_t i = 0; i < count && it != Item::Eof && it != Item::Error; ++i) it = rec.integer(nodes[i]);
  if (it == Item::Error) readError(rec, 35, "REAINZ");
  if (it == Item::Eof) {
    clear();
    return false;
  }
  return true;
}

bool REALST(int32_t& a, int32_t& b, int32_t* list, int32_t n) {
  if (n < 0) n = 0;
  a = 0;
  b = 0;
  for (int32_t i = 0; i < n; ++i) list[i] = 0;
  Record rec;
  Item it = rec.integer(a);
  if (it != Item::Eof && it != Item::Error) it = rec.integer(b);
  for (int32_t i = 0; i < n && it != Item::Eof && it != Item::Error; ++i) it = rec.integer(list[i]);
  if (it == Item::Error) readError(rec, 35, "REALST");
  if (it == Item::Eof) {
    a = 0;
    b = 0;
    for (int32_t i = 0; i < n; ++i) list[i] = 0;
    return false;
  }
  return true;
}

}  // namespace kovran
