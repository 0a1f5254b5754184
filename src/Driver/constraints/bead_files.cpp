// The draw-bead cut file.
#include "Driver/constraints/bead_files.h"

#include <algorithm>
#include <string>

#include "Dafeld/data_fields.h"
#include "Input/load_steps/step_description.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variables/inciter.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

void BEADAU(const std::vector<BeadCut>& cuts, const std::vector<int32_t>& codes) {
  const int32_t inki = INKI.get();
  const std::string number = inki > 9999 ? std::to_string(inki) : fmt::I(inki, 4, 4);
  const std::string file = load_steps::resultDirectoryFile("beadcut_" + number + ".t53");
  const int u = kBeadCutUnit;
  if (!load_steps::openResultText("BEADAU", file, u)) return;
  const FieldView<int32_t> faces = intField(ifld::SurfElemI179), en = intField(ifld::ElemNodes);
  const FieldView<int32_t> types = intField(ifld::ElemTypeCode), segs = intField(ifld::BeadI177);
  const int32_t n = int32_t(cuts.size());
  int status = 0;
  auto put = [&](const std::string& line) { status = status != 0 ? status : rio::writeLine(u, line); };
  put("GEOMETRIE PROJEZIERTER LINIEN");
  put("BEGINN beadcut");
  put("KNOTENGEOMETRIE");
  put(fmt::I(2 * n, 8));
  put("LISTENGESTEUERT");
  for (int32_t i = 1; i <= n; ++i) {
    const BeadCut& c = cuts[size_t(i - 1)];
    const int32_t e = faces(c.face, 1);
    const beads::FaceCorners fc = beads::faceCorners(types(e), faces(c.face, 2));
    const int32_t corner = en(e, fc.first);
    const int32_t code = corner >= 1 && corner <= int32_t(codes.size()) ? codes[size_t(corner - 1)] : 123;
    const int axis[3] = {code / 100, code / 10 % 10, code % 10};
    int32_t node = 2 * i - 1;
    for (const double* p : {c.p1, c.p2}) {
      double x[3] = {0.0, 0.0, 0.0};
      for (int j = 0; j < 3; ++j)
        if (axis[j] >= 1 && axis[j] <= 3) x[axis[j] - 1] = p[j];
      std::string line = fmt::I(node++, 7) + ",";
      for (double v : x) line += fmt::F(v, 10, 3) + ",";
      put(line);
    }
  }
  put("INZIDENZTAFEL");
  put(fmt::I(n, 8));
  put("LISTENGESTEUERT");
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t s = cuts[size_t(i - 1)].segment;
    std::string line;
    for (int64_t v : {int64_t(i), int64_t(39), int64_t(2 * i - 1), int64_t(2 * i), int64_t(s), int64_t(segs(s, 1)),
                      int64_t(segs(s, 2))})
      line += fmt::I(v, 7) + ",";
    put(line);
  }
  put("ENDE beadcut");
  if (status == 0) status = rio::flush(u);
  if (status != 0) {
    rio::close(u, true);
    FEHMLD(81, "BEADAU", fmt::I(u, 3) + fmt::A("beadcut", 13));
  }
  load_steps::closeResultText("BEADAU", u);
}

}  // namespace kovran
