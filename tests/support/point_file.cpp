#include "support/point_file.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "datamanagement/crc32.h"
#include "datamanagement/database_image.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/variable_store.h"

namespace kovran::test {

namespace {

int32_t le32(const char* p) {
  uint32_t x = 0;
  std::memcpy(&x, p, 4);
  return int32_t(x);
}

void put32(std::string& s, int32_t v) {
  char b[4];
  std::memcpy(b, &v, 4);
  s.append(b, 4);
}

// Words of a range of N words: ceil(N / LENREC) records, one empty record for none.
size_t rangeRecords(int64_t n, int64_t lenrec) { return n <= 0 ? 1 : size_t((n + lenrec - 1) / lenrec); }

}  // namespace

std::optional<PointFile> PointFile::parse(const std::string& bytes) {
  PointFile f;
  size_t at = 0;
  while (at + 8 <= bytes.size()) {
    const int32_t n = le32(bytes.data() + at);
    if (n < 0 || at + 8 + size_t(n) > bytes.size() || le32(bytes.data() + at + 4 + n) != n) break;
    f.records.push_back(bytes.substr(at + 4, size_t(n)));
    at += 8 + size_t(n);
  }
  f.tail = bytes.substr(at);
  if (f.records.empty()) return std::nullopt;
  return f;
}

std::optional<PointFile> PointFile::read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return parse(ss.str());
}

std::string PointFile::bytes() const {
  std::string s;
  for (const std::string& r : records) {
    put32(s, int32_t(r.size()));
    s += r;
    put32(s, int32_t(r.size()));
  }
  return s + tail;
}

bool PointFile::write(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::string b = bytes();
  out.write(b.data(), std::streamsize(b.size()));
  return bool(out.flush());
}

void PointFile::reseal() {
  for (std::string& r : records) {
    if (r.size() < 4) continue;
    const uint32_t crc = crc32Update(0, r.data(), r.size() - 4);
    std::memcpy(r.data() + r.size() - 4, &crc, 4);
  }
}

void PointFile::withoutSums() {
  for (std::string& r : records) {
    if (r.size() >= 4) r.resize(r.size() - 4);
    const size_t v = r.find(std::string(kImageRevision) + " dumped");
    if (r.size() == 80 && r.starts_with("Diroz Uvidovodar Udirer ") && v != std::string::npos) r.replace(v, 3, "4.0");
  }
}

bool PointFile::locate(int64_t word, size_t& record, size_t& offset) const {
  // Increment record, title, sizes (H, D, R, M), then the header, data and directory.
  if (records.size() < 4 || records[2].size() < 16 || records[3].size() < 4 * 13) return false;
  const int64_t H = le32(records[2].data()), D = le32(records[2].data() + 4);
  auto header = [&](int w) { return int64_t(le32(records[3].data() + 4 * (w - 2))); };
  const int64_t lenrec = header(hdr::LENREC), idir = header(hdr::IDIR);
  if (lenrec <= 0 || word < idir) return false;
  const int64_t k = word - idir;
  record = 3 + rangeRecords(H, lenrec) + rangeRecords(D, lenrec) + size_t(k / lenrec);
  offset = size_t(k % lenrec) * 4;
  return record < records.size() && offset + 4 <= records[record].size();
}

std::optional<int32_t> PointFile::word(int64_t w) const {
  size_t r = 0, o = 0;
  if (!locate(w, r, o)) return std::nullopt;
  return le32(records[r].data() + o);
}

bool PointFile::putWord(int64_t w, int32_t value) {
  size_t r = 0, o = 0;
  if (!locate(w, r, o)) return false;
  std::memcpy(records[r].data() + o, &value, 4);
  return true;
}

bool PointFile::setWord(int64_t w, int32_t value) {
  if (!putWord(w, value)) return false;
  reseal();
  return true;
}

bool PointFile::setReal(int64_t w, double value) {
  int32_t half[2];
  std::memcpy(half, &value, 8);
  if (!word(w + 1) || !putWord(w, half[0]) || !putWord(w + 1, half[1])) return false;
  reseal();
  return true;
}

std::vector<PointFile::Variable> PointFile::integerVariables() const {
  return variables(vme::TYPE_SCALAR, vme::SUB_INT);
}

std::vector<PointFile::Variable> PointFile::realVariables() const { return variables(vme::TYPE_REAL8, 0); }

std::vector<PointFile::Variable> PointFile::variables(int32_t type, int32_t subtype) const {
  std::vector<Variable> v;
  if (records.size() < 4 || records[3].size() < 4 * 60) return v;
  auto header = [&](int w) { return int64_t(le32(records[3].data() + 4 * (w - 2))); };
  auto at = [&](int64_t w) { return word(w).value_or(0); };
  auto key = [&](int64_t w) {
    std::string k(8, ' ');
    const int32_t a = at(w), b = at(w + 1);
    std::memcpy(k.data(), &a, 4);
    std::memcpy(k.data() + 4, &b, 4);
    while (!k.empty() && k.back() == ' ') k.pop_back();
    return k;
  };
  auto entry = [&](const std::string& block, int64_t p) {
    if (at(p + vme::TYPE) == type && (type != vme::TYPE_SCALAR || at(p + vme::SUBTYPE) == subtype))
      v.push_back({block + ":" + key(p), p + vme::VALUE});
  };
  for (int64_t p = header(vmw::VARFIRST); p > 0 && p + 7 < header(vmw::NEXTGLOB); p += vme::LEN) entry("", p);
  const int64_t first = header(vmw::DIRFIRST), end = header(vmw::DIREND), len = header(vmw::DIRLEN);
  for (int64_t d = first; first > 0 && len > 0 && d < end; d += len) {
    const std::string block = key(d);
    for (int64_t p = at(d + vme::B_LAST) - 7; p >= at(d + vme::B_FIRST); p -= vme::LEN) entry(block, p);
  }
  return v;
}

std::string restartJob(std::string_view newStart, int32_t increment) {
  std::string job(newStart);
  job.replace(job.find("NEWSTART"), 8, "RESTART\nUSER, " + std::to_string(increment));
  const std::string_view card = "NUMBER OF INCREMENTS";
  const size_t first = job.find(card);
  job.erase(first, job.find(card, first + 1) - first);
  const size_t count = first + card.size(), end = job.find('\n', count);
  return job.replace(count, end - count, ", 1");
}

}  // namespace kovran::test
