// DmsArea: the data-management area of 4-byte words, numbered from 1.
#include "datamanagement/dms_area.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "datamanagement/array_store.h"
#include "datamanagement/layer_hooks.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_store.h"

namespace kovran {

namespace {
alignas(64) word_t g_area[kDmsWords];
}

std::string Name8::trimmed() const {
  size_t n = 8;
  while (n > 0 && c[n - 1] == ' ') --n;
  return std::string(c, n);
}

word_t* Dms::base() { return g_area; }

void Dms::outOfRange(int64_t i, int64_t n) {
  // An error stop through the catalogue (status 6); a second fault while it reports
  // ends the run at once.
  static thread_local bool reporting = false;
  const std::string text = "DMSAREA word " + std::to_string(i) + " (+" + std::to_string(n) + ") outside 1.." +
                           std::to_string(kDmsWords);
  std::fprintf(stderr, " %s\n", text.c_str());
  if (!reporting) {
    struct Reporting {
      Reporting() { reporting = true; }
      ~Reporting() { reporting = false; }
    } scope;
    numberedError(41, "DMSAREA", text);
  }
  endProcess(6);
}

word_t& Dms::word(int64_t i) {
  if (i < 1 || i > kDmsWords) outOfRange(i, 1);
  return g_area[i - 1];
}

double Dms::real(int64_t i) {
  if (i < 1 || i + 1 > kDmsWords) outOfRange(i, 2);
  double v;
  std::memcpy(&v, &g_area[i - 1], 8);
  return v;
}

void Dms::setReal(int64_t i, double v) {
  if (i < 1 || i + 1 > kDmsWords) outOfRange(i, 2);
  std::memcpy(&g_area[i - 1], &v, 8);
}

Name8 Dms::key(int64_t i) {
  if (i < 1 || i + 1 > kDmsWords) outOfRange(i, 2);
  Name8 k;
  std::memcpy(k.c, &g_area[i - 1], 8);
  return k;
}

void Dms::setKey(int64_t i, const Name8& k) {
  if (i < 1 || i + 1 > kDmsWords) outOfRange(i, 2);
  std::memcpy(&g_area[i - 1], k.c, 8);
}

std::string Dms::chars(int64_t i, int64_t n) {
  if (n <= 0) return {};
  int64_t words = (n + 3) / 4;
  if (i < 1 || i + words - 1 > kDmsWords) outOfRange(i, words);
  return std::string(reinterpret_cast<const char*>(&g_area[i - 1]), (size_t)n);
}

void Dms::setChars(int64_t i, int64_t n, std::string_view s) {
  if (n <= 0) return;
  int64_t words = (n + 3) / 4;
  if (i < 1 || i + words - 1 > kDmsWords) outOfRange(i, words);
  char* p = reinterpret_cast<char*>(&g_area[i - 1]);
  size_t m = s.size() < (size_t)n ? s.size() : (size_t)n;
  std::memcpy(p, s.data(), m);
  std::memset(p + m, ' ', (size_t)n - m);
}

void Dms::clear() { std::memset(g_area, 0, sizeof(g_area)); }

namespace {
// Option keyword -> header word, 0 for none. Compared with blank padding.
int optionWord(std::string_view key) {
  while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
  if (key == "DEBUG") return hdr::DEBUG;
  if (key == "TRACE") return hdr::TRACE;
  if (key == "LEVEL") return hdr::LEVEL;
  if (key == "TIME") return hdr::TIME;
  if (key == "TERM") return hdr::TERM;
  if (key == "PRINT") return hdr::PRINT;
  return 0;
}
}  // namespace

void DMOGET(std::string_view key, word_t& value) {
  if (int w = optionWord(key)) value = Dms::word(w);
}

void DMOSET(std::string_view key, word_t value) {
  std::string_view k = key;
  while (!k.empty() && k.back() == ' ') k.remove_suffix(1);
  if (k == "NODEBUG") { Dms::word(hdr::DEBUG) = 0; return; }
  if (k == "NOTRACE") { Dms::word(hdr::TRACE) = 0; return; }
  if (k == "NOTIME") { Dms::word(hdr::TIME) = 0; return; }
  if (k == "NOTERM") { Dms::word(hdr::TERM) = 0; return; }
  if (k == "NOPRINT") { Dms::word(hdr::PRINT) = 0; return; }
  if (int w = optionWord(k)) Dms::word(w) = value;
}

void DMSINI(std::string_view machine, word_t nvar, word_t nblk, word_t nres, word_t narg) {
  Dms::word(hdr::MAXC) = (word_t)kDmsWords;
  Dms::word(hdr::MACHTY) = machine.find("CRAY") != std::string_view::npos ? 2 : 1;
  Dms::word(hdr::LENHDR) = hdr::LENGTH;
  AMINIT(nres, narg);
  VMINIT(nvar, nblk);
  Dms::word(hdr::MACKEY + 1) = 0;
  Dms::setKey(hdr::MACKEY, Name8(machine));
}

void PHSDMP(std::string_view name) {
  if (Dms::word(hdr::DEBUG) < 4) return;
  UNTLIS(name);
  VMLIST(name);
  DIRDMP(name);
}

void NAMKEY(std::string_view name, word_t key[2]) {
  Name8 k(name);
  std::memcpy(key, k.c, 8);
}

std::string KEYNAM(const word_t key[2], size_t len) {
  std::string s(reinterpret_cast<const char*>(key), 8);
  s.resize(len, ' ');
  return s;
}

float WRDREL(word_t w) {
  float f;
  std::memcpy(&f, &w, 4);
  return f;
}

}  // namespace kovran
