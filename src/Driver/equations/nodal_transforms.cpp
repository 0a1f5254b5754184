// Nodal transformations of vectors over the system unknowns.
#include "Driver/equations/nodal_transforms.h"

#include <algorithm>

#include "Dafeld/data_fields.h"
#include "Driver/equations/nodal_frames.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/vector_utilities.h"

namespace kovran {

using namespace kovran::var;

namespace {

// Node frames of NodeI50 / NodeFrames or boundary-condition frames of NodeI49 / FieldR49.
void transform(double* v, int64_t n, bool nodeFrames, bool forward) {
  const int32_t nodes = NAKKN.get();
  if (nodes <= 0 || n <= 0) return;
  FieldView<int32_t> flagField = intField(nodeFrames ? ifld::NodeI50 : ifld::NodeI49);
  FieldView<int32_t> startField = intField(ifld::NodeDofStart);
  const int32_t flagged = std::min<int64_t>({nodes, flagField.rows(), startField.size()});
  // No field is defined below: the raw values stay in place.
  const int32_t* flags = flagField.span().data();
  const int32_t* start = startField.span().data();
  FieldView<double> frames = realField(nodeFrames ? rfld::NodeFrames : rfld::FieldR49);
  for (int32_t t = 1; t <= flagged; ++t) {
    const int32_t f = flags[t - 1];
    int32_t row = 0;
    if (nodeFrames) {
      if (f != 1) continue;
      row = t;
    } else {
      if (f <= 0) continue;
      row = f;
    }
    const int64_t j = start[t - 1];
    if (j < 0 || j + 3 > n || row > frames.rows() || frames.cols() < 9) continue;
    turnNode(frames.span().data(), frames.rows(), row, !forward, v + j, v + j);
  }
}

}  // namespace

void KTRAF1(const double* src, int64_t n, double* dst) {
  RCOPYP(src, dst, n);
  transform(dst, n, true, true);
}
void KTRAF2(double* v, int64_t n) { transform(v, n, true, true); }
void KTRAT2(double* v, int64_t n) { transform(v, n, true, false); }
void KTRAF3(double* v, int64_t n) { transform(v, n, false, true); }
void KTRAT3(double* v, int64_t n) { transform(v, n, false, false); }

}  // namespace kovran
