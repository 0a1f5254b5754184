// The element groups of block ELEMTYP as typed views: row g of TYPINF (the group
// record) and of GRPINF (the group description). Values stay at their words in the
// data base; a view holds the group number only.
//   ElementGroup g(k)  group k in the data base (1..MAXBLK; outside: the area's range
//                      report); reads by column name, writes with set()
//   GroupRecord        the same columns over a copy of one record (BLKINF, as the
//                      element families get it), read only
//   groupCount()       NAKBLK cut to 0..MAXBLK
// Derived sizes are 64-bit: pointsPerElement = points per layer x layers,
// pointRecordLength = state variables + 2 x stress components, stateLength = their
// product (state values per element).
#pragma once

#include <cstdint>

#include "datamanagement/named_arrays.h"

namespace kovran {

// Columns of the group record (TYPINF); 17 and 21 are not used.
enum class GroupCol : int32_t {
  FirstElement = 1,
  ElementCount = 2,  // 0: the group is empty and skipped
  PointsPerLayer = 3,
  StateVariables = 4,  // per integration point
  StressComponents = 5,
  DofsPerElement = 6,
  VectorLength = 7,    // elements per vector block
  LastBlockCount = 8,  // elements in the last vector block
  BlockCount = 9,
  RealWork = 10,  // work values per element
  IntegerWork = 11,
  LogicalWork = 12,
  Layers = 13,
  OutputValues = 14,  // per element
  Nodes = 15,
  ThicknessRule = 16,    // 0 Gauss, otherwise Simpson
  FamilyProperty1 = 18,  // TYPSTD columns 13 to 15, read by the families
  FamilyProperty2 = 19,
  FamilyProperty3 = 20,
};
inline constexpr int32_t kGroupRecordColumns = 21;

// Columns of the group description (GRPINF).
enum class GroupInfo : int32_t {
  Type = 1,  // element type code
  Model = 2,
  MaterialSet = 3,  // calibration number
  MaterialClass = 4,
  ParameterStart = 5,    // first position of the group's section of FieldR10
  FlowCurvePoints = 6,   // NWPAAR of the group's material
  FirstElementCopy = 7,  // membrane and Mindlin triangle only
};
inline constexpr int32_t kGroupInfoColumns = 7;

// Named reads of the record columns; SELF provides word(column).
template <class Self>
class GroupColumns {
 public:
  int32_t firstElement() const { return get(GroupCol::FirstElement); }
  int32_t elementCount() const { return get(GroupCol::ElementCount); }
  int32_t pointsPerLayer() const { return get(GroupCol::PointsPerLayer); }
  int32_t stateVariables() const { return get(GroupCol::StateVariables); }
  int32_t stressComponents() const { return get(GroupCol::StressComponents); }
  int32_t dofsPerElement() const { return get(GroupCol::DofsPerElement); }
  int32_t vectorLength() const { return get(GroupCol::VectorLength); }
  int32_t lastBlockCount() const { return get(GroupCol::LastBlockCount); }
  int32_t blockCount() const { return get(GroupCol::BlockCount); }
  int32_t realWork() const { return get(GroupCol::RealWork); }
  int32_t integerWork() const { return get(GroupCol::IntegerWork); }
  int32_t logicalWork() const { return get(GroupCol::LogicalWork); }
  int32_t layers() const { return get(GroupCol::Layers); }
  int32_t outputValues() const { return get(GroupCol::OutputValues); }
  int32_t nodes() const { return get(GroupCol::Nodes); }
  int32_t thicknessRule() const { return get(GroupCol::ThicknessRule); }
  int32_t familyProperty(int32_t k) const { return self().word(17 + k); }  // k = 1..3
  int32_t get(GroupCol c) const { return self().word(int32_t(c)); }

  bool empty() const { return elementCount() == 0; }
  int64_t pointsPerElement() const { return int64_t(pointsPerLayer()) * layers(); }
  int64_t pointRecordLength() const { return int64_t(stateVariables()) + 2 * int64_t(stressComponents()); }
  int64_t stateLength() const { return pointsPerElement() * pointRecordLength(); }
  // Elements of vector block b (1-based): the vector length, the last block its count.
  int64_t blockElements(int32_t b) const { return b < blockCount() ? vectorLength() : lastBlockCount(); }

 private:
  const Self& self() const { return static_cast<const Self&>(*this); }
};

class ElementGroup : public GroupColumns<ElementGroup> {
 public:
  explicit ElementGroup(int32_t g) : g_(g) {}
  int32_t index() const { return g_; }
  static int32_t capacity() { return int32_t(kRecord.rows()); }  // MAXBLK

  int32_t word(int32_t column) const { return kRecord(g_, column); }
  void set(GroupCol c, int32_t v) const { kRecord(g_, int32_t(c)) = v; }

  // The group description.
  int32_t type() const { return info(GroupInfo::Type); }
  int32_t model() const { return info(GroupInfo::Model); }
  int32_t materialSet() const { return info(GroupInfo::MaterialSet); }
  int32_t materialClass() const { return info(GroupInfo::MaterialClass); }
  int32_t parameterStart() const { return info(GroupInfo::ParameterStart); }
  int32_t flowCurvePoints() const { return info(GroupInfo::FlowCurvePoints); }
  int32_t info(GroupInfo c) const { return kInfo(g_, int32_t(c)); }
  void set(GroupInfo c, int32_t v) const { kInfo(g_, int32_t(c)) = v; }

  // The whole record into TO (kGroupRecordColumns words, as BLKINF).
  void copyRecord(const arrays::IntArray& to) const {
    for (int32_t k = 1; k <= kGroupRecordColumns; ++k) to(k) = kRecord(g_, k);
  }

  static constexpr arrays::IntArray kRecord{arrays::arrayAt("ELEMTYP:TYPINF")};
  static constexpr arrays::IntArray kInfo{arrays::arrayAt("ELEMTYP:GRPINF")};

 private:
  int32_t g_;
};

class GroupRecord : public GroupColumns<GroupRecord> {
 public:
  GroupRecord() = default;
  explicit GroupRecord(const int32_t* record) : r_(record) {}
  int32_t word(int32_t column) const { return r_[column - 1]; }
  bool present() const { return r_ != nullptr; }

 private:
  const int32_t* r_ = nullptr;
};

// NAKBLK cut to the rows of the group tables.
int32_t groupCount();

// Rows of the block arrays (MXVREL, their leading dimension) for blocks of up to N elements.
// With a multiple of 16 rows each column starts an even number of cache lines after the
// last, so the columns of the work and matrix arrays share a fraction of the cache sets and
// kernels that stream many columns at once ran up to three times slower (block lengths 128
// and 256); such counts get 8 rows more, which keeps the columns 64-byte aligned.
constexpr int32_t blockRows(int32_t n) { return n >= 32 && n % 16 == 0 ? n + 8 : n; }

}  // namespace kovran
