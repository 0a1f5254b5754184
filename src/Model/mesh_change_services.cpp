// The installable table of the mesh-changing services.
#include "Model/mesh_change_services.h"

#include "messages/error_catalogue.h"

namespace kovran {

namespace {

MeshChangeServices& installed() {
  static MeshChangeServices table = missingMeshChangeServices();
  return table;
}

}  // namespace

MeshChangeServices missingMeshChangeServices() {
  MeshChangeServices t;
  t.rezsee = [](bool&, bool&, bool&, int32_t&) { notInThisBuild("REZSEE", MissingFeature::Rezoning); };
  t.rezmod = [](bool&, bool&, bool&) { notInThisBuild("REZMOD", MissingFeature::Rezoning); };
  t.rezvor = [] { notInThisBuild("REZVOR", MissingFeature::Rezoning); };
  t.rezbak = [] { notInThisBuild("REZBAK", MissingFeature::Rezoning); };
  t.rezdel = [](int32_t) { notInThisBuild("REZDEL", MissingFeature::Rezoning); };
  t.stbeop = [](int32_t) { notInThisBuild("STBEOP", MissingFeature::Trimming); };
  return t;
}

const MeshChangeServices& meshChangeServices() { return installed(); }
void installMeshChangeServices(const MeshChangeServices& table) { installed() = table; }

MeshChangeServicesGuard::MeshChangeServicesGuard(const MeshChangeServices& table) : TableGuard(installed(), table) {}

}  // namespace kovran
