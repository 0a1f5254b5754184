// Result output at the end of an increment and the files of the post-processor.
//   AUSGAB  per-increment output sequence (timer IPOSTD, node listing KNOLST and element
//           listing when due, the sums with the history files, restart points,
//           iteration values, DofIncrDisp cleared, POSAUS(1); after the error
//           reaction gave up (WEITER false) no result file, a line in the listing and
//           the message file instead)
//   POSAUS  MODE -1: geometry of the deformable bodies goes with the next output;
//           0: rigid geometry with the next output; 1 regular output; 2 current-state
//           output now; 3 full output now (signal "OUTPUT"); then with DEFNOK at the
//           end of a block the mesh deck (WRTINM(2)), also with IKPFLG 0
//   WRPOST  the result file of an increment after the fact (1 full, 2 current state),
//           unless the schedule wrote it already
//   POSFAE  geometry decisions of one output from the run flags
//   POSOUT  one result output: header, deformable and rigid geometry, result file
//   POSNAM  names (DATASC / DATBIN, TOPASC / TOPBIN, TOPSTA / TOPSTB) and opens a file;
//           the name the stream opener left (an uncompressed fallback) is the one kept
//   POSHED  the result header file
//   POSSEC  the result sections after the head: the element state into OELGT (REAELG
//           out of core), the thickness section (DICKOK), the stress transformation
//           (LCAUOK or FLIEOK; a failure ends the sections), the element data (POSELE),
//           the vector sections (POSVKG or POSTRG)
//   REAELG  the element state records of the increment (unit 60 even, 61 odd) into OELGT
// The switches below live in the process, not in the data base: a return to a dump
// keeps them, a new run starts with the header and both geometries pending.
#pragma once

#include <cstdint>
#include <string>

#include "datamanagement/run_state.h"

namespace kovran {

// The switches of RunState (a new run starts with their start values).
ResultSwitches& resultSwitches();

// Geometry decisions of one output.
struct GeometryDue {
  bool rigid = false;
  bool deform = false;
  int32_t toolStateKind = 0;
};

void AUSGAB();
void POSAUS(int32_t mode);
void WRPOST(int32_t mode);
GeometryDue POSFAE(ResultSwitches& s);
void POSOUT(int32_t fullKind, int32_t currentKind, ResultSwitches& s, GeometryDue& due, int32_t ikpflg);
// Returns the file's name from its last directory on, for the listing.
std::string POSNAM(bool deformGeometry, bool rigidGeometry, int32_t fullKind, int32_t currentKind);
void POSHED();
void POSSEC();
void REAELG();

// Name of a numbered result file: PREFIX, the increment in at least four digits, the
// extension of MODE ("ink0007.bgz", "ink12345.bgz").
std::string resultFileName(const std::string& prefix, int32_t increment, int32_t mode);

// Whether POSAUS(-1) noted a new block that no output has carried yet.
bool newBlockNoted();

}  // namespace kovran
