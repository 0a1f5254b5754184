#include "Driver/trimming/cut_operation.h"

#include <algorithm>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/rezoning/mesh_view.h"
#include "Driver/trimming/cut_analysis.h"
#include "Driver/trimming/debug_decks.h"
#include "Driver/trimming/mesh_check.h"
#include "Driver/trimming/node_moving.h"
#include "Driver/trimming/projection.h"
#include "Driver/trimming/trim_pieces.h"
#include "ElementLoops/element_loops.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/beschnit.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "messages/error_catalogue.h"
#include "datamanagement/variables/beschnit_arrays.h"

namespace kovran::trim {

namespace {
constexpr int32_t kFlags = 10, kSegments = 9, kRecords = 7;  // the cut analysis's scratch
}  // namespace

int32_t BESOPE(const TrimLine& line, int32_t j) {
  const arrays::RealArray beshp = var::BESHP;
  const double tol2 = beshp.get(j, 2), tol3 = beshp.get(j, 3);
  const int32_t kind = var::BESART(j);
  analyseCut(line, j);
  if (TRCBCK("BESOPE")) return 0;
  if (var::CUTOUT > 0) {
    const int32_t nkn3 = var::NKN3, nel3 = var::NEL3;
    WRTTRM({realField(rfld::TrimR193).span().data(), nkn3, 3}, {intField(ifld::TrimI203).span().data(), nel3, 3},
           intField(ifld::TrimI209).span(), intField(ifld::TrimI210).span(), var::NAKCTE, j);
  }
  const int32_t nkn = var::NKN3, nel = var::NEL3;
  const int32_t nkn3 = std::max(nkn, 1), nel3 = std::max(nel, 1);
  RDAFL(0, rfld::TrimR195, nkn3, 3);
  RDAFL(0, rfld::TrimR196, nkn3, 2);
  IDAFL(0, ifld::TrimI215, nkn3, 1);
  if (TRCBCK("BESOPE")) {
    releaseCutScratch();
    return 0;
  }
  const CutDirection d = cutDirection();
  const double pi = var::PI;
  // Views of the fields as now defined (no definition follows until the end).
  const RealTable x = rez::fieldTable(realField(rfld::TrimR193));
  const IntTable tri = rez::fieldTable(intField(ifld::TrimI203));
  const CRealTable uncutX = rez::fieldTable(realField(rfld::TrimR191));
  const CIntTable uncutTri = rez::fieldTable(intField(ifld::TrimI201));
  const RealTable normals = rez::fieldTable(realField(rfld::TrimR196));
  NORWIN(normals, x, nkn, tri, nel, pi);
  const size_t nk = static_cast<size_t>(nkn3), ne = static_cast<size_t>(nel3),
               n2 = static_cast<size_t>(std::max(line.n2, 1));
  std::vector<int32_t> count(nk), first(nk), list, kink(ne), corner(n2), mark(nk);
  std::vector<double> segVector(2 * n2), segStart(2 * n2), best(nk);
  int32_t len = 0;
  rez::NELTRI(tri, nel, count, first, nkn, {}, len, 0);
  list.assign(static_cast<size_t>(std::max(len, 1)), 0);
  rez::NELTRI(tri, nel, count, first, nkn, list, len, 1);
  const std::span<int32_t> triKept = intField(ifld::TrimI204).span(),
                           nodeKept = intField(ifld::TrimI205).span(),
                           toMove = intField(ifld::TrimI209).span(), placed = intField(ifld::TrimI215).span();
  const IntTable flags{ScratchView<int32_t>('L', kFlags).span().data(), nel3, 2};
  const IntTable segments{ScratchView<int32_t>('I', kSegments).span().data(), nel3, 4};
  const RealTable records{ScratchView<double>('R', kRecords).span().data(), nel3, 12};
  {
    const CutMesh mesh{x, tri, intField(ifld::TrimI214).span(), nkn, nel};
    CutState st{triKept,
                nodeKept,
                toMove,
                intField(ifld::TrimI210).span(),
                intField(ifld::TrimI211).span(),
                flags,
                records,
                {},
                segments,
                {}};
    MoveFields mf{rez::fieldTable(realField(rfld::TrimR195)),
                  placed,
                  intField(ifld::TrimI210).span(),
                  var::NAKCTE,
                  uncutX,
                  normals,
                  segments,
                  records,
                  flags,
                  kink,
                  RealTable{segVector.data(), int64_t(n2), 2},
                  RealTable{segStart.data(), int64_t(n2), 2},
                  best,
                  corner};
    const MoveParameters mp{var::CUTFLA, kind, pi};
    VERCUT(line, mesh, st, mf, Incidence{count, first, list}, d, mp);
  }
  ProjectedNodes pn{
      x, rez::fieldTable(realField(rfld::TrimR195)), nodeKept, intField(ifld::TrimI208).span(), normals, nkn};
  const UncutMesh um{uncutX, uncutTri, int32_t(var::NEL2)};
  const int32_t team = teamSize();
  PROCUT(line, pn, um, d, 1, pi, team);
  RESCUT(line, pn, um, d, 1);
  CheckedMesh cm{x,   tri, intField(ifld::TrimI206).span(), nodeKept, triKept, placed, toMove, records, kink,
                 nkn, nel};
  const CheckParameters cp{tol2, tol3, var::CUTFLA, kind == 0, pi};
  const int32_t steps = meshCheck(line, cm, uncutX, uncutTri, d, cp);
  PROCUT(line, pn, um, d, 2, pi, team);
  RESCUT(line, pn, um, d, 2);
  releaseCutScratch();
  return steps;
}

}  // namespace kovran::trim
