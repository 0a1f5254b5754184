// Numbered data fields: one- or two-dimensional arrays in the typed pools, addressed by
// family and number instead of by name.
//   LDAFL, IDAFL, RDAFL, TDAFL  define, re-dimension (linear contents kept) or release
//                               (1 x 1) a logical, integer, real or temporary field
//   IDAFLU, RDAFLU              re-dimension keeping each value at its (row, column)
//   TDADEF / TDALOC             define / locate a scratch field (10 per type L, I, R)
//   ICPDIM, RCPDIM              copy a column-major matrix into one of another shape
//   DAFINI                      set-up at start-up (blocks, tables, solver counters)
//   LDAINI .. TDAINI            set-up (FLAG >= 0) or reset after a data-base load
//   DAFLOC                      locate a pool's blocks again after its growth
//   DAFSYN                      tables and pools around the data-base image
//   DAFFEH                      numbered report with German texts (most numbers stop)
//
// Field n of a family is member n of its pool block ("LGLOB", "IGLOB", "RGLOB",
// "TGLOB"; scratch fields: "DGLOB" in TGLOB), found by position below the block entry.
// Identifier, start, rows and columns stand in the DAFELD tables of DmsArea at fixed
// words (part of the data-base image). A definition moves every field behind it in its
// pool, so a start is read again after each definition: the views below do that on
// every use. Identifier (0..15): not 0 clears the words a field gains; odd keeps the
// contents through the reset after a data-base load.
//
// Errors: a number outside the family is report 1, an identifier above 15 or an
// unknown scratch type report 2 (both stop). While an error unwinds (TRCBCK true) a
// definition does nothing except a release. Serial code only: no locks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Dafeld/field_table.h"
#include "datamanagement/checked_build.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/typed_pools.h"

namespace kovran {

// DmsArea words of the first elements of the K, A, Z, S tables of a family.
struct FieldTableWords {
  int64_t k, a, z, s;
};
constexpr FieldTableWords kFieldTableWords[kFieldFamilies] = {
    {76421, 76525, 76629, 76733},  // IDATLK, IDATLA, IDATLZ, IDATLS
    {76837, 77061, 77285, 77509},  // IDATIK, IDATIA, IDATIZ, IDATIS
    {77733, 77937, 78141, 78345},  // IDATRK, IDATRA, IDATRZ, IDATRS
    {78549, 78573, 78597, 78621},  // IDATDK, IDATDA, IDATDZ, IDATDS
};

// Control record of a family (index 0..3 as FieldFamily) or of the scratch block (4).
struct DataFieldControl {
  int64_t ref = 0;    // pool word holding the block entry's ADDRESS
  int32_t count = 0;  // fields (scratch: per type)
};
constexpr int kScratchControl = 4;
DataFieldControl& fieldControl(int family);
// Pool entries of a block: its own entry, and the entry of member m (field m; scratch
// member m), ent::LENGTH words lower per member.
int64_t blockEntry(const DataFieldControl& c);
int64_t memberEntry(const DataFieldControl& c, int64_t m);

constexpr PoolKind poolOf(FieldFamily f) {
  return f == FieldFamily::Boolean   ? PoolKind::L
         : f == FieldFamily::Integer ? PoolKind::I
         : f == FieldFamily::Real    ? PoolKind::R
                                     : PoolKind::T;
}

// Table elements of field n (1..count; outside it is report 1 under "DAFELD").
word_t& fieldIdent(FieldFamily f, int32_t n);
word_t& fieldStart(FieldFamily f, int32_t n);
word_t& fieldRows(FieldFamily f, int32_t n);
word_t& fieldCols(FieldFamily f, int32_t n);

// Pool entry of field n: first word, and ADDRESS, ROWS, COLUMNS read from it.
struct FieldEntry {
  int64_t entry = 0;
  int64_t address = 0;
  word_t rows = 0, cols = 0;
};
FieldEntry fieldEntry(FieldFamily f, int32_t n);
// Entry name: n right-aligned in 4, a blank, "LOG", "INT" or "DBL".
std::string fieldEntryName(int32_t n, std::string_view type);

void LDAFL(int32_t kennu, int32_t numf, int32_t n1, int32_t n2);
void IDAFL(int32_t kennu, int32_t numf, int32_t n1, int32_t n2);
void RDAFL(int32_t kennu, int32_t numf, int32_t n1, int32_t n2);
void TDAFL(int32_t kennu, int32_t numf, int32_t n1, int32_t n2);
void IDAFLU(int32_t kennu, int32_t numf, int32_t n1, int32_t n2);
void RDAFLU(int32_t kennu, int32_t numf, int32_t n1, int32_t n2);

// TYPE "L", "I" or "R"; START := the field's start word in TGLOB.
void TDADEF(std::string_view type, int32_t n, int64_t& start, int32_t n1, int32_t n2);
void TDALOC(std::string_view type, int32_t n, int64_t& start, int32_t& n1, int32_t& n2);

void ICPDIM(const int32_t* a, int32_t n1a, int32_t n2a, int32_t* b, int32_t n1b, int32_t n2b);
void RCPDIM(const double* a, int32_t n1a, int32_t n2a, double* b, int32_t n1b, int32_t n2b);

void DAFINI();
// Every pool, released first where allocated, allocated with WORDS words and set up, then
// DAFINI: a fresh store of data fields on a data base made by start-up (tests, benchmarks).
void freshFieldStore(int64_t words);
void LDAINI(int32_t flag);
void IDAINI(int32_t flag);
void RDAINI(int32_t flag);
void TDAINI(int32_t flag);
void DAFLOC(int32_t code);
void DAFSYN(int32_t mode);
void DAFFEH(int32_t nr, std::string_view name, int64_t value);

// Test hook: the work copy of IDAFLU / RDAFLU cannot be obtained while set.
void setFieldWorkCopyFailure(bool fail);

// An index outside a field: the field (number and type), the index and the size in the
// message file, then the error stop.
[[noreturn]] void fieldOutOfRange(FieldFamily f, int32_t n, int64_t i, int64_t size);

// ---- typed views --------------------------------------------------------------------
// A numbered field as an array of T. Start, rows and columns are read from the tables
// and the pool base from the pools on every use, so a view stays valid across
// definitions, growth and reloads; a pointer or span taken from it does not.
template <class T>
class FieldView {
 public:
  FieldView(FieldFamily f, int32_t n) : fam_(f), num_(n) {}
  FieldFamily family() const { return fam_; }
  int32_t number() const { return num_; }
  int64_t start() const { return fieldStart(fam_, num_); }
  int32_t rows() const { return fieldRows(fam_, num_); }
  int32_t cols() const { return fieldCols(fam_, num_); }
  int64_t size() const { return int64_t(rows()) * cols(); }
  // All values, column-major.
  std::span<T> span() const { return {base(size()), size_t(size())}; }
  // Column j (1-based), contiguous.
  std::span<T> column(int32_t j) const {
    int64_t r = rows();
    if (j < 1 || j > cols()) outside(j);
    return span().subspan(size_t((j - 1) * r), size_t(r));
  }
  // Element i (1-based, linear) and element (i, j).
  T& operator()(int64_t i) const {
    if (i < 1 || i > size()) outside(i);
    return base(size())[i - 1];
  }
  T& operator()(int64_t i, int64_t j) const {
    int64_t r = rows();
    if (i < 1 || i > r || j < 1 || j > cols()) outside(i);
    return base(size())[(j - 1) * r + i - 1];
  }
  // Row i: cols() values a stride of rows() apart.
  class Row {
   public:
    Row(T* p, int64_t stride, int64_t n) : p_(p), stride_(stride), n_(n) {}
    int64_t size() const { return n_; }
    T& operator[](int64_t j) const {  // 0-based column
      checkIndex("FieldView row", j + 1, n_);
      return p_[j * stride_];
    }
   private:
    T* p_;
    int64_t stride_, n_;
  };
  Row row(int64_t i) const {
    int64_t r = rows();
    if (i < 1 || i > r) outside(i);
    return Row(base(size()) + (i - 1), r, cols());
  }

  // The field as it is now, for a loop that defines, grows and reloads nothing: start,
  // dimensions and base read once; every access still checked against them.
  class Pinned {
   public:
    Pinned(FieldFamily f, int32_t n, T* p, int64_t rows, int64_t cols)
        : p_(p), rows_(rows), cols_(cols), fam_(f), num_(n) {}
    int64_t rows() const { return rows_; }
    int64_t cols() const { return cols_; }
    int64_t size() const { return rows_ * cols_; }
    T& operator()(int64_t i) const {
      if (i < 1 || i > size()) fieldOutOfRange(fam_, num_, i, size());
      return p_[i - 1];
    }
    T& operator()(int64_t i, int64_t j) const {
      if (i < 1 || i > rows_ || j < 1 || j > cols_) fieldOutOfRange(fam_, num_, i, size());
      return p_[(j - 1) * rows_ + i - 1];
    }

   private:
    T* p_;
    int64_t rows_, cols_;
    FieldFamily fam_;
    int32_t num_;
  };
  Pinned pinned() const {
    const int64_t r = rows(), c = cols();
    return Pinned(fam_, num_, r * c > 0 ? base(r * c) : nullptr, r, c);
  }

 private:
  T* base(int64_t n) const {
    int64_t s = start();
    PoolKind k = poolOf(fam_);
    int64_t words = n * int64_t(sizeof(T) / 4);
    if (s < 1 || s + words - 1 > Pools::length(k) || !Pools::allocated(k)) Pools::outOfRange(k, s, words);
    return reinterpret_cast<T*>(Pools::base(k) + (s - 1));
  }
  [[noreturn]] void outside(int64_t i) const { fieldOutOfRange(fam_, num_, i, size()); }

  FieldFamily fam_;
  int32_t num_;
};

// Typed views by family; the number is checked against the family (report 1).
FieldView<int32_t> logicalField(int32_t n);  // logical values: 0 false, else true
FieldView<int32_t> intField(int32_t n);
FieldView<double> realField(int32_t n);
FieldView<int32_t> tempIntField(int32_t n);  // temporary 1-10
FieldView<double> tempRealField(int32_t n);  // temporary 11-20

// A scratch field as an array of T, located anew (TDALOC) on every use.
template <class T>
class ScratchView {
 public:
  ScratchView(char type, int32_t n) : type_(type), num_(n) {}
  int64_t start() const {
    int64_t s;
    int32_t r, c;
    TDALOC(std::string_view(&type_, 1), num_, s, r, c);
    return s;
  }
  std::span<T> span() const {
    int64_t s;
    int32_t r, c;
    TDALOC(std::string_view(&type_, 1), num_, s, r, c);
    int64_t n = int64_t(r) * c, words = n * int64_t(sizeof(T) / 4);
    if (s < 1 || s + words - 1 > Pools::length(PoolKind::T)) Pools::outOfRange(PoolKind::T, s, words);
    return {reinterpret_cast<T*>(Pools::base(PoolKind::T) + (s - 1)), size_t(n)};
  }
  T& operator()(int64_t i) const {
    auto sp = span();
    if (i < 1 || i > int64_t(sp.size())) Pools::outOfRange(PoolKind::T, start(), i);
    return sp[size_t(i - 1)];
  }

 private:
  char type_;
  int32_t num_;
};

// Defines scratch field N of TYPE for a routine and releases it (1 x 1) when the scope
// ends, also on an early return.
class ScratchField {
 public:
  ScratchField(char type, int32_t n, int32_t n1, int32_t n2) : type_(type), num_(n) {
    int64_t s;
    TDADEF(std::string_view(&type_, 1), n, s, n1, n2);
  }
  ~ScratchField() {
    int64_t s;
    TDADEF(std::string_view(&type_, 1), num_, s, 1, 1);
  }
  ScratchField(const ScratchField&) = delete;
  ScratchField& operator=(const ScratchField&) = delete;
  template <class T>
  ScratchView<T> view() const {
    return ScratchView<T>(type_, num_);
  }

 private:
  char type_;
  int32_t num_;
};

// Installs the field manager's services of data management: the table sync after an
// image or pool load and the growth reports (start-up).
void installFieldManagerHooks();

}  // namespace kovran
