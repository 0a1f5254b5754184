// Generated inputs for the gzip writer and reader tests and the benchmark.
#pragma once

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace kovran::test {

struct CorpusCase {
  std::string name;
  std::vector<uint8_t> data;
};

inline std::vector<uint8_t> randomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = (uint8_t)rng();
  return v;
}

// Lines of E15.6-like columns as the result files hold them.
inline std::vector<uint8_t> resultText(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::string s;
  s.reserve(n + 200);
  int node = 1;
  while (s.size() < n) {
    char line[160];
    double x = u(rng) * 100, y = u(rng) * 100, z = u(rng) * 5;
    std::snprintf(line, sizeof line, "%8d%15.6E%15.6E%15.6E%15.6E\n", node++, x, y, z, u(rng) * 1e-3);
    s += line;
  }
  s.resize(n);
  return {s.begin(), s.end()};
}

// Literals with Fibonacci-like frequencies in random order: the optimal code is deeper
// than 15 bits, so the length limit must act.
inline std::vector<uint8_t> skewedAlphabet(size_t n, uint32_t seed) {
  std::vector<double> w;
  double a = 1, b = 1;
  for (int i = 0; i < 30; ++i) {
    w.push_back(a);
    double c = a + b;
    a = b;
    b = c;
  }
  std::mt19937 rng(seed);
  std::discrete_distribution<int> d(w.begin(), w.end());
  std::vector<uint8_t> v(n);
  for (auto& x : v) x = (uint8_t)(d(rng) * 7 + 1);
  return v;
}

inline std::vector<uint8_t> repetitive(size_t n) {
  std::vector<uint8_t> v(n);
  const char* pat = "ABCDABCDABCEABCD";
  for (size_t i = 0; i < n; ++i) v[i] = (uint8_t)pat[(i / 3) % 16];
  return v;
}

inline std::vector<CorpusCase> corpus(bool large = true) {
  std::vector<CorpusCase> c;
  for (size_t n : {0, 1, 257, 258, 32767, 32768, 32769, 65272, 65274, 65276})
    c.push_back({"text" + std::to_string(n), resultText(n, (uint32_t)n + 1)});
  c.push_back({"random100k", randomBytes(100000, 7)});
  c.push_back({"random65274", randomBytes(65274, 8)});
  c.push_back({"repetitive300k", repetitive(300000)});
  c.push_back({"zeros200k", std::vector<uint8_t>(200000, 0)});
  c.push_back({"skewed200k", skewedAlphabet(200000, 9)});
  if (large) c.push_back({"result3M", resultText(3 << 20, 11)});
  return c;
}

}  // namespace kovran::test
