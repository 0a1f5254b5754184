// What a rezoning call uses beyond its own steps, as one table handed to REZMOD: the
// criteria and the turning that come with the tool tests, the remeshing, and the
// services of the other subsystems. standardRezoningServices() calls the system's
// routines where they exist; an entry whose feature is not built stops through
// notInThisBuild. Tests pass a table of doubles.
//   criterion(CRIT, N, P, PRJ)   criteria 4, 5, 6, 8, 10 on the N listed elements
//   coarsenCriterion(N, ANGLE)   criterion 7 on the N listed mesh nodes
//   turnPairs(NMARK)             the turning of element pairs: elements turned
//   restoreLookAhead(...)        the look-ahead's saved marks, false when there are none
//   refine / coarsen             REZREF / REZDER (RESULT -1: nothing changed)
//   buildMesh / transfer / updateContact   REZVOL / REZINT / AKTKON
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace kovran::rez {

struct RezoningServices {
  std::function<int32_t(int32_t crit, int32_t n, const double p[3], const double prj[4])> criterion;
  std::function<int32_t(int32_t n, double angle)> coarsenCriterion;
  std::function<int32_t()> turnPairs;
  std::function<bool(std::span<int32_t> marks, std::span<int32_t> four)> restoreLookAhead;
  std::function<void(int32_t listLen, int32_t& result, bool& err)> refine, coarsen;
  std::function<void(bool pass)> buildMesh, transfer, updateContact;
  // Services of the equations, the element groups and the restart files.
  std::function<void(bool keepOrder)> keust2;
  std::function<void()> keust1, vsorel1, rsorel1, iniel, nukge2, nachla, rddump, dimanp, solmem, elvadd,
      strainRates;
  std::function<void(int32_t mode)> dmpbak, wrpost, aktabr, vecmem;
  std::function<void(int32_t n)> freeVector;
  std::function<void(int32_t mode)> restin;
  std::function<void(bool all, int32_t mode)> vekblr;
};

RezoningServices standardRezoningServices();

}  // namespace kovran::rez
