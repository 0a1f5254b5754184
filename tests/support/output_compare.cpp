#include "support/output_compare.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace kovran::test {

namespace {

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> v;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    v.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return v;
}

struct Token {
  enum Kind { Text, Int, Real } kind = Text;
  std::string text;
  double value = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A number starts where it is not the tail of a word, a name or another number.
bool numberStarts(const std::string& l, size_t i) {
  if (i > 0 && (isWordChar(l[i - 1]) || l[i - 1] == '.')) return false;
  auto digitAt = [&](size_t k) { return k < l.size() && isDigit(l[k]); };
  size_t k = i;
  if (l[k] == '+' || l[k] == '-') ++k;
  return digitAt(k) || (k < l.size() && l[k] == '.' && digitAt(k + 1));
}

// Reads the number at i (numberStarts holds); returns its end.
size_t readNumber(const std::string& l, size_t i, Token& t) {
  size_t k = i;
  if (l[k] == '+' || l[k] == '-') ++k;
  while (k < l.size() && isDigit(l[k])) ++k;
  bool real = false;
  if (k < l.size() && l[k] == '.') {
    real = true;
    ++k;
    while (k < l.size() && isDigit(l[k])) ++k;
  }
  if (k < l.size() && std::strchr("eEdD", l[k])) {
    size_t e = k + 1;
    if (e < l.size() && (l[e] == '+' || l[e] == '-')) ++e;
    if (e < l.size() && isDigit(l[e])) {
      while (e < l.size() && isDigit(l[e])) ++e;
      k = e;
      real = true;
    }
  }
  t.text = l.substr(i, k - i);
  t.kind = real ? Token::Real : Token::Int;
  if (real) {
    std::string s = t.text;
    for (auto& c : s)
      if (c == 'd' || c == 'D') c = 'E';
    t.value = std::strtod(s.c_str(), nullptr);
  }
  return k;
}

std::vector<Token> tokens(const std::string& l) {
  std::vector<Token> v;
  size_t i = 0;
  while (i < l.size()) {
    if (numberStarts(l, i)) {
      Token t;
      i = readNumber(l, i, t);
      v.push_back(t);
      continue;
    }
    if (v.empty() || v.back().kind != Token::Text) v.push_back(Token{});
    v.back().text += l[i++];
  }
  return v;
}

std::string rstripBlanks(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string formatNumber(double x) {
  std::ostringstream o;
  o.precision(6);
  o << x;
  return o.str();
}

// Empty when the lines agree, else why they do not.
std::string compareLine(const std::string& b, const std::string& a, double scale,
                        const CompareSettings& s, bool sizeLine) {
  if (a == b) return {};
  std::vector<Token> tb = tokens(b), ta = tokens(a);
  if (tb.size() != ta.size()) return "text differs";
  for (size_t i = 0; i < tb.size(); ++i) {
    if (tb[i].kind != ta[i].kind) return "text differs";
    bool beforeReal = i + 1 < tb.size() && tb[i + 1].kind == Token::Real;
    switch (tb[i].kind) {
      case Token::Text:
        if (beforeReal ? rstripBlanks(tb[i].text) != rstripBlanks(ta[i].text) : tb[i].text != ta[i].text)
          return "text differs";
        break;
      case Token::Int:
        if (tb[i].text == ta[i].text) break;
        if (sizeLine) {
          const double vb = std::stod(tb[i].text), va = std::stod(ta[i].text);
          if (std::fabs(va - vb) <= s.sizeTol * std::fabs(vb)) break;
          return "size " + ta[i].text + " against blessed " + tb[i].text + " (more than " +
                 formatNumber(100 * s.sizeTol) + " % apart)";
        }
        return "integer " + ta[i].text + " against blessed " + tb[i].text;
      case Token::Real: {
        double diff = std::fabs(ta[i].value - tb[i].value);
        double allowed = s.absTol + s.relTol * scale;
        if (!(diff <= allowed))
          return "real " + ta[i].text + " against blessed " + tb[i].text + " (difference " +
                 formatNumber(diff) + ", allowed " + formatNumber(allowed) + ")";
        break;
      }
    }
  }
  return {};
}

// Removes the lines a drop pattern finds; returns the 1-based numbers of the kept ones.
std::vector<size_t> dropLines(std::vector<std::string>& lines, const std::vector<std::regex>& drops) {
  std::vector<std::string> kept;
  std::vector<size_t> number;
  for (size_t i = 0; i < lines.size(); ++i) {
    bool drop = std::any_of(drops.begin(), drops.end(),
                            [&](const std::regex& d) { return std::regex_search(lines[i], d); });
    if (drop) continue;
    kept.push_back(std::move(lines[i]));
    number.push_back(i + 1);
  }
  lines = std::move(kept);
  return number;
}

// Largest |real| of the block of non-blank lines each line belongs to.
std::vector<double> blockScales(const std::vector<std::string>& lines) {
  std::vector<double> scale(lines.size(), 0.0);
  size_t i = 0;
  while (i < lines.size()) {
    if (rstripBlanks(lines[i]).empty()) {
      ++i;
      continue;
    }
    size_t end = i;
    double m = 0;
    for (; end < lines.size() && !rstripBlanks(lines[end]).empty(); ++end)
      for (const Token& t : tokens(lines[end]))
        if (t.kind == Token::Real && std::isfinite(t.value)) m = std::max(m, std::fabs(t.value));
    std::fill(scale.begin() + i, scale.begin() + end, m);
    i = end;
  }
  return scale;
}

// Every match replaced, or only its first group where the pattern has one.
std::string maskLine(const std::string& line, const std::regex& m) {
  if (m.mark_count() == 0) return std::regex_replace(line, m, "<masked>");
  std::string out;
  size_t done = 0;
  for (std::sregex_iterator it(line.begin(), line.end(), m), end; it != end; ++it) {
    const std::smatch& g = *it;
    if (!g[1].matched) continue;
    size_t at = static_cast<size_t>(g.position(1));
    out += line.substr(done, at - done) + "<masked>";
    done = at + static_cast<size_t>(g.length(1));
  }
  return out + line.substr(done);
}

}  // namespace

std::string CompareResult::text() const {
  std::string t;
  for (const auto& r : report) t += r + "\n";
  if (differences > report.size())
    t += "... and " + std::to_string(differences - report.size()) + " more differences\n";
  return t;
}

bool hasNonFinite(const std::string& line) {
  static const std::regex re("(^|[^A-Za-z0-9_.])[-+]?(nan|inf|infinity)(?![A-Za-z0-9_])",
                             std::regex::icase);
  return std::regex_search(line, re);
}

std::string maskText(const std::string& text, const std::vector<std::regex>& masks,
                     const std::vector<std::regex>& spanMasks) {
  if (!spanMasks.empty()) {
    std::string spanned = text;
    for (const auto& m : spanMasks) spanned = maskLine(spanned, m);
    return maskText(spanned, masks);
  }
  if (masks.empty()) return text;
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    bool lf = end != std::string::npos;
    if (!lf) end = text.size();
    std::string line = text.substr(start, end - start);
    for (const auto& m : masks) line = maskLine(line, m);
    out += line;
    if (lf) out += '\n';
    start = end + 1;
  }
  return out;
}

CompareResult compareText(const std::string& blessed, const std::string& actual,
                          const CompareSettings& s) {
  CompareResult r;
  auto note = [&](std::string what) {
    ++r.differences;
    if (r.report.size() < s.maxReports) r.report.push_back(std::move(what));
  };
  std::vector<std::string> b = splitLines(maskText(blessed, s.masks, s.spanMasks));
  std::vector<std::string> a = splitLines(maskText(actual, s.masks, s.spanMasks));
  // Line numbers of the kept lines in the actual text, for the report.
  std::vector<size_t> number = dropLines(a, s.drops);
  dropLines(b, s.drops);
  if (a.size() != b.size())
    note(std::to_string(a.size()) + " lines, blessed " + std::to_string(b.size()));
  else if (!blessed.empty() && !actual.empty() && (blessed.back() == '\n') != (actual.back() == '\n'))
    note("the line feed at the end differs");
  std::vector<double> scale = blockScales(b);
  size_t n = std::max(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    size_t lineNo = i < a.size() ? number[i] : (number.empty() ? 0 : number.back()) + i - a.size() + 1;
    std::string where = "line " + std::to_string(lineNo) + ": ";
    const std::string* bl = i < b.size() ? &b[i] : nullptr;
    const std::string* al = i < a.size() ? &a[i] : nullptr;
    if (al && hasNonFinite(*al)) {
      note(where + "NaN or Inf in \"" + *al + "\"");
      continue;
    }
    if (bl && hasNonFinite(*bl)) {
      note(where + "NaN or Inf in the blessed \"" + *bl + "\"");
      continue;
    }
    const bool sizeLine = bl && std::any_of(s.sizes.begin(), s.sizes.end(),
                                            [&](const std::regex& z) { return std::regex_search(*bl, z); });
    std::string why = bl && al ? compareLine(*bl, *al, scale[i], s, sizeLine) : "missing";
    if (why.empty()) continue;
    note(where + why + "\n  blessed " + (bl ? "\"" + *bl + "\"" : "(none)") + "\n  actual  " +
         (al ? "\"" + *al + "\"" : "(none)"));
  }
  return r;
}

}  // namespace kovran::test
