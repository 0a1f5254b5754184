// List cards of the load-step readers.
#include "Input/load_steps/list_cards.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "Input/job/integer_lists.h"
#include "Input/job/pressure_elements.h"
#include "Input/job/set_lists.h"
#include "Dafeld/data_fields.h"
#include "Input/load_steps/echo_lines.h"
#include "Model/node_element_sets.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/fortran_format.h"
#include "messages/card_reader.h"
#include "messages/input_error_catalogue.h"

namespace kovran::load_steps {

using var::NAKKN;

// The job input's readers take a span: the load-step buffers hold NMAX entries and one
// more.
namespace {
std::span<int32_t> withRoom(int32_t* list, int32_t nmax) { return {list, size_t(std::max(nmax, 0)) + 1}; }
}  // namespace

ListReaders defaultListReaders() {
  return {[](int32_t* list, int32_t nmax, int32_t& count, int32_t mode) { SNLNOD(withRoom(list, nmax), nmax, count, mode); },
          [](int32_t* list, int32_t nmax, int32_t& count, int32_t category) {
            SNLELM(withRoom(list, nmax), nmax, count, category);
          },
          [](int32_t* list, int32_t nmax, int32_t& count) { SNLDRK(withRoom(list, nmax), nmax, count); }, INTLST, INPDRK};
}

ListReaders& listReaders() {
  static ListReaders readers = defaultListReaders();
  return readers;
}

namespace {
// Room for NMAX entries and one more (the projected-line form stores its set behind the
// list); a count outside 0..NMAX from the reader is cut to the room.
std::vector<int32_t> room(int32_t nmax) { return std::vector<int32_t>(size_t(std::max(nmax, 0)) + 1, 0); }
std::vector<int32_t> cut(std::vector<int32_t> list, int32_t count, int32_t nmax) {
  list.resize(size_t(std::clamp(count, 0, std::max(nmax, 0))));
  return list;
}
}  // namespace

std::vector<int32_t> readNodeList(int32_t nmax, int32_t mode) {
  std::vector<int32_t> list = room(nmax);
  int32_t count = 0;
  listReaders().nodes(list.data(), nmax, count, mode);
  return cut(std::move(list), count, nmax);
}

std::vector<int32_t> readElementList(int32_t nmax, int32_t category) {
  std::vector<int32_t> list = room(nmax);
  int32_t count = 0;
  listReaders().elements(list.data(), nmax, count, category);
  return cut(std::move(list), count, nmax);
}

std::vector<int32_t> readPressureElementList(int32_t nmax) {
  std::vector<int32_t> list = room(nmax);
  int32_t count = 0;
  listReaders().pressureElements(list.data(), nmax, count);
  return cut(std::move(list), count, nmax);
}

std::string listCardEcho() {
  std::string_view t = cardState().text();
  const size_t end = t.find_last_not_of(' ');
  return end == std::string_view::npos ? " " : " " + std::string(t.substr(0, end + 1));
}

std::string textBetween(std::string_view card, char open, char close) {
  const size_t a = card.find(open), b = card.find(close);
  if (a == std::string_view::npos || b == std::string_view::npos || b <= a) return {};
  const std::string_view s = card.substr(a + 1, b - a - 1);
  const size_t f = s.find_first_not_of(' '), l = s.find_last_not_of(' ');
  return f == std::string_view::npos ? std::string() : std::string(s.substr(f, l - f + 1));
}

int32_t setInTextField(int32_t category) {
  std::string_view t = cardState().text();
  const size_t f = t.find_first_not_of(' ');
  if (f == std::string_view::npos) EINFEH(55, "INTLST", " ");
  t = t.substr(f);
  return INSNR(t.substr(0, t.find(' ')), category);
}

std::string valueDescriptor(int k) {
  std::string d;
  for (int i = 0; i < k; ++i) d += "E10.0 ";
  return d;
}

std::vector<int32_t> readNodeGroup(int32_t unit, int32_t nmax) {
  std::vector<int32_t> nodes = readNodeList(nmax, -1);
  echoEmpty(unit);
  echo(unit, " FUER DIE FOLGENDEN KNOTEN:");
  echo(unit, listCardEcho());
  return nodes;
}

int scanCodeCard(std::string_view text, size_t end, char letter, int32_t error, std::string_view routine, int code[],
                 void (*special)(char c, std::string_view card)) {
  const std::string_view first24 = text.substr(0, std::min<size_t>(24, text.size()));
  end = std::min(end, text.size());
  int j = 1, k = 0;
  for (size_t i = 0; i < end; ++i) {
    const char c = text[i];
    if (c == letter || c == '-') {
      if (j > kMaxPatternPositions) EINFEH(error, routine, first24);
      code[j] = c == letter ? 1 : -1;
      k = j;
      if (i + 1 < end && text[i + 1] != ',') ++i;
    } else if (c == ',') {
      ++j;
    } else if (c != '*') {
      if (special) special(c, first24);
      EINFEH(error, routine, first24);
    }
  }
  return k;
}

PatternCard readPatternCard(std::string_view descriptor) {
  LININT(descriptor);
  std::string text(cardState().text());
  const size_t end = std::min(text.find(' '), text.size());
  return {std::move(text), end};
}

void readPositionValues(int32_t unit, int k, const int code[], double value[], std::string_view routine) {
  LININT(valueDescriptor(k));
  for (int i = 1; i <= k; ++i) {
    if (code[i] == 1) {
      value[i] = REAFLD(i, 0.0);
      if (!std::isfinite(value[i]) || std::abs(value[i]) > kLargestInputValue)
        EINFEH(253, routine, fmt::PE(value[i], 14, 6));
      echo(unit, " " + fmt::I(i, 10) + std::string(18, ' ') + fmt::PE(value[i], 13, 6));
    } else if (code[i] == -1) {
      echo(unit, " " + fmt::I(i, 10) + std::string(16, ' ') + "WURDE GELOESCHT");
    }
  }
}

int scanPattern(std::string_view text, size_t end, const PatternRule& rule, std::string_view pattern, int marked[]) {
  int p = 1, k = 0;
  for (size_t i = 0; i < end && i < text.size(); ++i) {
    const char c = text[i];
    if (c == rule.letter) {
      if (p > rule.bound) EINFEH(rule.error, rule.routine, pattern);
      marked[p] = 1;
      k = p;
    } else if (c == ',') {
      ++p;
      if (rule.commaBound && p > rule.bound) EINFEH(rule.error, rule.routine, pattern);
    } else if (c != '*') {
      EINFEH(rule.error, rule.routine, pattern);
    }
  }
  return k;
}

void readNodeValueGroups(int32_t unit, int32_t ngr, const NodeValueMember& member) {
  for (int32_t g = 1; g <= ngr; ++g) {
    int marked[kMaxPatternPositions + 1] = {};
    double v[kMaxPatternPositions + 1] = {};
    const std::vector<int32_t> nodes = readNodeGroup(unit, NAKKN.get());
    echoEmpty(unit);
    echo(unit, member.valuesText);
    echoEmpty(unit);
    echo(unit, " FREIHEITSGRAD           VORGESCHRIEBENER WERT");

    const auto [text, end] = readPatternCard(member.descriptor);
    const int k = scanPattern(text, end, member.rule, text.substr(0, 16), marked);
    readPositionValues(unit, k, marked, v, member.rule.routine);

    FieldView<int32_t> dofs = intField(ifld::NodeI5);
    FieldView<int32_t> map = intField(ifld::NodeNumMapA);
    for (int32_t listed : nodes) {
      const int32_t n = map(listed);
      if (dofs(n) < k) member.tooFew(member.rule.routine, GENUMK(n, 1));
      member.store(unit, n, k, marked, v);
    }
  }
}

}  // namespace kovran::load_steps
