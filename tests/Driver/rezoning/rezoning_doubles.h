// Test support of the rezoning call: a service table whose every entry is a double that
// records its call by name (with its argument where it has one); the criteria mark
// nothing, the remeshing leaves the mesh (RESULT -1). Tests replace the entries they need.
// expectRefinementListing: the listing lines of the refinement both strips show.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Driver/rezoning/rezoning_services.h"

namespace kovran::test {

struct ServiceCalls {
  std::vector<std::string> calls;
  void note(std::string n) { calls.push_back(std::move(n)); }
  int64_t count(const std::string& n) const { return std::count(calls.begin(), calls.end(), n); }
  rez::RezoningServices recording() {
    rez::RezoningServices s;
    auto note = [this](std::string n) { this->note(std::move(n)); };
    auto with = [](const char* n, int32_t m) { return std::string(n) + " " + std::to_string(m); };
    s.criterion = [note](int32_t, int32_t, const double*, const double*) { note("criterion"); return 0; };
    s.coarsenCriterion = [note](int32_t, double) { note("criterion 7"); return 0; };
    s.turnPairs = [note] { note("turn"); return 0; };
    s.restoreLookAhead = [](std::span<int32_t>, std::span<int32_t>) { return false; };
    s.refine = [note](int32_t, int32_t& result, bool&) { note("REZREF"), result = -1; };
    s.coarsen = [note](int32_t, int32_t& result, bool&) { note("REZDER"), result = -1; };
    s.buildMesh = [note](bool p) { note(p ? "REZVOL refine" : "REZVOL coarsen"); };
    s.transfer = [note](bool p) { note(p ? "REZINT refine" : "REZINT coarsen"); };
    s.updateContact = [note](bool) { note("AKTKON"); };
    s.keust2 = [note](bool k) { note(k ? "KEUST2 true" : "KEUST2 false"); };
    s.keust1 = [note] { note("KEUST1"); };
    s.vsorel1 = [note] { note("VSOREL1"); };
    s.rsorel1 = [note] { note("RSOREL1"); };
    s.iniel = [note] { note("INIEL"); };
    s.nukge2 = [note] { note("NUKGE2"); };
    s.nachla = [note] { note("NACHLA"); };
    s.rddump = [note] { note("RDDUMP"); };
    s.dimanp = [note] { note("DIMANP"); };
    s.solmem = [note] { note("SOLMEM 2"); };
    s.elvadd = [note] { note("ELVADD"); };
    s.strainRates = [note] { note("PHAKTN"); };
    s.dmpbak = [note, with](int32_t m) { note(with("DMPBAK", m)); };
    s.wrpost = [note, with](int32_t m) { note(with("WRPOST", m)); };
    s.aktabr = [note, with](int32_t m) { note(with("AKTABR", m)); };
    s.vecmem = [note, with](int32_t k) { note(with("VECMEM", k)); };
    s.freeVector = [note, with](int32_t n) { note(with("VDAFL", n)); };
    s.restin = [note, with](int32_t m) { note(with("RESTIN", m)); };
    s.vekblr = [note](bool, int32_t) { note("VEKBLR"); };
    return s;
  }
};

// The listing of a call in increment 10 of block 2 that splits 12 of 180 elements into
// 204 and whose coarsening pass marks nothing.
inline void expectRefinementListing(const std::string& out) {
  auto has = [&](const std::string& line) { return out.find(line + "\n") != std::string::npos; };
  EXPECT_TRUE(has(" REZONINGSCHRITT :     1 (IM     2-TEN INKREMENTBLOCK)")) << out;
  EXPECT_TRUE(has(" -----------------"));
  EXPECT_TRUE(has(" EIN NETZVERGROEBERUNGSSCHRITT IST NICHT NOETIG."));
  EXPECT_TRUE(has(" AKTUELLE ANZAHL GETEILTER ELEMENTE IM INKREMENT      10 :            12"));
  EXPECT_TRUE(has(" AKTUELLE ANZAHL AUFGELOESTER KNOTEN IM INKREMENT     10 :             0"));
  EXPECT_TRUE(has(" ELEMENTANZAHL VOR / NACH DER NETZANPASSUNG           10 :      180/     204 ( 1.13)"));
  EXPECT_TRUE(has(" PROZENTUALE BELEGUNG DER GLOBALEN DATENFELDER : "));
}

}  // namespace kovran::test
