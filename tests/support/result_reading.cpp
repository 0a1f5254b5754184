#include "support/result_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "Dafeld/data_fields.h"
#include "messages/gzip_reader.h"
#include "support/point_text.h"
#include "support/run_binary.h"

namespace kovran::test {

namespace fs = std::filesystem;

std::string resultBytes(const fs::path& p) {
  std::string b = fileText(p);
  if (p.extension() != ".bgz" && p.extension() != ".agz") return b;
  std::vector<uint8_t> out;
  EXPECT_EQ(gzipDecompress(b.data(), b.size(), out), 0) << p;
  return std::string(out.begin(), out.end());
}

namespace {

// The position of the padded text record NAME (its length word first) in BYTES, with the
// two count words before it in COUNTS; npos when there is none.
size_t sectionRecord(const std::string& bytes, const std::string& name, int32_t counts[2], size_t& recordSize) {
  const int32_t len = int32_t((name.size() + 3) / 4 * 4);
  std::string rec(4, '\0');
  std::memcpy(rec.data(), &len, 4);
  rec += name + std::string(size_t(len) - name.size(), ' ');
  const size_t at = bytes.find(rec);
  if (at == std::string::npos || at < 8) {
    ADD_FAILURE() << "no section " << name;
    return std::string::npos;
  }
  std::memcpy(counts, bytes.data() + at - 8, 8);
  recordSize = rec.size();
  return at;
}

}  // namespace

std::vector<double> scalarSection(const std::string& bytes, const std::string& name) {
  int32_t counts[2];
  size_t recordSize = 0;
  const size_t at = sectionRecord(bytes, name, counts, recordSize);
  if (at == std::string::npos) return {};
  std::vector<double> v(size_t(std::max(counts[1], 0)));
  if (at + recordSize + 8 * v.size() > bytes.size()) return {};
  std::memcpy(v.data(), bytes.data() + at + recordSize, 8 * v.size());
  return v;
}

std::vector<double> componentSection(const std::string& bytes, const std::string& first, int32_t& components) {
  components = 0;
  int32_t counts[2];
  size_t recordSize = 0;
  size_t data = sectionRecord(bytes, first, counts, recordSize);
  if (data == std::string::npos) return {};
  for (int32_t k = 0; k < counts[0]; ++k) {
    int32_t n = 0;
    if (data + 4 > bytes.size()) return {};
    std::memcpy(&n, bytes.data() + data, 4);
    data += 4 + size_t(std::max(n, 0));
  }
  std::vector<double> v(size_t(std::max(counts[1], 0)));
  if (data + 8 * v.size() > bytes.size()) return {};
  std::memcpy(v.data(), bytes.data() + data, 8 * v.size());
  components = counts[0];
  return v;
}

std::vector<std::array<double, 3>> displacements(const fs::path& p) {
  const std::string b = resultBytes(p);
  const size_t section = b.find("DISPLACEMENTS");
  const size_t name = b.find("FILENAME", section);
  if (section == std::string::npos || name == std::string::npos) {
    ADD_FAILURE() << "no displacements in " << p;
    return {};
  }
  size_t at = name + 8;
  int32_t len = 0, n = 0;
  std::memcpy(&len, b.data() + at, 4);
  at += 4 + size_t((len + 3) / 4) * 4;
  std::memcpy(&n, b.data() + at, 4);
  at += 4;
  std::vector<std::array<double, 3>> u(size_t(std::max(n, 0)));
  if (at + u.size() * 24 > b.size()) {
    ADD_FAILURE() << "short displacement section in " << p;
    return {};
  }
  std::memcpy(u.data(), b.data() + at, u.size() * 24);
  return u;
}

std::string incrementFile(int inc, const char* ext) {
  char name[32];
  std::snprintf(name, sizeof name, "t.erg/ink%04d%s", inc, ext);
  return name;
}

std::vector<double> listingValues(const std::string& out, const std::string& head, size_t from) {
  const size_t at = from == std::string::npos ? out.rfind("\n" + head) : out.find("\n" + head, from);
  if (at == std::string::npos) return {};
  const size_t end = out.find('\n', at + 1);
  std::istringstream in(out.substr(at + 1 + 44, end == std::string::npos ? std::string::npos : end - at - 45));
  std::vector<double> v;
  for (double d; in >> d;) v.push_back(d);
  return v;
}

std::vector<std::array<double, 2>> toolLoads(const std::string& out, const std::string& tool) {
  std::vector<std::array<double, 2>> v;
  for (size_t at = out.find(" STARRER KOERPER  " + tool + " "); at != std::string::npos;
       at = out.find(" STARRER KOERPER  " + tool + " ", at + 1)) {
    const std::vector<double> l = listingValues(out, " LAST", at);
    if (l.size() != 3) break;
    v.push_back({l[0], l[2]});
  }
  return v;
}

std::vector<std::array<double, 3>> currentPositions() {
  const FieldView<int32_t> start = intField(ifld::NodeDofStart);
  const FieldView<double> x = realField(rfld::NodeCoords), total = realField(rfld::DofR36);
  std::vector<std::array<double, 3>> p;
  for (int32_t n = 1; n <= x.rows(); ++n)
    p.push_back({x(n, 1) + total(start(n) + 1), x(n, 2) + total(start(n) + 2), x(n, 3) + total(start(n) + 3)});
  return p;
}

JobRun runJob(const TempDir& dir, int threads) {
  const RunResult r = runKovran(dir.path(), {"-j", "t", "-c", std::to_string(threads)},
                                {{"OMP_NUM_THREADS", std::to_string(threads)}});
  JobRun j;
  j.status = r.status;
  j.out = dir.read("t.out");
  j.inf = dir.read("t.inf");
  std::string why;
  j.loaded = pointText((dir / "t.t30").string(), why).has_value();
  if (!j.loaded) ADD_FAILURE() << why;
  return j;
}

std::vector<double> residuals(const std::string& out) {
  std::vector<double> r;
  const std::string key = " MAXIMALER ABSOLUTWERT DER RESTKRAEFTE";
  for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + 1))
    r.push_back(std::stod(out.substr(at + key.size(), 40)));
  return r;
}

std::vector<double> convergenceRates(const std::vector<double>& r) {
  std::vector<double> q;
  for (size_t k = 1; k + 1 < r.size() && r[k + 1] > 1e-10 * r[0]; ++k)
    q.push_back(std::log(r[k + 1] / r[k]) / std::log(r[k] / r[k - 1]));
  return q;
}

std::vector<std::vector<double>> incrementRatios(const std::string& out) {
  const std::string start = " S T A R T    D E S    I N K R E M E N T E S", key = " QUOTIENT";
  std::vector<std::vector<double>> all;
  for (size_t at = out.find(start); at != std::string::npos;) {
    const size_t next = out.find(start, at + 1);
    std::vector<double> r;
    for (size_t q = out.find(key, at); q != std::string::npos && q < next; q = out.find(key, q + 1))
      r.push_back(std::stod(out.substr(q + key.size(), 80)));
    all.push_back(r);
    at = next;
  }
  return all;
}

void expectQuadratic(const std::vector<std::vector<double>>& ratios, size_t maxIterations, double from,
                     const std::string& what, double power) {
  for (size_t i = 0; i < ratios.size(); ++i) {
    const auto& q = ratios[i];
    EXPECT_LE(q.size(), maxIterations) << what << " " << i + 1 << ::testing::PrintToString(q);
    for (size_t k = 0; k + 1 < q.size(); ++k)
      if (q[k] < from && q[k + 1] > 1e-13)
        EXPECT_GE(std::log(q[k + 1]) / std::log(q[k]), power) << what << " " << i + 1 << ::testing::PrintToString(q);
  }
}

std::vector<std::pair<std::string, std::string>> incrementResults(const fs::path& erg) {
  std::vector<std::pair<std::string, std::string>> r;
  // The head names its run's geometry file: the increments are compared.
  for (const auto& e : fs::directory_iterator(erg))
    if (e.path().filename().string().starts_with("ink")) r.emplace_back(e.path().filename().string(), resultBytes(e.path()));
  std::sort(r.begin(), r.end());
  return r;
}

void expectSameAsFirst(const fs::path& erg, std::vector<std::string>& first) {
  std::vector<std::string> bytes;
  for (const auto& [name, b] : incrementResults(erg)) bytes.push_back(b);
  if (first.empty())
    first = std::move(bytes);
  else
    EXPECT_EQ(bytes, first);
}

std::vector<std::string> progressLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out.substr(std::min(out.size(), out.find(" S T A R T    D E S"))));
  auto has = [](const std::string& l, const char* s) { return l.find(s) != std::string::npos; };
  for (std::string l; std::getline(in, l);)
    if (has(l, "ABSOLUTWERT") || has(l, "QUOTIENT") || has(l, "I N K R E M E N T E S") || has(l, "KNOTENLASTEN") ||
        has(l, "REAKTIONSKRAFT"))
      lines.push_back(l);
  return lines;
}

std::string fromIncrement(const std::string& out, int from) {
  const std::string n = std::to_string(from);
  const std::string key = " S T A R T    D E S    I N K R E M E N T E S             :" + std::string(14 - n.size(), ' ') + n;
  const size_t at = out.find(key);
  return at == std::string::npos ? std::string() : out.substr(at);
}

}  // namespace kovran::test
