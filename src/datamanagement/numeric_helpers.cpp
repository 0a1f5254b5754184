// Small numeric helpers on caller-supplied arrays.
#include "datamanagement/numeric_helpers.h"

#include <cmath>
#include <cstdint>

#include "datamanagement/layer_hooks.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"

namespace kovran {

using namespace kovran::var;

int32_t BINSUC(const int32_t* idx, const double* keys, int32_t n, double x) {
  if (n < 1) return 0;
  auto key = [&](int32_t place) { return keys[idx[place - 1] - 1]; };
  if (x < key(1)) return 0;
  if (x >= key(n)) return n;
  int32_t lo = 1, hi = n;
  // The upper bound moves by h, not to the probe; keys(lo) <= x < keys(hi) throughout.
  for (int32_t h = (hi - lo) / 2; h != 0; h = (hi - lo) / 2) {
    if (x < key(lo + h)) {
      hi -= h;
    } else {
      lo += h;
    }
  }
  return lo;
}

void HEAPSR(int32_t* idx, const double* keys, int32_t n) {
  if (n < 2) return;
  int32_t* ix = idx - 1;  // 1-based places
  auto key = [&](int32_t pos) { return keys[pos - 1]; };
  int32_t l = n / 2 + 1, r = n;
  for (;;) {
    int32_t t;
    if (l > 1) {
      --l;
      t = ix[l];
    } else {
      t = ix[r];
      ix[r] = ix[1];
      if (--r == 1) {
        ix[1] = t;
        return;
      }
    }
    int32_t i = l, j = 2 * l;
    while (j <= r) {
      if (j < r && key(ix[j]) < key(ix[j + 1])) ++j;
      if (key(t) < key(ix[j])) {
        ix[i] = ix[j];
        i = j;
        j *= 2;
      } else {
        j = r + 1;
      }
    }
    ix[i] = t;
  }
}

void EINMAT(double* a, int32_t n) {
  for (int32_t k = 0; k < 9; ++k) {
    double v = (k == 0 || k == 4 || k == 8) ? 1.0 : 0.0;
    for (int32_t i = 0; i < n; ++i) a[(int64_t)k * n + i] = v;
  }
}

void EINVEK(double* a, int32_t n) {
  for (int32_t k = 0; k < 3; ++k)
    for (int32_t i = 0; i < n; ++i) a[(int64_t)k * n + i] = k == 2 ? 1.0 : 0.0;
}

void KREUZP(const double* a, const double* b, double* c) {
  double a1 = a[0], a2 = a[1], a3 = a[2], b1 = b[0], b2 = b[1], b3 = b[2];
  c[0] = a2 * b3 - a3 * b2;
  c[1] = a3 * b1 - a1 * b3;
  c[2] = a1 * b2 - a2 * b1;
}

void DRE3X3(const double* a, double phi, double* r) {
  const double c = std::cos(phi), s = std::sin(phi), t = 1.0 - c;
  // [a]x: rows (0, -a3, a2), (a3, 0, -a1), (-a2, a1, 0)
  const double cross[3][3] = {{0.0, -a[2], a[1]}, {a[2], 0.0, -a[0]}, {-a[1], a[0], 0.0}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[j * 3 + i] = (i == j ? c : 0.0) + t * a[i] * a[j] + s * cross[i][j];
}

double DREIFL(const double* p1, const double* p2, const double* p3) {
  double u[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  double v[3] = {p3[0] - p1[0], p3[1] - p1[1], p3[2] - p1[2]};
  double c[3];
  KREUZP(u, v, c);
  return 0.5 * std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
}

namespace {
double squares(const double* v, int32_t n) {
  double s = 0.0;
  for (int32_t i = 0; i < n; ++i) s += v[i] * v[i];
  return s;
}
}  // namespace

void VECNRM(double* v, int32_t n) {
  double s = squares(v, n);
  if (s == 0.0) return;  // no direction to keep: leave the zero vector
  double r = std::sqrt(s);
  for (int32_t i = 0; i < n; ++i) v[i] /= r;
}

void VECNRC(double* v, int32_t n, std::string_view name) {
  double s = squares(v, n);
  if (s < 1e-20) {
    numberedError(66, name, " ");
    return;
  }
  double r = std::sqrt(s);
  for (int32_t i = 0; i < n; ++i) v[i] /= r;
}

double VECABS(const double* v, int32_t n) {
  double s = 0.0;
  for (int32_t i = 0; i < n; ++i) s += std::fabs(v[i]);
  return s;
}

void ICOPYS(const int32_t* src, int32_t* dst, int64_t n) {
  for (int64_t i = 0; i < n; ++i) dst[i] = src[i];
}

void RCOPYS(const double* src, double* dst, int64_t n) {
  for (int64_t i = 0; i < n; ++i) dst[i] = src[i];
}

void ICOPYB(const int32_t* src, int32_t* dst, int64_t n) {
  for (int64_t i = n - 1; i >= 0; --i) dst[i] = src[i];
}

void RCOPYB(const double* src, double* dst, int64_t n) {
  for (int64_t i = n - 1; i >= 0; --i) dst[i] = src[i];
}

namespace {
template <class T>
void transpose(const T* a, T* b, int32_t n1, int32_t n2) {
  if (n1 < 1 || n2 < 1) return;
  for (int64_t j = 0; j < n1; ++j)
    for (int64_t i = 0; i < n2; ++i) b[j + i * n1] = a[i + j * n2];
}
}  // namespace

void RTRANS(const double* a, double* b, int32_t n1, int32_t n2) { transpose(a, b, n1, n2); }
void ITRANS(const int32_t* a, int32_t* b, int32_t n1, int32_t n2) { transpose(a, b, n1, n2); }

double ELMGET(const double* a, int64_t i) { return a[i - 1]; }
void ELMSET(double* a, int64_t i, double x) { a[i - 1] = x; }

void ADRSUM(const int32_t* counts, int32_t* start, int32_t n) {
  int64_t sum = 0;
  start[0] = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (counts[i] < 0 || sum + counts[i] > INT32_MAX) {
      msgLine(" ADRSUM: the number of equations does not fit a 4-byte integer.");
      PRGEND("ADRSUM: number of equations");
    }
    sum += counts[i];
    start[i + 1] = (int32_t)sum;
  }
  NSYSFR.set((int32_t)sum);
}

}  // namespace kovran
