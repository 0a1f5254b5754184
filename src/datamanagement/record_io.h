// Record-oriented file I/O on numbered units 1..99.
// Formatted units hold text lines; unformatted sequential units hold records framed
// by a 4-byte little-endian byte count before and after (records longer than
// 2,147,483,639 bytes are split into sub-records whose counts carry a minus sign:
// leading count negative = another sub-record follows, trailing count negative =
// one precedes). A unit opened with `checked` holds records whose last 4 bytes are
// the CRC-32 of the rest, low byte first: written by every record write, cut off and
// checked by every read that takes the whole record (kChecksum when it differs); a
// read that takes only the start of a record does not check it. Every open unit is flushed on every way out of the process
// (flushAll, called by the stop routine and registered with std::atexit).
// Units 5 and 6 are connected to standard input and output until opened otherwise;
// closing them does nothing.
// Every call takes one lock, so a stop from a worker thread can flush safely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kovran::rio {

enum class Status { Old, New, Unknown, Scratch, Replace };
enum class Form { Formatted, Unformatted };
enum class Access { Sequential, Direct };
enum class Action { ReadWrite, Read, Write, Append };

struct OpenSpec {
  int unit = 0;
  std::string file;  // ignored for Scratch; trailing blanks are cut
  Status status = Status::Unknown;
  Form form = Form::Formatted;
  Access access = Access::Sequential;
  Action action = Action::ReadWrite;
  // Direct access: record length in bytes (the platform's unit for unformatted
  // direct files). Sequential: informational only.
  int32_t recl = 0;
  // Unformatted sequential only: every record carries its CRC-32 (restart points).
  bool checked = false;
};

constexpr int kMinUnit = 1, kMaxUnit = 99;

// The record length in words reported for every unformatted unit (data-base image).
constexpr int32_t kImageRecordWords = 32768;

// Error codes (besides errno values from the system, which are all > 0 as well).
enum Error : int {
  kOk = 0,
  kBadUnit = 1001,      // unit outside 1..99
  kNotOpen = 1002,      // unit not connected
  kNoFile = 1003,       // status OLD and the file does not exist
  kFileExists = 1004,   // status NEW and the file exists
  kWrongForm = 1005,    // formatted call on an unformatted unit or vice versa
  kWrongAccess = 1006,  // sequential call on a direct unit or vice versa
  kCorrupt = 1007,      // record framing broken or record cut short
  kReadOnly = 1008,     // write on a unit opened for reading
  kInUse = 1009,        // file already connected to another unit
  kBadRecord = 1010,    // direct record number < 1 or data longer than the record
  kLineTooLong = 1011,  // formatted line longer than the read's bound
  kChecksum = 1012,     // a checked record whose CRC-32 differs (or too short for one)
};

// Bound of one formatted line read (far above the longest line any reader takes).
constexpr size_t kMaxLineLength = 65536;

// 0 on success, otherwise an error code (non-zero iostat); errno-like text in lastError().
int open(const OpenSpec& spec);
int close(int unit, bool keep = true);
bool isOpen(int unit);
std::string fileName(int unit);  // empty when not open
const std::string& lastError();  // of the calling thread's last failed call
const std::string& lastReason();  // the same without the operation: the system's reason
int lastCode();  // error code of the calling thread's last failed call (0 before any)
bool isChecked(int unit);  // records of the unit carry their CRC-32

// Formatted units.
int writeLine(int unit, std::string_view line);  // one line, newline appended
// Reads one line without its newline (a CR before it is dropped); false at end of
// file or error (eof() tells). A line longer than maxLength is an error
// (kLineTooLong, lineTooLong() tells): line then holds its first maxLength
// characters and the unit stays behind them, so an endless line ends the read.
bool readLine(int unit, std::string& line, size_t maxLength = kMaxLineLength);
bool lineTooLong(int unit);  // the last read of the unit met a line beyond its bound
bool eof(int unit);  // the last read of the unit met the end of the file

// Unformatted sequential records.
int writeRecord(int unit, const void* data, size_t bytes);
// Several pieces written as one record.
int writeRecordParts(int unit, const void* const* parts, const size_t* sizes, size_t n);
// Reads the next record into buf (at most cap bytes; the rest of a longer record is
// skipped). got := the record's full length (without the CRC of a checked unit).
// Returns 0, -1 at end of file, >0 error. After an error the unit stays where the
// record began.
int readRecord(int unit, void* buf, size_t cap, size_t& got);
// The same, but the sum of a checked record is judged even when only its start is kept.
int readRecordVerified(int unit, void* buf, size_t cap, size_t& got);
// Switches the CRC-32 of an open unformatted sequential unit's records on or off (a
// look at a file written without them).
void setChecked(int unit, bool checked);

// Unformatted direct access: record rec (1-based) of the unit's record length.
// A shorter write is padded with zero bytes. readDirect returns -1 for a record
// beyond the end of the file.
int writeDirect(int unit, int64_t rec, const void* data, size_t bytes);
int readDirect(int unit, int64_t rec, void* buf, size_t bytes);

// Bytes between the unit's position and the end of its file; -1 when the unit is not
// open on a regular file.
int64_t bytesLeft(int unit);

int backspace(int unit);  // one record (or line) back; after end of file: before it
int rewind(int unit);
// A unit whose write failed once fails every later flush and its close as well (the
// data may be lost); writeError tells the system's reason ("" while none failed).
int flush(int unit);
std::string writeError(int unit);
void flushAll();

// Keeps `bytes` allocated beyond the unit's end (its size unchanged), topped up at every
// flush once half of it is used and given back at the close: the last lines of a run
// still reach the file when the disk fills up meanwhile. Where the file system cannot
// allocate so, nothing is kept and nothing fails.
int reserveTail(int unit, size_t bytes);
void closeAll();

// Inquiry by file name.
bool exists(const std::string& name);

// Creates NAME afresh and returns its descriptor, open for reading and writing (-1 and
// errno on failure): a file or link of that name is removed first and the create is
// exclusive, so a link planted there, before or meanwhile, is never followed. A device
// or other special file is opened as it is.
int createFresh(const std::string& name, unsigned perms = 0666);
enum class Answer { Yes, No, Unknown };
// Whether a file allows sequential access / formatted transfer: Yes or No for a
// file connected to a unit, Unknown for one that is not (the platform cannot tell).
Answer allowsSequential(const std::string& name);
Answer allowsFormatted(const std::string& name);
// Record length in words that the layer reports for a unit (0 when not open):
// kImageRecordWords for every unformatted unit; for a formatted unit the length
// given at open, else kImageRecordWords as well.
int32_t recordLength(int unit);

// Tests only: the largest sub-record (default 2,147,483,639 bytes).
void setMaxSubrecord(size_t bytes);
// Tests only: createFresh opens TARGET (a device such as /dev/full) for a name ending in
// SUFFIX; an empty suffix ends it.
void setCreateRedirect(const std::string& suffix, const std::string& target);

}  // namespace kovran::rio
