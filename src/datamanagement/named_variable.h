// Typed handles on named variables of the variable store.
//
// A handle holds the word of the variable's value in DmsArea (entry word + 2) and reads
// and writes the value there, in place: a reloaded data-base image is seen at once, and
// nothing keeps a copy. Handles of the start-up variables are compile-time constants
// (datamanagement/variable_tables.h: vars::intVar("MXRECL"), vars::realVar("MACHZAHL:PI")...);
// byEntry() makes one from a VMIDIR result.
//
//   IntVar   INTEGER*4           get / set / = / += / -= / ++ / --
//   LogVar   LOGICAL, 0 or 1     get tests the lowest bit; set writes 0 or 1
//   RealVar  REAL*8 over two words
//   CharVar  CHARACTER*8, blank padded
//
// Handles are safe to read from parallel regions; writers follow the usual rule that
// only one thread writes a named variable.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "datamanagement/dms_area.h"

namespace kovran {

class NamedVar {
 public:
  constexpr NamedVar() = default;
  constexpr explicit NamedVar(int64_t valueWord) : w_(valueWord) {}
  // Word of the value (entry word + 2) and of the entry.
  constexpr int64_t valueWord() const { return w_; }
  constexpr int64_t entryWord() const { return w_ - 2; }
  constexpr bool valid() const { return w_ > 0; }

 protected:
  int64_t w_ = 0;
};

class IntVar : public NamedVar {
 public:
  using NamedVar::NamedVar;
  static IntVar byEntry(int64_t entry) { return IntVar(entry + 2); }
  word_t get() const { return Dms::word(w_); }
  void set(word_t v) const { Dms::word(w_) = v; }
  // The value's word itself, for routines that take an integer by reference.
  word_t& ref() const { return Dms::word(w_); }
  operator word_t() const { return get(); }
  const IntVar& operator=(word_t v) const { set(v); return *this; }
  const IntVar& operator+=(word_t v) const { ref() += v; return *this; }
  const IntVar& operator-=(word_t v) const { ref() -= v; return *this; }
  const IntVar& operator++() const { ++ref(); return *this; }
  const IntVar& operator--() const { --ref(); return *this; }
  IntVar& operator=(const IntVar&) = delete;  // assignment writes values, not handles
  constexpr IntVar() = default;
  constexpr IntVar(const IntVar&) = default;
};

class LogVar : public NamedVar {
 public:
  using NamedVar::NamedVar;
  static LogVar byEntry(int64_t entry) { return LogVar(entry + 2); }
  bool get() const { return (Dms::word(w_) & 1) != 0; }
  void set(bool v) const { Dms::word(w_) = v ? 1 : 0; }
  // The stored word; a logical read from a file may hold any word, only bit 0 counts.
  word_t raw() const { return Dms::word(w_); }
  operator bool() const { return get(); }
  const LogVar& operator=(bool v) const { set(v); return *this; }
  LogVar& operator=(const LogVar&) = delete;
  constexpr LogVar() = default;
  constexpr LogVar(const LogVar&) = default;
};

class RealVar : public NamedVar {
 public:
  using NamedVar::NamedVar;
  static RealVar byEntry(int64_t entry) { return RealVar(entry + 2); }
  double get() const { return Dms::real(w_); }
  void set(double v) const { Dms::setReal(w_, v); }
  operator double() const { return get(); }
  const RealVar& operator=(double v) const { set(v); return *this; }
  const RealVar& operator+=(double v) const { set(get() + v); return *this; }
  const RealVar& operator-=(double v) const { set(get() - v); return *this; }
  RealVar& operator=(const RealVar&) = delete;
  constexpr RealVar() = default;
  constexpr RealVar(const RealVar&) = default;
};

class CharVar : public NamedVar {
 public:
  using NamedVar::NamedVar;
  static CharVar byEntry(int64_t entry) { return CharVar(entry + 2); }
  std::string get() const { return Dms::chars(w_, 8); }  // 8 characters
  std::string trimmed() const { return Name8(get()).trimmed(); }
  // First 8 characters of v, blank padded.
  void set(std::string_view v) const { Dms::setChars(w_, 8, v.substr(0, v.size() < 8 ? v.size() : 8)); }
  const CharVar& operator=(std::string_view v) const { set(v); return *this; }
  CharVar& operator=(const CharVar&) = delete;
  constexpr CharVar() = default;
  constexpr CharVar(const CharVar&) = default;
};

}  // namespace kovran
