// Test support: a restart point file as its records, to damage or craft one. Records
// are single-frame (the program writes no record beyond 2 GB); each record's body
// keeps its CRC-32 trailer as the file holds it.
//   PointFile::read / bytes    the records of a file and back
//   reseal                     every trailer made the sum of its record again
//   withoutSums                the records as a program of image revision 4.0 wrote them
//   integerVariables / setWord the named integer variables of the first point's data
//                              base, by their entry in the variable directory
//   realVariables / setReal    the same of its real (8-byte) variables
//   restartJob                 a new-start job of two or more blocks as the restart from
//                              the point at the end of its first block
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovran::test {

struct PointFile {
  std::vector<std::string> records;  // bodies, trailers included
  std::string tail;                  // bytes after the last whole record (a cut file)

  // False when the bytes are not a sequence of framed records.
  static std::optional<PointFile> parse(const std::string& bytes);
  static std::optional<PointFile> read(const std::string& path);
  std::string bytes() const;
  bool write(const std::string& path) const;

  void reseal();       // every record's last 4 bytes := the CRC-32 of the others
  void withoutSums();  // trailers dropped, the image title named revision 4.0

  struct Variable {
    std::string name;  // "BLOCK:NAME"
    int64_t word;      // value word in DmsArea
  };
  // The integer variables of the point's data base (the first point of the file).
  std::vector<Variable> integerVariables() const;
  // Its real variables (8 bytes over the value word and the next).
  std::vector<Variable> realVariables() const;
  // The value of DmsArea word WORD in the first point's directory range, resealed.
  bool setWord(int64_t word, int32_t value);
  std::optional<int32_t> word(int64_t word) const;
  // The real over words WORD and WORD + 1, resealed.
  bool setReal(int64_t word, double value);

 private:
  // The variables of entry type TYPE (and SUBTYPE for a scalar).
  std::vector<Variable> variables(int32_t type, int32_t subtype) const;
  // DmsArea word WORD set to VALUE, not resealed.
  bool putWord(int64_t word, int32_t value);
  // Record and byte of DmsArea word WORD in the directory range of the first point.
  bool locate(int64_t word, size_t& record, size_t& offset) const;
};

// The new-start job NEWSTART (each block opened by NUMBER OF INCREMENTS) as RESTART /
// USER, INCREMENT without its first block, the next block cut to one increment.
std::string restartJob(std::string_view newStart, int32_t increment);

}  // namespace kovran::test
