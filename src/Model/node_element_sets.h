// Named node and element sets: every body of a geometry file is a set of its category
// (1 deformable bodies, 2 rigid bodies, 3 projected lines, 4 pressure-load patches,
// 6 polygons), at most 150 per category, members numbered on from set to set.
//   GNAMSET  set number of a name (24 characters, case and trailing blanks ignored);
//            codes 1/10, 2/20, 3/30, 6/60; 0 when no entry has the name
//   GSETNAM  the stored name of a set, blank-padded or cut to LENGTH
//   INSNR    set number of the name at the start of a text; code 20 falls back to the
//            deformable bodies and sets STADEF (0 rigid, 1 deformable); not found:
//            input error 56. Serial input readers only.
//   QSETINF  offset (first member - 1) and count of a set's nodes (kind 1) or elements
//            (kind 2), categories 1-4; a broken topology table is an error stop
//   QSETNOD, GESETK, GENUMK  set and user number of a node (categories 1-3)
//   QSETELM, GESETE, GENUME  set and user number of an element (categories 1-3)
//   SUNKNO, SUNELM, SUNELE  internal number of one user number of a set
//   LSTKNO, LSTELE  lists of user numbers of a deformable body made internal in place
//   KOPKNO, KOPELE  all internal members of a set
//   INBLK    vector block of an element;  BESIDX  cut flag of a projected line's first
//            trimming operation, -1 when none uses it
// Faults are errors of the general catalogue (FEHMLD 1-14), which stop the run.
// All but INSNR only read the tables and keep their work texts local, so worker
// threads call them at the same time.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Dafeld/data_fields.h"
#include "datamanagement/named_arrays.h"

namespace kovran {

constexpr int32_t kMaxSets = 150;
constexpr int32_t kSetNameLength = 24;

void GNAMSET(std::string_view name, int32_t& number, int32_t code);
void GSETNAM(std::string& name, int32_t number, int32_t category, int32_t length);
// The stored name of a set, blank-padded to kSetNameLength.
std::string setName(int32_t number, int32_t category);
// NAME up to its first blank; all of it when it has none (the listings' short name).
std::string nameToBlank(std::string_view name);
// MODE 1: NUMBER := first of COUNT entries of TABLE equal to TEXT (0: none);
// MODE 2: TEXT := entry NUMBER as stored.
void NAMTAB(int32_t mode, std::string& text, int32_t& number, int32_t count, const arrays::TextArray& table);
int32_t INSNR(std::string_view text, int32_t code);

void QSETINF(int32_t& offset, int32_t& count, int32_t set, int32_t category, int32_t kind);
void QSETNOD(int32_t& set, int32_t& user, int32_t node, int32_t category);
int32_t GESETK(int32_t node, int32_t category);
int32_t GENUMK(int32_t node, int32_t category);
void QSETELM(int32_t& set, int32_t& user, int32_t element, int32_t category);
// QSETELM without the error: false when no set holds the element, so a caller inside a
// parallel region can record the fault and report it after the region.
bool findElementSet(int32_t element, int32_t category, int32_t& set, int32_t& user);
int32_t GESETE(int32_t element, int32_t category);
int32_t GENUME(int32_t element, int32_t category);

// TABLE: the category's number table (column 1 internal, column 2 user number; for
// deformable elements the two-way TrimI105).
void SUNKNO(int32_t user, const FieldView<int32_t>& table, int32_t& node, int32_t set, int32_t category);
void SUNELM(int32_t user, const FieldView<int32_t>& table, int32_t& element, int32_t set, int32_t category);
void SUNELE(int32_t user, const FieldView<int32_t>& table, int32_t& element, int32_t set);
void LSTKNO(std::span<int32_t> list, const FieldView<int32_t>& table, int32_t set);
// CONVERT false: LIST receives all elements of the set and N their count.
void LSTELE(std::span<int32_t> list, int32_t& n, const FieldView<int32_t>& table, int32_t set, bool convert);
void KOPKNO(std::span<int32_t> members, int32_t& count, const FieldView<int32_t>& table, int32_t set,
            int32_t category);
void KOPELE(std::span<int32_t> members, int32_t& count, const FieldView<int32_t>& table, int32_t set,
            int32_t category);

int32_t INBLK(int32_t element);
int32_t BESIDX(int32_t set);

}  // namespace kovran
