// B-bar kernels of the nonlinear eight-node element.
#include "Element/hexa8/hexa8_bbar.h"

#include "Element/hexa8/hexa8_layout.h"

namespace kovran {
namespace {

using hexa8::bmat;
using hexa8::defgrad;
using hexa8::nodal;

// Voigt position (1-based) of the index pair (i, j), 1-based.
constexpr int kVoigt[3][3] = {{1, 4, 5}, {4, 2, 6}, {5, 6, 3}};
constexpr int t4(int i, int j, int k, int l) { return i + 3 * j + 9 * k + 27 * l; }  // 0-based

}  // namespace

void VBBARC(int32_t NV, int32_t NEL, const double* BC, double* B, double* DY, double* DX, double* DZ) {
  const auto bc = hexa8::block(BC, NV);
  const auto b = hexa8::block(B, NV);
  double* dd[3] = {DX, DY, DZ};
  for (int a = 1; a <= 8; ++a)
    for (int j = 1; j <= 3; ++j) {
      const int c = hexa8::dof(a, j);
      for (int32_t e = 1; e <= NEL; ++e) {
        const double d = (bc(e, bmat(j, c)) - b(e, bmat(j, c))) * 0.3333333333333333;
        dd[j - 1][(e - 1) + int64_t(NV) * (a - 1)] = d;
        for (int r = 1; r <= 3; ++r) b(e, bmat(r, c)) += d;
      }
    }
}

void VUPDMA(int32_t NV, int32_t NEL, const double* FG, const double* DETF, double* D, double* CS,
            double* CM) {
  hexa8::clear(CS, int64_t(NV) * 81);
  const auto f = hexa8::block(FG, NV);
  const auto d = hexa8::block(D, NV);
  const auto cm = hexa8::block(CM, NV);
  const auto cs = hexa8::block(CS, NV);
  for (int32_t e = 1; e <= NEL; ++e) {
    double F[3][3];
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) F[i][k] = f(e, defgrad(i + 1, k + 1));
    double a[81], t[81];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k)
          for (int l = 0; l < 3; ++l) {
            const double v = d(e, hexa8::tangentColumnWise(kVoigt[i][j], kVoigt[k][l]));
            a[t4(i, j, k, l)] = v;
            cm(e, t4(i, j, k, l) + 1) = v;
          }
    // One index at a time: 4 x 81 x 3 products instead of 81 x 81.
    for (int p = 0; p < 4; ++p) {
      const int stride = p == 0 ? 1 : p == 1 ? 3 : p == 2 ? 9 : 27;
      for (int n = 0; n < 81; ++n) {
        const int idx = (n / stride) % 3, base = n - idx * stride;
        t[n] = F[idx][0] * a[base] + F[idx][1] * a[base + stride] + F[idx][2] * a[base + 2 * stride];
      }
      for (int n = 0; n < 81; ++n) a[n] = t[n];
    }
    for (int n = 0; n < 81; ++n) cs(e, n + 1) += a[n];
    const double rj = DETF[e - 1];
    static constexpr int pi[6] = {0, 1, 2, 0, 0, 1}, pj[6] = {0, 1, 2, 1, 2, 2};
    for (int r = 0; r < 6; ++r)
      for (int s = 0; s < 6; ++s)
        d(e, hexa8::tangentColumnWise(r + 1, s + 1)) = cs(e, t4(pi[r], pj[r], pi[s], pj[s]) + 1) / rj;
  }
}

void VPI2CA(int32_t NV, int32_t NEL, const double* DETF, const double* FG, const double* S, double* SIG,
            double* SW, double* TW) {
  const auto f = hexa8::block(FG, NV);
  const auto s = hexa8::block(S, NV);
  const auto sw = hexa8::block(SW, NV);
  const auto tw = hexa8::block(TW, NV);
  const auto sig = hexa8::block(SIG, NV);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      for (int32_t e = 1; e <= NEL; ++e) sw(e, i + 3 * (j - 1)) = s(e, kVoigt[i - 1][j - 1]);
  hexa8::clear(TW, int64_t(NV) * 9);
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i)
      for (int32_t e = 1; e <= NEL; ++e) {
        double acc = 0.0;
        for (int k = 1; k <= 3; ++k) {
          double sf = 0.0;
          for (int l = 1; l <= 3; ++l) sf += sw(e, k + 3 * (l - 1)) * f(e, defgrad(j, l));
          acc += f(e, defgrad(i, k)) * sf;
        }
        tw(e, i + 3 * (j - 1)) += acc;
      }
  static constexpr int pi[6] = {1, 2, 3, 1, 1, 2}, pj[6] = {1, 2, 3, 2, 3, 3};
  for (int r = 0; r < 6; ++r)
    for (int32_t e = 1; e <= NEL; ++e) sig(e, r + 1) = tw(e, pi[r] + 3 * (pj[r] - 1)) / DETF[e - 1];
}

void VIN2GR(const double* DU, int32_t NV, int32_t NEL, const double* FG, const double* B, double* E,
            double* R, double* EPS) {
  const auto du = hexa8::block(DU, NV);
  const auto f = hexa8::block(FG, NV);
  const auto b = hexa8::block(B, NV);
  const auto et = hexa8::block(E, NV);
  const auto rt = hexa8::block(R, NV);
  const auto eps = hexa8::block(EPS, NV);
  for (int32_t e = 1; e <= NEL; ++e)
    for (int a = 1; a <= 8; ++a)
      for (int r = 1; r <= 6; ++r) {
        double s = 0.0;
        for (int j = 1; j <= 3; ++j) s += b(e, bmat(r, hexa8::dof(a, j))) * du(e, nodal(a, j));
        eps(e, r) += s;
      }
  auto ix = [](int p, int q) { return 3 * (p - 1) + q; };
  for (int32_t e = 1; e <= NEL; ++e) {
    et(e, ix(1, 1)) = eps(e, 1), et(e, ix(2, 2)) = eps(e, 2), et(e, ix(3, 3)) = eps(e, 3);
    et(e, ix(1, 2)) = et(e, ix(2, 1)) = 0.5 * eps(e, 4);
    et(e, ix(1, 3)) = et(e, ix(3, 1)) = 0.5 * eps(e, 5);
    et(e, ix(2, 3)) = et(e, ix(3, 2)) = 0.5 * eps(e, 6);
  }
  hexa8::clear(R, int64_t(NV) * 9);
  for (int p = 1; p <= 3; ++p)
    for (int q = 1; q <= 3; ++q)
      for (int32_t e = 1; e <= NEL; ++e) {
        double acc = 0.0;
        for (int l = 1; l <= 3; ++l) {
          double fe = 0.0;
          for (int k = 1; k <= 3; ++k) fe += f(e, defgrad(k, p)) * et(e, ix(k, l));
          acc += fe * f(e, defgrad(l, q));
        }
        rt(e, ix(p, q)) += acc;
      }
  for (int32_t e = 1; e <= NEL; ++e) {
    eps(e, 1) = rt(e, ix(1, 1)), eps(e, 2) = rt(e, ix(2, 2)), eps(e, 3) = rt(e, ix(3, 3));
    eps(e, 4) = 2.0 * rt(e, ix(1, 2)), eps(e, 5) = 2.0 * rt(e, ix(1, 3)), eps(e, 6) = 2.0 * rt(e, ix(2, 3));
  }
}

}  // namespace kovran
