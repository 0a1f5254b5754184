// The rebuild of the equation structure and the standard set-up actions.
#include "startup/standard_setup_actions.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/element_framework.h"
#include "Driver/constraints/contact_topology.h"
#include "Driver/constraints/deformable_topology.h"
#include "Driver/constraints/draw_bead_model.h"
#include "Driver/contact/tool_loads.h"
#include "Driver/equations/element_sort.h"
#include "Driver/equations/equation_setup.h"
#include "Driver/equations/equation_structure.h"
#include "Driver/equations/nodal_frames.h"
#include "Driver/equations/solution_fields.h"
#include "Driver/increment/contact_iteration.h"
#include "Driver/rezoning/look_ahead.h"
#include "Driver/rezoning/rezoning_control.h"
#include "Driver/trimming/trim_driver.h"
#include "Input/job/integer_lists.h"
#include "Output/results/result_output.h"
#include "datamanagement/card_state.h"
#include "datamanagement/mesh_generation.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/membran.h"
#include "messages/error_catalogue.h"

namespace kovran {

bool rebuildEquationStructure(std::string_view caller, bool thickness) {
  raiseMeshGeneration();
  RSOREL1();
  if (TRCBCK(caller)) return false;
  VSOREL1();
  if (TRCBCK(caller)) return false;
  VEKBLR(true, thickness);
  if (TRCBCK(caller)) return false;
  INIEL(1);
  if (TRCBCK(caller)) return false;
  NUKGE2();
  return !TRCBCK(caller);
}

SetupActions standardSetupActions() {
  SetupActions a;
  a.rebuildEquationStructure = rebuildEquationStructure;
  a.toolGeometry = [](int32_t mode) { NUKGE1(mode); };
  a.elementOrder = [](ElementOrder order) {
    if (order == ElementOrder::Input) {
      RSOREL2();
      return;
    }
    VSOREL2();
    if (order != ElementOrder::NewMesh) return;
    const FieldView<int32_t> type = intField(ifld::ElemTypeCode), mset = intField(ifld::TrimI9);
    VEKBLK1(type, intField(ifld::TrimI4), mset, mset.rows());
  };
  a.blockReadForOutput = [] { POSAUS(-1); };
  a.deformableTopology = [] { NUKGEK(); };
  a.toolMoved = [](int32_t k) { KOOUEB(realField(rfld::ToolPointCoords), realField(rfld::PointR65), k); };
  a.toolLoads = [] { WKZKRF(); };
  a.tyingsChanged = [] {
    INTSTA();
    if (var::MKMITF.get() && (var::MEMTYP.get() == 0 || var::MEMTYP.get() == 1)) contactSteps().knonor();
  };
  a.globalNodalVector = [](int32_t field, double* target) {
    const auto frames = realField(rfld::NodeFrames);
    const auto flags = intField(ifld::NodeI50);
    const auto start = intField(ifld::NodeDofStart);
    const auto source = realField(field);
    KTRAT1(frames.span().data(), int32_t(frames.rows()), flags.span().data(), start.span().data(),
           source.span().data(), target);
  };
  // The draw-bead and clamping forces of the output nodes (NodeNumMapA), three per node.
  a.drawBeadForces = [](double* target) {
    const auto map = intField(ifld::NodeNumMapA);
    const int32_t n = std::max<int32_t>(var::NAKKN.get(), 0);
    std::vector<int32_t> list(size_t(n), 0);
    for (int32_t i = 1; i <= std::min<int32_t>(n, int32_t(map.size())); ++i) list[size_t(i - 1)] = map(i);
    std::vector<double> out(size_t(n) * 3, 0.0);
    VEKKNO(list, out);
    for (int32_t i = 0; i < n; ++i)
      for (int c = 0; c < 3; ++c) target[3 * size_t(i) + size_t(c)] = out[size_t(c) * size_t(n) + size_t(i)];
  };
  a.meshDeckSetup = [](bool before, std::string_view caller) {
    if (before) {
      KEUST2(true);
      if (TRCBCK(caller)) return false;
      RSOREL2();
      return !TRCBCK(caller);
    }
    VSOREL2();
    if (TRCBCK(caller)) return false;
    KEUST1();
    return !TRCBCK(caller);
  };
  a.integerList = [](std::string_view text, std::span<int32_t> list, int32_t capacity, int32_t& count,
                     bool& all) {
    // A text never set holds zero bytes: blank, as the card reader sees an empty card.
    std::string card(text);
    std::replace(card.begin(), card.end(), '\0', ' ');
    cardState().setCard(card);
    int32_t pos = 1;
    RDINTL(pos, list, capacity, count, all);
  };
  return a;
}

MeshChangeServices standardMeshChangeServices() {
  MeshChangeServices m = missingMeshChangeServices();
  // The look-ahead check; DUE (LREZDU) is its armed flag, kept into the repetitions.
  m.rezsee = [](bool& coarsen, bool& refine, bool& due, int32_t& inkcod) { rez::REZSEE(coarsen, refine, due, inkcod); };
  m.rezmod = [](bool& rezfla, bool& coarsen, bool& refine) { rez::REZMOD(rezfla, coarsen, refine); };
  m.rezvor = [] { rez::REZVOR(rez::standardRezoningServices()); };
  m.rezbak = [] { rez::REZBAK(rez::standardRezoningServices()); };
  m.rezdel = [](int32_t mode) { rez::REZDEL(mode); };
  m.stbeop = [](int32_t attempt) { trim::STBEOP(attempt); };
  return m;
}

}  // namespace kovran
