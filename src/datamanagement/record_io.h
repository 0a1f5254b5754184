// Record-oriented file I/O on numbered units 1..99.
// Formatted units hold text lines; unformatted sequential units hold records framed
// by a 4-byte little-endian byte count before and after. Every open unit is flushed
// on every way out of the process (flushAll, called by the stop routine).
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
  std::string file;  // ignored for Scratch
  Status status = Status::Unknown;
  Form form = Form::Formatted;
  Access access = Access::Sequential;
  Action action = Action::ReadWrite;
  int32_t recl = 0;  // record length in words for Direct access (informational otherwise)
};

constexpr int kMinUnit = 1, kMaxUnit = 99;

// 0 on success, otherwise an error code (non-zero iostat); errno-like text in lastError().
int open(const OpenSpec& spec);
int close(int unit, bool keep = true);
bool isOpen(int unit);
std::string fileName(int unit);  // empty when not open
const std::string& lastError();

// Formatted units.
int writeLine(int unit, std::string_view line);  // one line, newline appended
// Reads one line without its newline; false at end of file or error (eof() tells).
bool readLine(int unit, std::string& line);
bool eof(int unit);

// Unformatted sequential records.
int writeRecord(int unit, const void* data, size_t bytes);
// Several pieces written as one record.
int writeRecordParts(int unit, const void* const* parts, const size_t* sizes, size_t n);
// Reads the next record into buf (at most cap bytes; the rest of a longer record is
// skipped). got := the record's full length. Returns 0, -1 at end of file, >0 error.
int readRecord(int unit, void* buf, size_t cap, size_t& got);

int backspace(int unit);  // one record (or line) back
int rewind(int unit);
int flush(int unit);
void flushAll();
void closeAll();

// Inquiry by file name.
bool exists(const std::string& name);
// Record length in words that the layer reports for a unit (0 when not open).
int32_t recordLength(int unit);

}  // namespace kovran::rio
