#include "Driver/contact/tool_status_loop.h"

#include <algorithm>
#include <cmath>

#include "Dafeld/data_fields.h"
#include "Driver/contact/contact_listing.h"
#include "Driver/contact/tool_distance.h"
#include "ElementLoops/element_loops.h"
#include "Model/node_element_sets.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/floating_point_mode.h"
#include "datamanagement/fork_policy.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/setinfo.h"
#include "datamanagement/variables/werkzeug.h"

namespace kovran::contact::detail {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray IKON{arrays::arrayAt("KONTAKT:IKON")};
constexpr arrays::IntArray ICON{arrays::arrayAt("KONTAKT:ICON")};

// A system vector with all NSYSFR values, else null.
template <class T>
T* systemField(const FieldView<T>& f) {
  return NSYSFR.get() >= 1 && f.size() >= NSYSFR.get() ? f.span().data() : nullptr;
}

}  // namespace

NodeFields NodeFields::current() {
  NodeFields f;
  f.nakkn = NAKKN.get();
  const FieldView<double> x = realField(rfld::NodeCoords);
  const FieldView<int32_t> st = intField(ifld::NodeDofStart);
  if (x.rows() >= f.nakkn && x.cols() >= 3 && st.size() >= f.nakkn && f.nakkn >= 1) {
    f.coords = x.span().data();
    f.ldc = x.rows();
    f.start = st.span().data();
  }
  f.incr = systemField(realField(rfld::DofIncrDisp));
  f.r36 = systemField(realField(rfld::DofR36));
  f.held = systemField(intField(ifld::DofI18));
  f.side = sideField();
  f.shellm = SHELLM.get();
  const FieldView<double> d = realField(f.shellm ? rfld::NodeRotations : rfld::NodeR184);
  if (d.rows() >= f.nakkn && d.cols() >= (f.shellm ? 9 : 2)) {
    f.dir = d.span().data();
    f.ldd = d.rows();
  }
  const FieldView<double> r = realField(rfld::NodeR163);
  if (r.size() >= f.nakkn) f.r163 = r.span().data();
  return f;
}

void NodeFields::position(int32_t n, double x[3], bool withIncr) const {
  const int32_t s = start[n - 1];
  for (int c = 0; c < 3; ++c) {
    double v = coords[c * ldc + n - 1];
    if (r36) v += r36[s + c];
    if (withIncr && incr) v += incr[s + c];
    x[c] = v;
  }
}

double NodeFields::incrLength(int32_t n) const {
  if (!incr || !start) return 0.0;
  const double* u = incr + start[n - 1];
  return std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
}

void NodeFields::director(int32_t n, double m[3]) const {
  m[0] = m[1] = 0.0, m[2] = 1.0;
  if (!dir) return;
  double v[9] = {};
  for (int c = 0; c < (shellm ? 9 : 2); ++c) v[c] = dir[c * ldd + n - 1];
  midSurfaceNormal(shellm, v, v, m);
}

void NodeFields::heldFlags(int32_t n, int32_t f[3]) const {
  for (int c = 0; c < 3; ++c) f[c] = held ? held[start[n - 1] + c] : 1;
}

ThreadBook::ThreadBook(int32_t team, int32_t recordsPerThread)
    : threads(std::max(team, 1)),
      n(recordsPerThread),
      ikon(size_t(threads) * 150, 0),
      icon(size_t(threads) * kApart, 0),
      edges(size_t(threads) * kApart, 0),
      w(contactWork()) {}

void ThreadBook::record(int64_t i, int32_t node, int32_t patch, int32_t other, int32_t kind, double dist,
                        bool full) {
  if (size_t(i) < w.kwmelr.size()) w.kwmelr[size_t(i)] = dist;
  if (!full) return;
  if (size_t(i) < w.kwmel1.size()) w.kwmel1[size_t(i)] = node;
  if (size_t(i) < w.kwmel2.size()) w.kwmel2[size_t(i)] = patch;
  if (size_t(i) < w.kwmel3.size()) w.kwmel3[size_t(i)] = other;
  if (size_t(i) < w.kwmel4.size()) w.kwmel4[size_t(i)] = kind;
}

void ThreadBook::store() const {
  const int32_t cols = int32_t(std::min<int64_t>(threads, IKON.cols()));
  for (int32_t t = 0; t < cols; ++t) {
    for (int32_t k = 1; k <= 150 && k <= IKON.rows(); ++k)
      IKON(k, t + 1) = ikon[size_t(t) * 150 + size_t(k - 1)];
    if (t < ICON.rows()) ICON(t + 1) = records(t);
  }
}

int32_t ThreadBook::edgeTotal() const {
  int32_t s = 0;
  for (int32_t t = 0; t < threads; ++t) s += edges[size_t(t) * kApart];
  return s;
}

int32_t ThreadBook::ikonSum(int32_t set) const {
  int32_t s = 0;
  for (int32_t t = 0; t < threads; ++t) s += ikon[size_t(t) * 150 + size_t(set - 1)];
  return s;
}

void ChunkBook::enter(const std::vector<ChunkBook>& all, const Chunks& chunks, ThreadBook& book) {
  // A chunk's entries lie together in the book of the thread that ran it: found per chunk,
  // then entered in chunk order.
  struct Run {
    int32_t from = -1;
    size_t begin = 0, end = 0;
  };
  std::vector<Run> runs(size_t(std::max(chunks.total(), 0)));
  for (size_t t = 0; t < all.size(); ++t) {
    const std::vector<Op>& ops = all[t].ops_;
    for (size_t i = 0; i < ops.size();) {
      size_t j = i;
      while (j < ops.size() && ops[j].chunk == ops[i].chunk) ++j;
      if (ops[i].chunk >= 0 && size_t(ops[i].chunk) < runs.size()) runs[size_t(ops[i].chunk)] = {int32_t(t), i, j};
      i = j;
    }
  }
  for (size_t k = 0; k < runs.size(); ++k) {
    if (runs[k].from < 0) continue;
    const int32_t t = chunks.owner(int32_t(k));
    for (size_t i = runs[k].begin; i < runs[k].end; ++i) {
      const Op& o = all[size_t(runs[k].from)].ops_[i];
      if (o.what == Op::Count)
        book.count(o.a, t);
      else if (o.what == Op::Record)
        book.record(book.take(t), o.a, o.patch, o.other, o.kind, o.dist, o.full);
      else
        ++book.edge(t);
    }
  }
}

int32_t setOfPatch(int32_t p) { return NASSET.get() > 1 ? GESETE(std::abs(p), 2) : 1; }

RelativeMotion::RelativeMotion(const NodeFields& f) : f_(f) {
  MAXV = 0.0;
  if (!f.r163) return;
  const int32_t sets = std::min(NASSET.get(), tools::kMaxTools);
  for (int32_t k = 1; k <= sets; ++k)
    if (tools::TSTAR(k) >= 0)
      for (int c = 1; c <= 3; ++c) w_.push_back(tools::WSTAR.get(k, c));
}

void RelativeMotion::rows() const {
  if (!f_.r163) return;
  // Each node's value alone: the team splits the nodes and changes no value. The status
  // loops' chunk loop follows at once; its opening barrier waits for these rows.
#pragma omp for schedule(static) nowait
  for (int32_t j = 1; j <= f_.nakkn; ++j) {
    double most = 0.0;
    const double* u = f_.incr && f_.start ? f_.incr + f_.start[j - 1] : nullptr;
    for (size_t k = 0; k < w_.size(); k += 3) {
      double s = 0.0;
      for (int c = 0; c < 3; ++c) {
        const double d = w_[k + size_t(c)] - (u ? u[c] : 0.0);
        s += d * d;
      }
      most = std::max(most, std::sqrt(s));
    }
    f_.r163[j - 1] = most;
  }
}

EventNames nodeName(int32_t node) {
  int32_t set = 0, user = 0;
  QSETNOD(set, user, node, 1);
  return {setName(set, 1), user};
}

EventNames patchName(int32_t patch) {
  int32_t set = 0, user = 0;
  QSETELM(set, user, std::abs(patch), 2);
  return {setName(set, 2), user};
}

std::string pe(double v) { return fmt::PE(v, 13, 6); }

int32_t* sideField() {
  const FieldView<int32_t> s = intField(ifld::NodeI166);
  return s.size() >= NAKKN.get() && NAKKN.get() >= 1 ? s.span().data() : nullptr;
}

PassThrough::PassThrough(const ToolGeometry& g) : g_(g), through_(size_t(std::max(g.sets, 0)) + 1, 0) {
  for (int32_t s = 1; s <= g.sets && s <= tools::kMaxTools; ++s) through_[size_t(s)] = tools::BSTAR(s) == 7;
}

}  // namespace kovran::contact::detail
