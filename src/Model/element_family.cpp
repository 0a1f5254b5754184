// The installed records of the element types.
#include "Model/element_family.h"

#include <utility>

#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/machzahl.h"
#include "messages/error_catalogue.h"

namespace kovran {

namespace {

struct Records {
  std::vector<ElementFamily> rows;
  std::vector<ElementTraits> traits;  // the rows' traits, side by side for elementTypes()
};

Records& records() {
  static Records r;
  return r;
}

const FamilyServices kNoServices{};

ElementFamily& rowOf(std::string_view typeVar) {
  const int i = elementTypeIndex(typeVar);
  if (i < 0) errorStop(41, "ELMINI", "unknown element type variable " + std::string(typeVar));
  return records().rows[size_t(i)];
}

}  // namespace

void installElementFamilies(std::vector<ElementFamily> rows) {
  std::vector<ElementTraits> traits;
  traits.reserve(rows.size());
  for (const ElementFamily& f : rows) traits.push_back(f.traits);
  records().rows = std::move(rows);
  records().traits = std::move(traits);
}

void serviceNotInThisBuild(const char* routine) { notInThisBuild(routine, "the element family's result service"); }

std::span<const ElementFamily> elementFamilies() { return records().rows; }

std::span<const ElementTraits> elementTypes() { return records().traits; }

const ElementFamily* familyRecord(int32_t type) {
  const int i = elementTypeIndex(type);
  return i < 0 ? nullptr : &records().rows[size_t(i)];
}

const FamilyServices& resultServices(int32_t type) {
  const ElementFamily* f = familyRecord(type);
  return f ? f->results : kNoServices;
}

ScopedElementFamily::ScopedElementFamily(std::string_view typeVar, ElementFamily family) {
  ElementFamily& row = rowOf(typeVar);
  index_ = elementTypeIndex(typeVar);
  name_ = std::exchange(row.name, std::move(family.name));
  init_ = std::exchange(row.init, std::move(family.init));
  stiffness_ = std::exchange(row.stiffness, std::move(family.stiffness));
  residual_ = std::exchange(row.residual, std::move(family.residual));
  groupSetup_ = std::exchange(row.groupSetup, std::move(family.groupSetup));
  tables_ = row.tables;
  if (family.tables) row.tables = family.tables;
}

ScopedElementFamily::~ScopedElementFamily() {
  ElementFamily& row = records().rows[size_t(index_)];
  row.name = std::move(name_);
  row.init = std::move(init_);
  row.stiffness = std::move(stiffness_);
  row.residual = std::move(residual_);
  row.groupSetup = std::move(groupSetup_);
  row.tables = tables_;
}

namespace {

// The entries SERVICES sets, into TO.
void setEntries(FamilyServices& to, const FamilyServices& services) {
  if (services.TRIGEO) to.TRIGEO = services.TRIGEO;
  if (services.ELMT4SHAPE) to.ELMT4SHAPE = services.ELMT4SHAPE;
  if (services.ELMT10SHAPE) to.ELMT10SHAPE = services.ELMT10SHAPE;
  if (services.ELMC20SHPD) to.ELMC20SHPD = services.ELMC20SHPD;
  if (services.layeredStress) to.layeredStress = services.layeredStress;
  if (services.layeredThick) to.layeredThick = services.layeredThick;
  if (services.layeredPrinc) to.layeredPrinc = services.layeredPrinc;
}

}  // namespace

ScopedResultServices::ScopedResultServices(const FamilyServices& services) {
  for (ElementFamily& f : records().rows) {
    saved_.push_back(f.results);
    setEntries(f.results, services);
  }
}

ScopedResultServices::ScopedResultServices(std::string_view typeVar, const FamilyServices& services) {
  for (ElementFamily& f : records().rows) saved_.push_back(f.results);
  setEntries(rowOf(typeVar).results, services);
}

ScopedResultServices::~ScopedResultServices() {
  std::vector<ElementFamily>& rows = records().rows;
  for (size_t i = 0; i < rows.size() && i < saved_.size(); ++i) rows[i].results = std::move(saved_[i]);
}

void writeTypeRow(const arrays::IntArray& typstd, int32_t mxelty, int32_t mxmaty, int32_t nprop, int32_t type,
                  const ModelProperties& r) {
  const int32_t m = r.model;
  if (type < 1 || type > mxelty || m < 1 || m > mxmaty || nprop < 18) return;
  const int64_t i = type + int64_t(mxelty) * (m - 1);
  const int v[18] = {1,     r.p2,  r.p3,  r.p4,  r.p5,  var::BLOCKL.get(), r.p7, r.p8, r.p9,
                     r.p10, r.p11, r.p12, r.p13, r.p14, r.p15,             0,    r.p17, r.p18};
  for (int k = 1; k <= 18; ++k) typstd(i, k) = v[k - 1];
}

void storeTypeRow(int32_t type, int32_t model) {
  const ElementFamily* f = familyRecord(type);
  const int32_t mxelty = var::MXELTY.get(), mxmaty = var::MXMATY.get();
  if (!f || type < 1 || type > mxelty || model < 1 || model > mxmaty) return;
  const arrays::IntArray typstd{arrays::arrayAt("ELEMTYP:TYPSTD")};
  if (typstd(type + int64_t(mxelty) * (model - 1), 1) != 0) return;
  for (const ModelProperties& r : f->models)
    if (r.onDemand && r.model == model) writeTypeRow(typstd, mxelty, mxmaty, 21, type, r);
}

}  // namespace kovran
