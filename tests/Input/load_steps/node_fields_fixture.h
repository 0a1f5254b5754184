// Load-step readers on a small node set built directly in the data fields: NodeI5,
// NodeDofStart, the two node maps, user numbers 100 + n (NodeI107), DofI18 all free,
// DofR43, NodeCoords (x = n). List cards are read by a stand-in of the list readers:
// a card of node (or element) numbers separated by blanks.
#pragma once

#include <string>
#include <vector>

#include "Input/load_steps/list_cards.h"
#include "Input/load_steps/load_step_fixture.h"

namespace kovran::test {

class NodeFieldsTest : public LoadStepTest {
 protected:
  void SetUp() override {
    LoadStepTest::SetUp();
    load_steps::listReaders().nodes = numberList;
    load_steps::listReaders().elements = elementList;
    load_steps::listReaders().pressureElements = pressureList;
  }
  void TearDown() override {
    load_steps::listReaders() = load_steps::defaultListReaders();
    LoadStepTest::TearDown();
  }

  // Nodes 1..dofs.size() with the given unknown counts.
  void mesh(const std::vector<int32_t>& dofs) {
    const int32_t n = int32_t(dofs.size());
    int32_t sys = 0;
    for (int32_t d : dofs) sys += d;
    vars::intVar("GLSTEUR:NAKKN").set(n);
    vars::intVar("GLSTEUR:NSYSFR").set(sys);
    IDAFL(0, ifld::NodeI5, n, 1);
    IDAFL(0, ifld::NodeDofStart, n + 1, 1);
    IDAFL(0, ifld::NodeNumMapA, n, 1);
    IDAFL(0, ifld::NodeNumMapB, n, 1);
    IDAFL(0, ifld::NodeI107, n, 1);
    IDAFL(0, ifld::DofI18, sys, 1);
    RDAFL(0, rfld::DofR43, sys, 1);
    RDAFL(0, rfld::NodeCoords, n, 3);
    int32_t start = 0;
    for (int32_t i = 1; i <= n; ++i) {
      intField(ifld::NodeI5)(i) = dofs[size_t(i - 1)];
      intField(ifld::NodeDofStart)(i) = start;
      start += dofs[size_t(i - 1)];
      intField(ifld::NodeNumMapA)(i) = i;
      intField(ifld::NodeNumMapB)(i) = i;
      intField(ifld::NodeI107)(i) = 100 + i;
      realField(rfld::NodeCoords)(i, 1) = double(i);
    }
    intField(ifld::NodeDofStart)(n + 1) = start;
    for (int32_t k = 1; k <= sys; ++k) {
      intField(ifld::DofI18)(k) = 1;
      realField(rfld::DofR43)(k) = 0.0;
    }
  }
  static int32_t dof(int32_t node, int32_t i) { return intField(ifld::NodeDofStart)(node) + i; }
  static int32_t kind(int32_t node, int32_t i) { return intField(ifld::DofI18)(dof(node, i)); }
  static double value(int32_t node, int32_t i) { return realField(rfld::DofR43)(dof(node, i)); }
  static void prescribe(int32_t node, int32_t i, double v) {
    intField(ifld::DofI18)(dof(node, i)) = 0;
    realField(rfld::DofR43)(dof(node, i)) = v;
  }

  static void numbers(int32_t* list, int32_t nmax, int32_t& count) {
    LININT("A78   ");
    std::string t(cardState().text());
    count = 0;
    size_t i = 0;
    while (i < t.size()) {
      while (i < t.size() && t[i] == ' ') ++i;
      size_t j = i;
      while (j < t.size() && t[j] != ' ') ++j;
      if (j > i && count < nmax) list[count++] = std::stoi(t.substr(i, j - i));
      i = j;
    }
  }
  static void numberList(int32_t* list, int32_t nmax, int32_t& count, int32_t) { numbers(list, nmax, count); }
  static void elementList(int32_t* list, int32_t nmax, int32_t& count, int32_t) { numbers(list, nmax, count); }
  static void pressureList(int32_t* list, int32_t nmax, int32_t& count) { numbers(list, nmax, count); }
};

}  // namespace kovran::test
