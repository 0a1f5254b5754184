// Test support: blocks of triangular membranes (ITRIA1) with their own storage.
//
//   MembraneBlock  one vector block (LD rows, NEL elements) of every array ELMIDM and the
//                  membrane kernels take: coordinates and displacements (node n,
//                  direction d), element data (97 values, leading dimension NEL), point
//                  state, ElemR8, thickness, the work array and the element matrices;
//                  call() hands it to ELMIDM, init() runs mode 2 and returns the failure
//                  record, phase() hands everything to ELMADM and ELMRDM (the state
//                  changes in sd, ElemI185 in i185); views give the kernels' arguments;
//                  setTriangle copies a triangle of a FlatSheet
//   fillRandom     a random triangle of size about SIZE near the origin, its normal well
//                  off the XY-plane
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "Element/membrane/membrane_element.h"
#include "Element/membrane/membrane_kernels.h"
#include "Element/membrane/membrane_layout.h"
#include "support/shell_mesh.h"

namespace kovran::test {

struct MembraneBlock {
  int32_t ld, nel, outputValues, model = 1, mxelfr = 9;
  std::vector<double> xe, u, out, se, vol, thick, wk, ke, re, sd, mst14 = std::vector<double>(20, 0.0);
  std::vector<int32_t> gr = std::vector<int32_t>(21, 0), i185, iw;
  MembraneBlock(int32_t ldIn, int32_t nelIn, int32_t outputValuesIn = membrane::kDataValuesOperators)
      : ld(ldIn), nel(nelIn), outputValues(outputValuesIn), xe(size_t(ld) * 9), u(size_t(ld) * 9),
        out(size_t(std::max(nel, 1)) * size_t(outputValues)), se(size_t(std::max(nel, 1)) * 19),
        vol(size_t(nel) + 4, -1.0), thick(size_t(std::max(nel, 1)), 1.0), wk(size_t(ld) * 300),
        ke(size_t(ld) * 81), re(size_t(ld) * 9), sd(se.size(), 0.0), i185(size_t(nel) + 4, 0), iw(size_t(ld), 0) {
    gr[2] = 1;   // points per layer
    gr[3] = membrane::kHistoryValues;
    gr[4] = membrane::kStressComponents;
    gr[12] = 1;  // layers
    gr[13] = outputValues;
  }
  double& x(int32_t e, int32_t n, int32_t d) { return xe[size_t(e - 1) + size_t(ld) * (membrane::nodal(n, d) - 1)]; }
  double& disp(int32_t e, int32_t n, int32_t d) { return u[size_t(e - 1) + size_t(ld) * (membrane::nodal(n, d) - 1)]; }
  // Unknown j = 3(n - 1) + d of element e.
  double& dof(int32_t e, int32_t j) { return disp(e, (j - 1) / 3 + 1, (j - 1) % 3 + 1); }
  double& data(int32_t e, int32_t v) { return out[size_t(e - 1) + size_t(nel) * (v - 1)]; }
  double& state(int32_t e, int32_t v) { return se[size_t(e - 1) * 19 + size_t(v - 1)]; }
  double& work(int32_t e, int32_t c) { return wk[size_t(e - 1) + size_t(ld) * (c - 1)]; }
  double& matrix(int32_t e, int32_t p) { return ke[size_t(e - 1) + size_t(ld) * (p - 1)]; }
  double& force(int32_t e, int32_t j) { return re[size_t(e - 1) + size_t(ld) * (j - 1)]; }

  ElementBlock call(int32_t mode = 2, InitFailure* fail = nullptr) {
    ElementBlock b;
    b.XE = xe.data(), b.NV = ld, b.OUT = out.data(), b.SE = se.data(), b.VOL = vol.data(), b.TH = thick.data();
    b.GR = GroupRecord(gr.data()), b.IEL1 = 1, b.NEL = nel, b.MODEL = model, b.NGP = 1, b.LP = 19, b.IMODE = mode;
    b.INITFAIL = fail;
    return b;
  }
  // The arrays of the stiffness and residual phases (after init()).
  ElementBlock phase() {
    ElementBlock b = call(0);
    b.U = u.data(), b.KE = ke.data(), b.LENELM = int32_t(ke.size() / size_t(ld)), b.MXELFR = mxelfr;
    b.RE = re.data(), b.WK = wk.data(), b.MXRWOK = 300, b.SD = sd.data(), b.I185 = i185.data(), b.IW = iw.data();
    b.MXIWOK = 1, b.PARAM = mst14.data();
    return b;
  }
  // Full storage in rows of MX (the scatter's), MX x MX positions.
  void rows(int32_t mx) {
    mxelfr = mx;
    ke.assign(size_t(ld) * size_t(mx) * size_t(mx), 0.0);
  }
  InitFailure init() {
    InitFailure f;
    ELMIDM(call(2, &f));
    return f;
  }
  void setTriangle(int32_t e, const FlatSheet& s, int t) {
    for (int n = 1; n <= 3; ++n)
      for (int d = 1; d <= 3; ++d) x(e, n, d) = s.at(t, n - 1)[size_t(d - 1)];
  }

  // Views of the kernels' arguments. The operators: the stored ones (element data).
  membrane::DataRows<const double> dataRows() const { return {out.data(), nel}; }
  membrane::Operators operators() const {
    return {{out.data() + size_t(nel) * (membrane::kDataGrad.first - 1), nel},
            {out.data() + size_t(nel) * (membrane::kDataLinStrain.first - 1), nel}};
  }
  membrane::WorkRows<double> workAt(int32_t c) { return {wk.data() + size_t(ld) * (c - 1), ld}; }
  membrane::WorkRows<const double> disps() const { return {u.data(), ld}; }
  membrane::WorkRows<double> matrices() { return {ke.data(), ld}; }
  membrane::WorkRows<double> forces() { return {re.data(), ld}; }
  // The gradient outputs in work columns 50, 53, 56, 59 (as the stiffness phase places them).
  membrane::Gradients gradients() { return {workAt(50), workAt(53), workAt(56), workAt(59)}; }
};

inline void fillRandom(MembraneBlock& b, int32_t e, std::mt19937& rng, double size = 1.0) {
  std::uniform_real_distribution<double> u(-0.3, 0.3);
  const double base[3][3] = {{0, 0, 0}, {1, 0.1, 0.2}, {0.2, 1, -0.3}};
  for (int n = 1; n <= 3; ++n)
    for (int d = 1; d <= 3; ++d) b.x(e, n, d) = size * (base[n - 1][d - 1] + u(rng));
}

}  // namespace kovran::test
