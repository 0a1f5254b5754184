// Placeholder: minimal formatted units until the record-I/O layer lands.
#include "datamanagement/record_io.h"

#include <cstdio>
#include <map>

namespace kovran::rio {
namespace {
struct U { FILE* f; std::string name; };
std::map<int, U> g_units;
std::string g_err;
}
int open(const OpenSpec& s) {
  FILE* f = s.status == Status::Scratch ? std::tmpfile() : std::fopen(s.file.c_str(), s.status == Status::Old ? "r+" : "a+");
  if (!f) return 1;
  g_units[s.unit] = {f, s.file};
  return 0;
}
int close(int unit, bool keep) {
  auto it = g_units.find(unit);
  if (it == g_units.end()) return 0;
  std::fclose(it->second.f);
  if (!keep) std::remove(it->second.name.c_str());
  g_units.erase(it);
  return 0;
}
bool isOpen(int unit) { return g_units.count(unit) != 0; }
std::string fileName(int unit) { auto it = g_units.find(unit); return it == g_units.end() ? std::string() : it->second.name; }
const std::string& lastError() { return g_err; }
int writeLine(int unit, std::string_view line) {
  auto it = g_units.find(unit);
  if (it == g_units.end()) return 1;
  std::fwrite(line.data(), 1, line.size(), it->second.f);
  std::fputc('\n', it->second.f);
  return 0;
}
bool readLine(int, std::string&) { return false; }
bool eof(int) { return true; }
int writeRecord(int, const void*, size_t) { return 1; }
int writeRecordParts(int, const void* const*, const size_t*, size_t) { return 1; }
int readRecord(int, void*, size_t, size_t& got) { got = 0; return -1; }
int backspace(int) { return 1; }
int rewind(int) { return 1; }
int flush(int unit) { auto it = g_units.find(unit); if (it != g_units.end()) std::fflush(it->second.f); return 0; }
void flushAll() { for (auto& [u, x] : g_units) std::fflush(x.f); }
void closeAll() { while (!g_units.empty()) close(g_units.begin()->first); }
bool exists(const std::string& name) { FILE* f = std::fopen(name.c_str(), "r"); if (f) std::fclose(f); return f != nullptr; }
int32_t recordLength(int) { return 0; }
}  // namespace kovran::rio
