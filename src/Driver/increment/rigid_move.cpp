// Rigid-body move of the blank in a block of one increment.
#include "Driver/increment/rigid_move.h"

#include <cmath>

#include "Dafeld/data_fields.h"
#include "Driver/increment/system_vectors.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/rezoning.h"
#include "datamanagement/variables/rigtran.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::RealArray kRigma1{arrays::arrayAt("RIGTRAN:RIGMA1")}, kRigma2{arrays::arrayAt("RIGTRAN:RIGMA2")},
    kRigve1{arrays::arrayAt("RIGTRAN:RIGVE1")}, kRigve2{arrays::arrayAt("RIGTRAN:RIGVE2")};

struct Turn {
  double q[3][3];  // Q = RIGMA2^T RIGMA1
  Turn() {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double s = 0.0;
        for (int m = 1; m <= 3; ++m) s += kRigma2.get(m, i + 1) * kRigma1.get(m, j + 1);
        q[i][j] = s;
      }
  }
  // v := Q v in place.
  void apply(double* v) const {
    const double a[3] = {v[0], v[1], v[2]};
    for (int i = 0; i < 3; ++i) v[i] = q[i][0] * a[0] + q[i][1] * a[1] + q[i][2] * a[2];
  }
};

void checkBlock(const char* routine) {
  if (INKANZ.get() > 1) FEHMLD(126, routine, " ");
  if (LDREZO.get() || LREZO.get()) FEHMLD(127, routine, " ");
}

// The image of the point x under the move.
void image(const double* x, double* y) {
  double local[3];
  for (int i = 0; i < 3; ++i) {
    double s = 0.0;
    for (int j = 0; j < 3; ++j) s += kRigma1.get(i + 1, j + 1) * (x[j] - kRigve1.get(j + 1));
    local[i] = s;
  }
  if (std::fabs(local[2]) < RIGDEL.get()) local[2] = 0.0;
  for (int i = 0; i < 3; ++i) {
    double s = kRigve2.get(i + 1);
    for (int j = 0; j < 3; ++j) s += kRigma2.get(j + 1, i + 1) * local[j];
    y[i] = s;
  }
}

}  // namespace

void RIGIDE(int32_t& transforms, int32_t& columns) {
  TraceScope trace("RIGIDE");
  const Turn turn;
  FieldView<double> tab = realField(rfld::FieldR49);
  if (columns == 9 && transforms >= 1)
    for (int32_t r = 1; r <= transforms; ++r)
      for (int a = 0; a < 3; ++a) {
        double v[3] = {tab(r, 3 * a + 1), tab(r, 3 * a + 2), tab(r, 3 * a + 3)};
        turn.apply(v);
        for (int c = 0; c < 3; ++c) tab(r, 3 * a + c + 1) = v[c];
      }
  checkBlock("RIGIDE");

  const int32_t nodes = NAKKN.get();
  const int64_t n = NSYSFR.get();
  FieldView<double> xyz = realField(rfld::NodeCoords);
  FieldView<int32_t> start = intField(ifld::NodeDofStart), frame = intField(ifld::NodeI49);
  double* u = sysData(realField(rfld::DofR36), n, "RIGIDE");
  double* d13 = sysData(tempRealField(tfld::DofD13), n, "RIGIDE");
  double* fext = sysData(realField(rfld::DofR42), n, "RIGIDE");
  double* rate = sysData(realField(rfld::DofR43), n, "RIGIDE");
  int32_t* free = sysData(intField(ifld::DofI18), n, "RIGIDE");
  const bool direct = BMFLAG.get();
  int32_t added = 0;
  for (int32_t t = 1; t <= nodes; ++t) {
    const int64_t k = start(t);
    if (k < 0 || k + 3 > n) continue;
    double x[3], y[3];
    for (int c = 0; c < 3; ++c) x[c] = xyz(t, c + 1) + u[k + c];
    image(x, y);
    for (int c = 0; c < 3; ++c) {
      if (direct)
        u[k + c] += y[c] - x[c];
      else
        d13[k + c] = y[c] - x[c];
    }
    if (t > frame.rows() || frame(t) != 0) continue;
    turn.apply(rate + k);
    turn.apply(fext + k);
    const int32_t held = 3 - (free[k] + free[k + 1] + free[k + 2]);
    // A free node has nothing to turn; one held in every direction stays held so.
    if (held == 0 || held == 3) continue;
    double m[3];
    for (int c = 0; c < 3; ++c) m[c] = free[k + c] == 0 ? 1.0 : 0.0;
    turn.apply(m);
    int32_t g[3], freeAfter = 0;
    for (int c = 0; c < 3; ++c) freeAfter += g[c] = std::fabs(m[c]) <= 0.9999 ? 1 : 0;
    if (freeAfter == 3 - held) {
      for (int c = 0; c < 3; ++c) free[k + c] = g[c];
      continue;
    }
    if (added == 0) {
      if (columns == 9) {
        added = transforms + 1;
      } else {
        added = 1;
        columns = 9;
      }
      transforms = added;
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) tab(added, 3 * (i - 1) + j) = kRigma2.get(i, j);
    }
    frame(t) = added;
  }
}

void RIGIDR() {
  TraceScope trace("RIGIDR");
  checkBlock("RIGIDR");
  const Turn turn;
  const int32_t nodes = NAKKN.get();
  const int64_t n = NSYSFR.get();
  FieldView<double> frames = realField(rfld::NodeRotations);
  FieldView<int32_t> start = intField(ifld::NodeDofStart);
  double* d13 = sysData(tempRealField(tfld::DofD13), n, "RIGIDR");
  for (int32_t t = 1; t <= nodes && t <= frames.rows() && frames.cols() >= 9; ++t)
    for (int a = 0; a < 3; ++a) {
      double v[3] = {frames(t, 3 * a + 1), frames(t, 3 * a + 2), frames(t, 3 * a + 3)};
      turn.apply(v);
      for (int c = 0; c < 3; ++c) frames(t, 3 * a + c + 1) = v[c];
    }
  for (int32_t t = 1; t <= nodes; ++t) {
    const int64_t k = start(t);
    if (k < 0 || k + 5 > n) continue;
    d13[k + 3] = 0.0;
    d13[k + 4] = 0.0;
  }
}

}  // namespace kovran
