// Output files of a run at its start and their compression at the end.
//   ALTDEL  deletes the old outputs of an output name (38 extensions, plain, .Z, .gz)
//   AUSINI  at start: old outputs deleted, result directory emptied or created,
//           message file (unit 7) and progress file (unit 19) opened, material
//           directory tested
//   LOESCH  the maintenance options -del ("ALL") and -rem ("TMP")
//   KOMPRI  compression (levels 1..3) or decompression (-1..-3) of the outputs
//   STDOPN  opens the standard units of the run
// File operations go through the operating-system services; a file that cannot be
// deleted or created stays as it is and the run goes on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kovran {

// Deletes old outputs of NAME by MODE (0 all 38, 1 all but ".pro", 2 or more the ten
// work files; such a mode is written back as 28). COUNT := number of deleted files.
// KEEPRESTART leaves the restart files (".t30" to ".t39", ".t71" to ".t73" and their
// compressed forms): they are the input of a run whose restart name is its output name.
void ALTDEL(std::string_view name, int32_t& count, int32_t& mode, bool keepRestart = false);

// At start; MATDIR may become "./". RESTART is the restart name (blank: none). A run
// under its own restart name keeps its restart points and the files of its result
// directory.
void AUSINI(int32_t msgUnit, std::string_view machine, std::string_view outName,
            std::string& matDir, std::string_view restartName = std::string_view());

// KIND "ALL" (-del) or "TMP" (-rem); messages on standard output.
void LOESCH(std::string_view name, std::string_view kind);

// Compresses (LEVEL 1..3, above 3 acts as 3) or uncompresses (-1..-3, below -3 acts
// as -3) the outputs of NAME; messages on UNIT (6 = standard output). At level 3 a
// UNIT other than 6 is closed before the message file is compressed.
void KOMPRI(std::string_view name, int32_t level, int32_t unit);

// Whether a run continues from the restart points of its own output name.
bool restartsUnderOwnName(std::string_view outName, std::string_view restartName);

// Opens the standard units IKEIN, IKAUS, IKLOG, IKDBG, IKRES, IKKNOG, IKELEG, IKSRTN,
// sets LENREC from the record length of IKSRTN, then IKSTAB and IKRETT. With
// DEFERUSERPOINT the user point IKSRTN, which is then the restart input, is left
// closed: the restart read opens it once the point is read.
void STDOPN(bool deferUserPoint = false);

// The progress-file header line.
extern const char* const kProgressHeader;

}  // namespace kovran
