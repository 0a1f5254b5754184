// Test support: reading a whole run's outputs.
//   resultBytes       the bytes of a result file (".bin", ".asc", or ".bgz", ".agz" uncompressed)
//   displacements     the nodal displacements of its section "DISPLACEMENTS": the name of
//                     the geometry file (a length word and its text), its node count, then
//                     x, y, z of every node
//   scalarSection     the values of the section NAME of a result file's bytes (the count
//                     words before its padded text record, the reals after it)
//   incrementFile     "t.erg/inkNNNN" + EXT, the result file of increment INC of job t
//   listingValues     the reals from column 46 of the listing line beginning with HEAD: the
//                     first one after FROM, or with FROM npos the last one
//   toolLoads         per tool-sum block of TOOL in the listing, the x and z of its
//                     " LAST" line
//   currentPositions  NodeCoords + DofR36 of every node of the data base in this process
//                     (after pointText has loaded a point)
//   runJob            runs job t of DIR on THREADS threads, reads its listing and message
//                     file and loads its restart point t.t30 into this process (a failure
//                     to load is reported; LOADED tells)
//   residuals         the residual forces of the listing's iteration reports, in order
//   convergenceRates  log(r[k+1]/r[k]) / log(r[k]/r[k-1]) while r[k+1] > 1e-10 r[0]
//   incrementRatios   per increment of the listing, the ratios of its iteration reports
//                     (" QUOTIENT"), in order
//   expectQuadratic   each increment of RATIOS within MAXITERATIONS iterations, and from a
//                     ratio below FROM on each next one (above 1e-13) at least its POWER
//                     (WHAT names the case in a failure)
//   incrementResults  the decompressed increment files ("ink...") of a result directory,
//                     by name
//   expectSameAsFirst the decompressed increment files of ERG kept in FIRST by the first
//                     call (FIRST empty), compared with them by every later one (the
//                     runs of one job at other thread counts)
//   progressLines     the banners, iteration reports and sums of every increment of a
//                     listing, from the first increment start on
//   fromIncrement     the listing from the start of increment FROM on (empty without it)
// Failures are reported to GoogleTest (an empty result).
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/run_binary.h"

namespace kovran::test {

std::string resultBytes(const std::filesystem::path& p);
std::vector<std::array<double, 3>> displacements(const std::filesystem::path& p);
std::vector<double> scalarSection(const std::string& bytes, const std::string& name);
// A section of several values per element whose first name is FIRST (its names follow one
// another before the values): the values element by element, each element's K values in
// the order of the names; K into COMPONENTS.
std::vector<double> componentSection(const std::string& bytes, const std::string& first, int32_t& components);
std::string incrementFile(int inc, const char* ext = ".bin");
std::vector<double> listingValues(const std::string& out, const std::string& head, size_t from = std::string::npos);
std::vector<std::array<double, 2>> toolLoads(const std::string& out, const std::string& tool);
std::vector<std::array<double, 3>> currentPositions();
struct JobRun {
  int status = -1;
  std::string out, inf;
  bool loaded = false;
};
JobRun runJob(const TempDir& dir, int threads);
std::vector<double> residuals(const std::string& out);
std::vector<double> convergenceRates(const std::vector<double>& r);
std::vector<std::vector<double>> incrementRatios(const std::string& out);
void expectQuadratic(const std::vector<std::vector<double>>& ratios, size_t maxIterations, double from,
                     const std::string& what = "", double power = 1.7);
std::vector<std::pair<std::string, std::string>> incrementResults(const std::filesystem::path& erg);
void expectSameAsFirst(const std::filesystem::path& erg, std::vector<std::string>& first);
std::vector<std::string> progressLines(const std::string& out);
std::string fromIncrement(const std::string& out, int from);

}  // namespace kovran::test
