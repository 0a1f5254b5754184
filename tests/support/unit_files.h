// Test support: units on files in a temporary directory.
#pragma once

#include <string>

#include "datamanagement/record_io.h"
#include "support/run_binary.h"

namespace kovran::test {

// A unit opened on a fresh file of its own; text() flushes the unit and reads the file.
class UnitFile {
 public:
  UnitFile(int unit, const std::string& dirName, const std::string& file);
  ~UnitFile();
  UnitFile(const UnitFile&) = delete;
  UnitFile& operator=(const UnitFile&) = delete;
  std::string text() const;
  const TempDir& dir() const { return dir_; }

 private:
  int unit_;
  std::string file_;
  TempDir dir_;
};

// The message file, unit 7.
class MessageFile : public UnitFile {
 public:
  explicit MessageFile(const std::string& dirName = "msg") : UnitFile(7, dirName, "msg.inf") {}
};

// Writes TEXT to DIR/FILE and opens it read-only as a formatted sequential unit.
// Returns the record-I/O status (0 when open).
int openInputText(const TempDir& dir, int unit, const std::string& file, const std::string& text);

// Opens FILE as an unformatted sequential unit (a data-base image) with STATUS, CHECKED
// as a restart point's unit. Returns the record-I/O status (0 when open).
int openImageUnit(int unit, const std::string& file, rio::Status status, bool checked = false);

}  // namespace kovran::test
