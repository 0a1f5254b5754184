#include "Driver/rezoning/field_sizes.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <vector>

#include "Driver/equations/equation_structure.h"
#include "Driver/rezoning/rezoning_arrays.h"
#include "ElementLoops/address_tables.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/numeric_helpers.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/setinfo.h"
#include "datamanagement/variables/werkzeug.h"
#include "messages/error_catalogue.h"

namespace kovran::rez {

namespace {

constexpr arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};
constexpr arrays::IntArray TYPSTD{arrays::arrayAt("ELEMTYP:TYPSTD")};

enum class Pool { Int, Real, Temp };

struct Field {
  Pool pool;
  int32_t number;
};

template <class T>
void clearTail(const FieldView<T>& f, int64_t rows0, int64_t cols0) {
  const int64_t r = f.rows(), c = f.cols();
  if (r * c <= 1) return;
  const std::span<T> v = f.span();
  for (int64_t j = 1; j <= c; ++j)
    for (int64_t i = j <= cols0 ? rows0 + 1 : 1; i <= r; ++i) v[size_t((j - 1) * r + i - 1)] = T(0);
}

// F to ROWS x COLS (COLS 0: its own columns, at least MINCOLS), every entry at its row
// and column; the rows added are 0.
void resize(Field f, int64_t rows, int32_t cols = 0, int32_t minCols = 1) {
  const int32_t n1 = int32_t(std::max<int64_t>(rows, 1));
  auto apply = [&](const auto& view, auto define) {
    const int64_t r0 = view.rows(), c0 = view.cols();
    const int32_t n2 = cols > 0 ? cols : std::max<int32_t>(int32_t(c0), minCols);
    define(n1, n2);
    if (!TRCBCK("UPDGEO")) clearTail(view, r0, c0);
  };
  switch (f.pool) {
    case Pool::Int:
      apply(intField(f.number), [&](int32_t a, int32_t b) { IDAFLU(-1, f.number, a, b); });
      break;
    case Pool::Real:
      apply(realField(f.number), [&](int32_t a, int32_t b) { RDAFLU(-1, f.number, a, b); });
      break;
    case Pool::Temp:
      if (f.number <= 10)
        apply(tempIntField(f.number), [&](int32_t a, int32_t b) { TDAFL(-1, f.number, a, b); });
      else
        apply(tempRealField(f.number), [&](int32_t a, int32_t b) { TDAFL(-1, f.number, a, b); });
      break;
  }
}

// The system vectors that move with the bodies' unknowns.
std::vector<Field> movedSystemVectors() {
  std::vector<Field> v{{Pool::Real, rfld::DofR9},        {Pool::Real, rfld::DofIterDisp}, {Pool::Real, rfld::DofTotalDisp},
                       {Pool::Real, rfld::DofIncrDisp},  {Pool::Real, rfld::DofR36}};
  if (var::SHELL3 || var::SHELLS) v.push_back({Pool::Real, rfld::DofR91});
  if (var::MOODL == 1 && var::VFLAG == 1)
    for (const int32_t f : {rfld::DofR37, rfld::DofR38, rfld::DofR39}) v.push_back({Pool::Real, f});
  v.push_back({Pool::Temp, tfld::DofD12});
  v.push_back({Pool::Temp, tfld::DofD13});
  for (const int32_t f : {rfld::DofR41, rfld::DofR42, rfld::DofR43, rfld::DofR45}) v.push_back({Pool::Real, f});
  if (var::MOOVOL == 1) v.push_back({Pool::Real, rfld::DofVolumeLoad});
  v.push_back({Pool::Real, rfld::DofDamping});
  if (var::MOOSI != 0 && var::LKLEMM) v.push_back({Pool::Real, rfld::DofR182});
  if (var::MOODL != 0) v.push_back({Pool::Real, rfld::DofPressureLoad});
  v.push_back({Pool::Real, rfld::DofR67});
  if (var::MOOKO != 0 && var::MKDEF != 0) {
    v.push_back({Pool::Real, rfld::DofR70});
    v.push_back({Pool::Real, rfld::DofR73});
  }
  if (var::BMFLAG) {
    v.push_back({Pool::Real, rfld::DofR185});
    v.push_back({Pool::Real, rfld::DofR186});
  }
  v.push_back({Pool::Int, ifld::DofI18});
  v.push_back({Pool::Int, ifld::DofEqnNo});
  if (var::BMFLAG) v.push_back({Pool::Int, ifld::DofI184});
  return v;
}

// State length of N elements of the types and models given.
std::vector<int32_t> stateLengths(const int32_t* types, const int32_t* models, int32_t n) {
  std::vector<int32_t> start(size_t(std::max(n, 1))), size(size_t(std::max(n, 1)));
  if (n > 0) ELVADR(types, models, start.data(), size.data(), n, TYPSTD, var::MXELTY, var::MXMATY);
  size.resize(size_t(std::max(n, 0)));
  return size;
}

// State length of every element, in element order.
std::vector<int32_t> stateLengths() {
  return stateLengths(intField(ifld::ElemTypeCode).span().data(), intField(ifld::TrimI4).span().data(), var::NAKEL);
}

// Running sums from 0: the offset of every entry and the total last.
std::vector<int64_t> offsets(const std::vector<int32_t>& len) {
  std::vector<int64_t> off(len.size() + 1, 0);
  for (size_t i = 0; i < len.size(); ++i) off[i + 1] = off[i] + len[i];
  return off;
}

}  // namespace

template <class T>
void shiftRows(const FieldView<T>& f, int64_t from, int64_t to, int64_t count, int64_t clear) {
  const int64_t r = f.rows();
  if (count < 0 || clear < 0 || from < 1 || to < from || to + count - 1 > r || from + clear - 1 > r) return;
  const std::span<T> v = f.span();
  for (int64_t j = 1; j <= f.cols(); ++j) {
    T* col = v.data() + (j - 1) * r;
    if (count > 0 && to != from) {
      if constexpr (std::is_same_v<T, double>)
        RCOPYB(col + from - 1, col + to - 1, count);
      else
        ICOPYB(col + from - 1, col + to - 1, count);
    }
    std::fill_n(col + from - 1, clear, T(0));
  }
}

template void shiftRows(const FieldView<int32_t>&, int64_t, int64_t, int64_t, int64_t);
template void shiftRows(const FieldView<double>&, int64_t, int64_t, int64_t, int64_t);

void ELMLAE(int64_t& stateLen, int64_t& outLen) {
  const std::vector<int32_t> len = stateLengths();
  stateLen = 0, outLen = 0;
  const int64_t nt = var::MXELTY, nm = var::MXMATY;
  const FieldView<int32_t> type = intField(ifld::ElemTypeCode), model = intField(ifld::TrimI4);
  for (int32_t e = 1; e <= int32_t(len.size()); ++e) {
    stateLen += len[size_t(e - 1)];
    outLen += TYPSTD(type(e) + nt * (model(e) - 1) + nt * nm * 10);
  }
  var::MXDELG = int32_t(stateLen);
  var::MXLELG = int32_t(stateLen);
  var::MXLGRF = int32_t(outLen);
}

void UPDGEO(int32_t stage) {
  const int64_t nkn = var::NAKKN, nel = var::NAKEL;
  const bool contact = var::MOOKO != 0, deformable = contact && var::MKDEF != 0, beads = var::IFKB > 0;
  switch (stage < 0 ? -stage : stage) {
    case 1:
      resize({Pool::Int, ifld::NodeI102}, nkn, 0, 2);
      resize({Pool::Int, ifld::TrimI105}, nel, 0, 2);
      resize({Pool::Int, ifld::NodeI107}, nkn, 1);
      resize({Pool::Int, ifld::TrimI109}, nel, 1);
      break;
    case 2:
      resize({Pool::Temp, tfld::ElemD1}, nel, 1);
      resize({Pool::Temp, tfld::NodeD2}, nkn, 1);
      resize({Pool::Int, ifld::ElemNodes}, nel);
      for (const int32_t f : {ifld::ElemTypeCode, ifld::TrimI4, ifld::TrimI9, ifld::TrimI57})
        resize({Pool::Int, f}, nel, 1);
      for (const int32_t f : {ifld::NodeI5, ifld::NodeI42, ifld::NodeI49, ifld::NodeI50}) resize({Pool::Int, f}, nkn, 1);
      if (contact) {
        resize({Pool::Int, ifld::NodeContactFaces}, nkn);
        resize({Pool::Int, ifld::NodeI66}, nkn, 0, 2);
      }
      if (beads) resize({Pool::Int, ifld::NodeI69}, nkn, 1);
      if (deformable) resize({Pool::Int, ifld::NodeI72}, nkn);
      IDAFL(-1, ifld::LinkNodes, 1, 1);
      var::NVERKO = 0;
      if (var::MKMITF) resize({Pool::Int, ifld::NodeI166}, nkn, 1);
      resize({Pool::Real, rfld::NodeCoords}, nkn, 0, 3);
      resize({Pool::Real, rfld::ElemThickness}, nel, 1);
      if (contact) resize({Pool::Real, rfld::NodeR7}, nkn);
      resize({Pool::Real, rfld::ElemR8}, nel, 1);
      resize({Pool::Real, rfld::NodeFrames}, nkn, 0, 9);
      if (var::SHELLM) {
        resize({Pool::Real, rfld::NodeRotations}, nkn, 0, 9);
        resize({Pool::Real, rfld::NodeDirectors}, nkn, 0, 3);
        resize({Pool::Temp, tfld::NodeFramesOld}, nkn, realField(rfld::NodeRotations).cols());
        resize({Pool::Real, rfld::NodeR184}, nkn, 2);
      }
      if (beads) resize({Pool::Real, rfld::NodeR68}, nkn);
      if (deformable) {
        resize({Pool::Real, rfld::NodeR71}, nkn);
        resize({Pool::Real, rfld::NodeR72}, nkn);
      }
      if (var::KNTSWC || var::MEMTYP == 0 || var::MEMTYP == 1) resize({Pool::Real, rfld::NodeR163}, nkn);
      break;
    case 3: {
      resize({Pool::Int, ifld::NodeDofStart}, nkn + 1, 1);
      for (const int32_t f : {ifld::NodeNumMapA, ifld::NodeNumMapB}) resize({Pool::Int, f}, nkn, 1);
      for (const int32_t f : {ifld::ElemNumMapA, ifld::ElemNumMapB}) resize({Pool::Int, f}, nel, 1);
      if (TRCBCK("UPDGEO")) return;
      IDPERM(intField(ifld::NodeNumMapA).span().data(), intField(ifld::NodeNumMapB).span().data(), int32_t(nkn));
      IDPERM(intField(ifld::ElemNumMapA).span().data(), intField(ifld::ElemNumMapB).span().data(), int32_t(nel));
      break;
    }
    case 4: {
      int64_t stateLen = 0, outLen = 0;
      ELMLAE(stateLen, outLen);
      resize({Pool::Temp, tfld::ElemGroupStateOld}, stateLen, 1);
      resize({Pool::Real, rfld::ElemGroupState}, stateLen, 1);
      resize({Pool::Real, rfld::ElemOutputData}, outLen, 1);
      break;
    }
    case 5:
      if (!var::BMFLAG) break;
      resize({Pool::Int, ifld::ElemI185}, nel, 1);
      resize({Pool::Real, rfld::NodeR184}, nkn, 2);
      break;
    default:
      break;
  }
  TRCBCK("UPDGEO");
}

void UPDSYS() {
  const int64_t nsys = var::NSYSFR, nkn = var::NAKKN, nel = var::NAKEL;
  for (const Field& f : movedSystemVectors()) resize(f, nsys, 1);
  if (var::MOOSI != 0 && var::LASTPL) {
    resize({Pool::Real, rfld::DofR183}, nsys, 1);
    if (!TRCBCK("UPDSYS")) std::ranges::fill(realField(rfld::DofR183).span(), 0.0);
  }
  const int64_t mxkokn = var::MXKOKN;
  resize({Pool::Temp, tfld::FieldD6},
         std::max({int64_t(var::NAPNT), nkn * var::MXLSKO, nkn * mxkokn, 3 * nel, nsys}), 1);
  resize({Pool::Temp, tfld::DofD14}, nsys, 1);
  if (var::ITLIN == 4) resize({Pool::Temp, tfld::DofD15}, nsys, 1);
  resize({Pool::Temp, tfld::ElemD16}, std::max({nkn * mxkokn, 3 * nel, nsys}), 1);
  TRCBCK("UPDSYS");
}

void ZUSVER(int64_t oldStateLen) {
  const int32_t nset = var::NAKSET;
  if (nset <= 1) return;
  const std::vector<int32_t> len = stateLengths();
  const FieldView<double> state = realField(rfld::ElemGroupState), old = tempRealField(tfld::ElemGroupStateOld);
  int64_t total = oldStateLen, g = 0;
  for (int32_t s = 1; s < nset; ++s) {
    const int32_t first = TOPOLO(s, 3), count = TOPOLO(s, 4), added = NNEUE(s);
    int64_t h = 0;
    for (int32_t e = first; e < first + count; ++e) (e < first + count - added ? g : h) += len[size_t(e - 1)];
    if (h == 0) continue;
    if (total + h > state.size()) {
      FEHMLD(41, "ZUSVER", "ZUSVER");
      return;
    }
    for (const FieldView<double>* f : {&state, &old}) {
      if (f->size() < total + h) continue;
      const std::span<double> v = f->span();
      RCOPYB(v.data() + g, v.data() + g + h, total - g);
      std::fill_n(v.data() + g, h, 0.0);
    }
    total += h, g += h;
  }
}

void ZUSKOM(std::span<const int32_t> types, std::span<const int32_t> models) {
  const int32_t na = int32_t(std::min(types.size(), models.size()));
  const std::vector<int64_t> from = offsets(stateLengths(types.data(), models.data(), na));
  const std::vector<int32_t> len = stateLengths();
  const std::vector<int64_t> to = offsets(len);
  const FieldView<int32_t> map = intField(ifld::RezI93);
  const FieldView<double> state = realField(rfld::ElemGroupState), old = tempRealField(tfld::ElemGroupStateOld);
  for (int32_t i = 1; i <= na; ++i) {
    const int32_t e = map(i);
    if (e <= 0) continue;
    const int64_t l = len[size_t(e - 1)], a = from[size_t(i - 1)], b = to[size_t(e - 1)];
    if (a == b) continue;
    for (const FieldView<double>* f : {&state, &old})
      if (a + l <= f->size()) RCOPYS(f->span().data() + a, f->span().data() + b, l);
  }
}

void FRGKOM(std::span<const int32_t> starts) {
  const auto dofs = intField(ifld::NodeI5).pinned(), start = intField(ifld::NodeDofStart).pinned();
  const auto map = intField(ifld::RezI94).pinned();
  const int32_t nc = int32_t(std::min<int64_t>(map.rows(), int64_t(starts.size()) - 1));
  // The moves (old start, new start, count) of the nodes whose entries move.
  std::vector<std::array<int64_t, 3>> moves;
  for (int32_t i = 1; i <= nc; ++i)
    if (const int32_t k = map(i); k > 0 && starts[size_t(i - 1)] != start(k))
      moves.push_back({starts[size_t(i - 1)], start(k), dofs(k)});
  for (const Field& f : movedSystemVectors()) {
    auto copy = [&](const auto& view) {
      const auto v = view.span();
      for (const auto& [a, b, d] : moves)
        if (a + d <= int64_t(v.size())) std::copy(v.begin() + a, v.begin() + a + d, v.begin() + b);
    };
    if (f.pool == Pool::Int)
      copy(intField(f.number));
    else if (f.pool == Pool::Real)
      copy(realField(f.number));
    else
      copy(tempRealField(f.number));
  }
}

void FRGVER() {
  const int32_t nset = var::NAKSET;
  if (nset <= 1) return;
  const FieldView<int32_t> dofs = intField(ifld::NodeI5), start = intField(ifld::NodeDofStart);
  const FieldView<int32_t> map = intField(ifld::RezI94);
  const int32_t nkn = var::NAKKN, added = var::NADDKN;
  int64_t b = 0;
  for (int32_t i = nkn - added + 1; i <= nkn; ++i) b += dofs(map(i));
  const std::vector<Field> fields = movedSystemVectors();
  for (int32_t s = nset; s >= 2; --s) {
    const int32_t c = TOPOLO(s, 1), n = TOPOLO(s, 2), fresh = NNEUK(s);
    int64_t count = 0;
    for (int32_t k = c; k < c + n - fresh; ++k) count += dofs(k);
    for (int32_t k = c + n - fresh; k < c + n; ++k) b -= dofs(k);
    const int64_t to = int64_t(start(c)) + 1, from = to - b;
    if (b == 0) continue;
    for (const Field& f : fields) {
      if (f.pool == Pool::Int)
        shiftRows(intField(f.number), from, to, count, b);
      else if (f.pool == Pool::Real)
        shiftRows(realField(f.number), from, to, count, b);
      else
        shiftRows(tempRealField(f.number), from, to, count, b);
    }
  }
}

}  // namespace kovran::rez
