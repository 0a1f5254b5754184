// Test support: load-step cards of the strip runs (a body STRIP, or NAME, L along x, B
// along y, NY cells across, nodes selected by their coordinates).
//   stripSupports  the end x = 0 held along x, its lower face (at z = LOWER) along z, its
//                  corner (0, 0, LOWER) along y; the end x = L moved at RATE along x when
//                  RATE > 0
//   stripEndForce  the force F along x on the end x = L in the consistent shares of its
//                  edges, half on each face
//   nodesAt        the nodes of a body at (x, y, z), an open coordinate selecting all
//   groupCard      a keyword card of groups (BOUNDARY CONDITIONS, NODAL LOAD)
#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/body_file.h"  // cardNumber

namespace kovran::test {

inline std::string stripSupports(double L, double rate, double lower, const std::string& name = "STRIP") {
  const std::string z = cardNumber(lower);
  std::string s = std::string("BOUNDARY CONDITIONS, ") + (rate > 0 ? "4" : "3") + "\n" + name + " (0., , )\nR\n0.\n" +
                  name + " (0., , " + z + ")\n,,R\n0., 0., 0.\n" + name + " (0., 0., " + z + ")\n,R\n0., 0.\n";
  if (rate > 0) s += name + " (" + cardNumber(L) + ", , )\nR\n" + cardNumber(rate) + "\n";
  return s + "---\n";
}

inline std::string stripEndForce(double f, double L, double B, int ny) {
  const double inner = f / ny / 2, edge = inner / 2;
  std::string s = "NODAL LOAD, " + std::to_string(ny + 1) + "\n";
  for (int j = 0; j <= ny; ++j)
    s += "STRIP (" + cardNumber(L) + ", " + cardNumber(j * B / ny) + ", )\nK\n" +
         cardNumber(j == 0 || j == ny ? edge : inner) + "\n";
  return s + "---\n";
}

inline constexpr double kOpenCoordinate = std::numeric_limits<double>::quiet_NaN();

inline std::string nodesAt(double x, double y, double z = kOpenCoordinate, const std::string& name = "SHEET") {
  auto c = [](double v) { return std::isnan(v) ? std::string() : cardNumber(v); };
  return name + " (" + c(x) + ", " + c(y) + ", " + c(z) + ")\n";
}

inline std::string groupCard(const std::string& key, const std::vector<std::string>& g) {
  std::string s = key + ", " + std::to_string(g.size()) + "\n";
  for (const std::string& x : g) s += x;
  return s + "---\n";
}

}  // namespace kovran::test
