// Typed views of the named arrays of DmsArea at their start-up positions
// (arrays::arrayAt). Indices are 1-based, first index fastest; every access is
// bounds-checked against the array's dimensions and ends through the area's range
// report when outside. Values stay at their words: a view holds no copy.
//   IntArray   integer and logical arrays ('I', 'L')
//   RealArray  8-byte reals ('R'), two words per value
//   TextArray  character arrays ('C'): column j is one text of rows() characters
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "datamanagement/array_tables.h"
#include "datamanagement/dms_area.h"

namespace kovran::arrays {

class ArrayViewBase {
 public:
  constexpr explicit ArrayViewBase(const ArrayPos& p) : p_(p) {}
  int64_t rows() const { return p_.rows; }
  int64_t cols() const { return p_.cols; }
  int64_t size() const { return p_.rows * p_.cols; }

 protected:
  // Linear 0-based index of (i) or (i, j), checked.
  int64_t at(int64_t i) const {
    if (i < 1 || i > size()) Dms::outOfRange(p_.first, i);
    return i - 1;
  }
  int64_t at(int64_t i, int64_t j) const {
    if (i < 1 || i > p_.rows || j < 1 || j > p_.cols) Dms::outOfRange(p_.first, i);
    return (j - 1) * p_.rows + (i - 1);
  }
  ArrayPos p_;
};

class IntArray : public ArrayViewBase {
 public:
  constexpr explicit IntArray(const ArrayPos& p) : ArrayViewBase(p) {}
  word_t& operator()(int64_t i) const { return Dms::word(p_.first + at(i)); }
  word_t& operator()(int64_t i, int64_t j) const { return Dms::word(p_.first + at(i, j)); }
  void fill(word_t v) const {
    for (int64_t k = 0; k < size(); ++k) Dms::word(p_.first + k) = v;
  }
};

class RealArray : public ArrayViewBase {
 public:
  constexpr explicit RealArray(const ArrayPos& p) : ArrayViewBase(p) {}
  double get(int64_t i) const { return Dms::real(p_.first + 2 * at(i)); }
  double get(int64_t i, int64_t j) const { return Dms::real(p_.first + 2 * at(i, j)); }
  void set(int64_t i, double v) const { Dms::setReal(p_.first + 2 * at(i), v); }
  void set(int64_t i, int64_t j, double v) const { Dms::setReal(p_.first + 2 * at(i, j), v); }
  // All values in storage order, for kernels that read the array whole.
  std::span<const double> values() const {
    if (size() == 0) return {};
    Dms::word(p_.first + 2 * size() - 1);  // the last word is inside the area
    return {reinterpret_cast<const double*>(&Dms::word(p_.first)), size_t(size())};
  }
};

class TextArray : public ArrayViewBase {
 public:
  constexpr explicit TextArray(const ArrayPos& p) : ArrayViewBase(p) {}
  // Column j as stored (rows() characters).
  std::string get(int64_t j = 1) const { return Dms::chars(word(j), p_.rows); }
  // Column j := s, blank-padded or cut to rows() characters.
  void set(int64_t j, std::string_view s) const { Dms::setChars(word(j), p_.rows, s); }

 private:
  int64_t word(int64_t j) const {
    if (j < 1 || j > p_.cols) Dms::outOfRange(p_.first, j);
    return p_.first + (j - 1) * (p_.rows / 4);  // rows are a multiple of 4
  }
};

}  // namespace kovran::arrays
