// Operating-system services on the caller's fixed-length, blank-padded texts.
//   CTIMET  local date and time, 24 characters of the ctime form and a NUL (needs 25)
//   DATTXT  "Wed,Dec 16 2026" (15 characters, rest blank)      TIMTXT  "hh:mm:ss"
//   UHRMIN  local time of day in minutes
//   ELAPST  first character "0": start mark; else the wall time since the mark as
//           "%11d:%2d:%2d" with leading zeros (17 characters and a NUL)
//   MKDIRF, UNLNKF  create a directory (0755) / delete a file; failures are ignored
//   ACCESF  "%" at the mark when the file can be read
//   DELDIR  delete the files of a directory ("%" mark), also the directory ("$" mark);
//           the mark flips ("$" <-> "%") when the directory held files
//   SETENF  "NAME:VALUE$" sets an environment variable     MATPFD  material directory
//   CPYFIL  byte copy of FROM to TO
//   GZFILE  compress a file (x.asc -> x.agz, x.bin -> x.bgz, x.tar -> x.tgz, x -> x.gz)
//           or uncompress one whose name ends in "gz"; GZDIR does it for a directory
// A name ends at its "$" mark ("%" where a service allows it); the mark is replaced by a
// NUL in the caller's text, and a result is reported by writing "%" or "$" back there.
// A name without a mark ends at a NUL or at the end of the text. Messages go to
// standard error. The file compressor keeps the source until a complete, checked
// target exists and deletes a partial target; it never ends the process.
#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>

namespace kovran {

void CTIMET(std::span<char> str);
void DATTXT(std::span<char> str);
void TIMTXT(std::span<char> str);
void UHRMIN(double& minutes);
void ELAPST(std::span<char> buf);
void MKDIRF(std::span<char> path);
void UNLNKF(std::span<char> path);
void ACCESF(std::span<char> path);
void DELDIR(std::span<char> path);
void SETENF(std::span<char> str);
void MATPFD(std::span<char> dir);
// Returns true when the whole file was copied (the copy is deleted after a write error).
bool CPYFIL(std::span<char> from, std::span<char> to);
void GZFILE(std::span<char> path);
void GZDIR(std::span<char> path);

// One file: mode > 0 compresses, mode < 0 uncompresses. Result: 0 converted, 1 nothing
// to do (name ignored, wrong suffix), -1 refused or failed with a message (the source
// is kept, a partial target deleted), 2 uncompressed but the file had other bytes
// behind its members (both files kept).
int GZCONV(int32_t mode, std::string_view name);

// Name of the target of GZCONV, empty when the name is not converted in that direction.
std::string gzTargetName(int32_t mode, std::string_view name);

// The same services on plain names (no marks), for C++ callers.
std::string ctimeText();                          // 24 characters
bool fileReadable(const std::string& name);       // ACCESF
int deleteDirectoryFiles(const std::string& dir, bool removeDir);  // DELDIR: files deleted
bool copyFile(const std::string& from, const std::string& to);     // CPYFIL
void gzipFileByName(const std::string& name);       // GZFILE
void gzipDirectory(const std::string& dir, int32_t mode);  // GZDIR: 1 compress, -1 uncompress, 0 both
bool makeDirectory(const std::string& dir);      // MKDIRF
bool deleteFile(const std::string& name);        // UNLNKF

// Files that the deletion and compression services failed to delete or convert since
// the count (RunState) was last cleared (the utility modes end with the error-stop
// status when any did).
int32_t fileServiceFailures();

// The clock of the date, time and elapsed-time services (tests freeze it).
using WallClock = std::time_t (*)();
WallClock setWallClock(WallClock clock);

}  // namespace kovran
