#include "support/element_families.h"

#include <algorithm>
#include <stdexcept>

#include <algorithm>
#include <cmath>

#include "Dafeld/data_fields.h"
#include "Element/element_families.h"
#include "Input/materials/material_parameters.h"
#include "Solver/Zelmar_PKesto/matrix_structure.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/startup_variables.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/matrix_setup.h"

namespace kovran::test {

namespace {

constexpr arrays::IntArray TYPINF{arrays::arrayAt("ELEMTYP:TYPINF")};
constexpr arrays::IntArray GRPINF{arrays::arrayAt("ELEMTYP:GRPINF")};
constexpr arrays::IntArray TYPNOD{arrays::arrayAt("ELEMTYP:TYPNOD")};
constexpr arrays::IntArray NKNDOF{arrays::arrayAt("ELEMTYP:NKNDOF")};

bool fullForm() { return vars::intVar("LSSODU").get() == 2; }

// Index of entry (r, c) of an element matrix in its column of the block.
int64_t matrixEntry(int32_t r, int32_t c, int32_t mxelfr, bool full) {
  if (full) return int64_t(r - 1) * mxelfr + c;
  if (r > c) std::swap(r, c);
  return int64_t(c) * (c - 1) / 2 + r;
}

// Stored position of (row, col) of the upper triangle, by search.
int64_t storedPosition(int32_t row, int32_t col) {
  if (row > col) std::swap(row, col);
  auto ia = smemInts(smem::SCOLS);
  auto ja = smemInts(smem::SROWI);
  for (int32_t k = ia[row - 1]; k < ia[row]; ++k)
    if (ja[k - 1] == col) return k;
  return 0;
}

std::vector<int32_t> equationsOf(const std::vector<int32_t>& nodes) {
  auto ds = intField(ifld::NodeDofStart);
  std::vector<int32_t> q;
  for (int32_t n : nodes)
    for (int32_t j = 1; j <= 3; ++j) q.push_back(ds(n) + j);
  return q;
}

}  // namespace

bool FailureSwitch::trip(Phase p, const ElementBlock& b) {
  if (phase.load() != int(p)) return false;
  const int32_t e = element.load();
  if (e != 0 && (e < b.IEL1 || e >= b.IEL1 + b.NEL)) return false;
  ++fired;
  setIstop(true);
  return true;
}

ScopedCopyFamily::ScopedCopyFamily(std::string_view of, std::string_view name, int32_t code) {
  std::vector<ElementFamily> rows = standardElementFamilies();
  // Found among the rows themselves: nothing need be installed yet (a program's main).
  const auto it = std::find_if(rows.begin(), rows.end(), [&](const ElementFamily& r) { return r.traits.name == of; });
  if (it == rows.end()) throw std::invalid_argument("no element type " + std::string(of));
  const ElementFamily f = *it;
  const ElementTraits& t = f.traits;
  ElementFamily copy{.name = std::string(name),
                     .init = f.init,
                     .stiffness = f.stiffness,
                     .residual = f.residual,
                     .groupSetup = f.groupSetup,
                     .tables = f.tables,
                     .results = f.results,
                     .traits = {.name = name,
                                .nodes = t.nodes,
                                .unknownsPerNode = t.unknownsPerNode,
                                .fourthUnknown = t.fourthUnknown,
                                .shell = t.shell,
                                .triangularShell = t.triangularShell,
                                .layeredShell = t.layeredShell,
                                .layered = t.layered,
                                .linear = t.linear,
                                .givenThickness = t.givenThickness,
                                .shape = t.shape,
                                .storage = t.storage,
                                .axisymmetric = t.axisymmetric,
                                .planeStrain = t.planeStrain,
                                .shearInterpolation = t.shearInterpolation,
                                .ownCode = code,
                                .kind = t.kind},
                     .models = f.models,
                     .title = f.title,
                     .title2 = f.title2,
                     .titleBlanks = f.titleBlanks};
  rows.push_back(std::move(copy));
  installElementFamilies(std::move(rows));
}

ScopedCopyFamily::~ScopedCopyFamily() { installStandardElementFamilies(); }

ElementFamily recordingFamily(std::shared_ptr<CallLog> log, std::shared_ptr<FailureSwitch> fail) {
  auto rec = [log](Phase p, const ElementBlock& b) {
    log->add({p, b.IEL1, b.NEL, b.MODEL, b.IMODE, b.NGP, b.LP, b.SE, b.OUT, b.IPF, 0});
  };
  ElementFamily f;
  f.name = "RECORD";
  f.init = [rec](const ElementBlock& b) { rec(Phase::Init, b); };
  f.stiffness = [rec, fail](const ElementBlock& b) {
    rec(Phase::Stiffness, b);
    return fail && fail->trip(Phase::Stiffness, b);
  };
  f.residual = [rec, fail](const ElementBlock& b) {
    rec(Phase::Residual, b);
    return fail && fail->trip(Phase::Residual, b);
  };
  return f;
}

double syntheticK(int32_t element, int32_t r, int32_t c) {
  if (r > c) std::swap(r, c);
  // Values of varied magnitude so that the summation order shows in the bits.
  const double x = std::sin(0.37 * element + 1.3 * r + 0.71 * c) * std::pow(10.0, (element + r * c) % 7 - 3);
  return r == c ? std::fabs(x) + 10.0 * c : x;
}

double syntheticR(int32_t element, int32_t i) {
  return std::cos(0.53 * element + 0.9 * i) * std::pow(10.0, (element * 3 + i) % 5 - 2);
}

ElementFamily syntheticFamily(int32_t n, std::shared_ptr<FailureSwitch> fail) {
  ElementFamily f;
  f.name = "SYNTH";
  f.init = [](const ElementBlock&) {};
  f.stiffness = [n, fail](const ElementBlock& b) {
    if (fail && fail->trip(Phase::Stiffness, b)) return true;
    const bool full = fullForm();
    for (int32_t c = 1; c <= n; ++c)
      for (int32_t r = 1; r <= (full ? n : c); ++r) {
        const int64_t j = matrixEntry(r, c, b.MXELFR, full);
        for (int32_t e = 1; e <= b.NEL; ++e) b.KE[(e - 1) + int64_t(b.NV) * (j - 1)] = syntheticK(b.IEL1 + e - 1, r, c);
      }
    return false;
  };
  f.residual = [n, fail](const ElementBlock& b) {
    if (fail && fail->trip(Phase::Residual, b)) return true;
    for (int32_t i = 1; i <= n; ++i)
      for (int32_t e = 1; e <= b.NEL; ++e) b.RE[(e - 1) + int64_t(b.NV) * (i - 1)] = syntheticR(b.IEL1 + e - 1, i);
    return false;
  };
  return f;
}

ElementFamily springFamily(int32_t m, SpringLaw law, std::shared_ptr<FailureSwitch> fail) {
  ElementFamily f;
  f.name = "SPRING";
  f.init = [](const ElementBlock&) {};
  // Unknown i = 3 (a - 1) + j of element e: gathered at column a + m (j - 1).
  auto d = [m](const ElementBlock& b, int32_t e, int32_t i) {
    const int32_t a = (i - 1) / 3 + 1, j = (i - 1) % 3 + 1;
    return b.U[(e - 1) + int64_t(b.NV) * (a + m * (j - 1) - 1)];
  };
  const int32_t n = 3 * m;
  f.stiffness = [=](const ElementBlock& b) {
    if (fail && fail->trip(Phase::Stiffness, b)) return true;
    const bool full = fullForm();
    for (int32_t e = 1; e <= b.NEL; ++e)
      for (int32_t c = 1; c <= n; ++c)
        for (int32_t r = 1; r <= (full ? n : c); ++r) {
          double v = law.c;
          if (r == c) v += springTangent(law, d(b, e, r));
          b.KE[(e - 1) + int64_t(b.NV) * (matrixEntry(r, c, b.MXELFR, full) - 1)] = v;
        }
    return false;
  };
  f.residual = [=](const ElementBlock& b) {
    if (fail && fail->trip(Phase::Residual, b)) return true;
    for (int32_t e = 1; e <= b.NEL; ++e) {
      double s = 0;
      for (int32_t i = 1; i <= n; ++i) s += d(b, e, i);
      for (int32_t i = 1; i <= n; ++i) {
        b.RE[(e - 1) + int64_t(b.NV) * (i - 1)] = springForce(law, d(b, e, i)) + law.c * s;
      }
    }
    return false;
  };
  return f;
}

void buildAssemblyModel(const AssemblyModelSpec& spec, int64_t poolWords) {
  DataBaseSetup s;
  s.arrayBlocks = true;
  s.threads = spec.threads;
  startupDataBase(s);
  freshDataFields(poolWords);
  for (int32_t k = 1; k <= 15; ++k)
    if (k <= 7 || k >= 11) SDAFL(k, 0);
  smemControl().clear();
  for (int32_t k = 1; k <= vmem::kHighest; ++k)
    if (vmemControl().length[k] > 0) VDAFL(k, 0);
  Dms::word(hdr::AbortFlag) = 0;
  setIstop(false);

  const int32_t nakel = int32_t(spec.elements.size());
  const int32_t m = nakel ? int32_t(spec.elements[0].size()) : 8;
  int32_t nakkn = 0;
  for (const auto& e : spec.elements)
    for (int32_t n : e) nakkn = std::max(nakkn, n);
  vars::intVar("NAKKN").set(nakkn);
  vars::intVar("NAKEL").set(nakel);
  vars::intVar("LSSODU").set(spec.lssodu);
  vars::intVar("ANZPRZ").set(spec.threads);
  vars::intVar("ANZPRA").set(spec.threads);
  for (auto v : {vars::intVar("NSTAEL"), vars::intVar("NVERBE"), vars::intVar("NVERKO")}) v.set(0);
  IDAFL(0, ifld::NodeI5, nakkn, 1);
  for (int32_t i = 1; i <= nakkn; ++i) intField(ifld::NodeI5)(i) = 3;
  IDAFL(0, ifld::NodeDofStart, nakkn + 1, 1);
  IDAFL(0, ifld::ElemNodes, std::max(nakel, 1), m);
  for (int32_t e = 1; e <= nakel; ++e)
    for (int32_t j = 1; j <= m; ++j) intField(ifld::ElemNodes)(e, j) = spec.elements[size_t(e - 1)][size_t(j - 1)];
  IDAFL(0, ifld::NodeNumMapA, nakkn, 1);
  IDAFL(0, ifld::NodeNumMapB, nakkn, 1);
  for (int32_t i = 1; i <= nakkn; ++i) intField(ifld::NodeNumMapA)(i) = intField(ifld::NodeNumMapB)(i) = i;
  RDAFL(0, rfld::NodeCoords, nakkn, 3);
  for (int32_t i = 1; i <= nakkn && size_t(3 * i) <= spec.coords.size(); ++i)
    for (int32_t j = 1; j <= 3; ++j) realField(rfld::NodeCoords)(i, j) = spec.coords[size_t(3 * (i - 1) + j - 1)];

  buildMatrixStructure();
  const int32_t neq = std::max(vars::intVar("NSYSFR").get(), 1);
  for (int32_t f : {rfld::DofR9, rfld::DofIncrDisp, rfld::DofR36, rfld::DofR41, rfld::DofDamping, rfld::DofR182})
  {
    RDAFL(0, f, neq, 1);
    std::fill(realField(f).span().begin(), realField(f).span().end(), 0.0);
  }
  std::fill(realField(rfld::DofR9).span().begin(), realField(rfld::DofR9).span().end(), 1.0);
  for (int32_t f : {ifld::DofI18, ifld::DofEqnNo}) {
    IDAFL(0, f, neq, 1);
    std::fill(intField(f).span().begin(), intField(f).span().end(), 1);
  }

  // Group tables and element fields.
  int32_t first = 1, mxvrel = 1, mxelfr = 3 * m;
  int64_t state = 0, output = 0, points = 0, param = 1;
  TYPINF.fill(0);
  GRPINF.fill(0);
  int32_t g = 0;
  for (const GroupSpec& gs : spec.groups) {
    ++g;
    const int32_t blocks = gs.count ? (gs.count + gs.vectorLength - 1) / gs.vectorLength : 0;
    TYPINF(g, 1) = first;
    TYPINF(g, 2) = gs.count;
    TYPINF(g, 3) = gs.npt;
    TYPINF(g, 4) = gs.stateVars;
    TYPINF(g, 5) = gs.components;
    TYPINF(g, 6) = 3 * m;
    TYPINF(g, 7) = gs.vectorLength;
    TYPINF(g, 8) = gs.count - (blocks - 1) * gs.vectorLength;
    TYPINF(g, 9) = blocks;
    TYPINF(g, 13) = 1;
    TYPINF(g, 14) = gs.outputs;
    TYPINF(g, 15) = m;
    GRPINF(g, 1) = gs.type;
    GRPINF(g, 2) = gs.model;
    GRPINF(g, 3) = 1;
    GRPINF(g, 5) = int32_t(param);
    param += 5 + modelPartLength(gs.model);
    TYPNOD(gs.type) = m;
    for (int32_t j = 1; j <= m; ++j) NKNDOF(j, gs.type) = 3;
    if (gs.count) mxvrel = std::max(mxvrel, std::min(gs.vectorLength, gs.count));
    state += int64_t(gs.count) * gs.npt * (gs.stateVars + 2 * gs.components);
    output += int64_t(gs.count) * gs.outputs;
    points += int64_t(blocks) * gs.npt;
    first += gs.count;
  }
  vars::intVar("NAKBLK").set(g);
  vars::intVar("MXVREL").set(mxvrel);
  vars::intVar("MXELFR").set(mxelfr);
  vars::intVar("LENELM").set(spec.lssodu == 2 ? mxelfr * mxelfr : mxelfr * (mxelfr + 1) / 2);
  vars::intVar("MXKOEL").set(60);
  vars::intVar("MXKNEL").set(20);
  vars::intVar("MXIWOK").set(std::max(vars::intVar("MXIWOK").get(), 20));
  vars::intVar("MXRWOK").set(std::max(vars::intVar("MXRWOK").get(), 600));
  vars::intVar("MXLELG").set(int32_t(std::max<int64_t>(state, 1)));
  vars::intVar("MXLGRF").set(int32_t(std::max<int64_t>(output, 1)));
  RDAFL(1, rfld::ElemGroupState, int32_t(std::max<int64_t>(state, 1)), 1);
  RDAFL(1, rfld::ElemOutputData, int32_t(std::max<int64_t>(output, 1)), 1);
  TDAFL(2, tfld::ElemGroupStateOld, int32_t(std::max<int64_t>(state, 1)), 1);
  IDAFL(1, ifld::FieldI10, int32_t(std::max<int64_t>(points, 1)), 1);
  RDAFL(1, rfld::ElemThickness, std::max(nakel, 1), 1);
  RDAFL(1, rfld::ElemR8, std::max(nakel, 1), 1);
  RDAFL(1, rfld::FieldR10, int32_t(std::max<int64_t>(param, 1)), 1);
  for (int32_t k = 1; k <= g; ++k) {
    realField(rfld::FieldR10)(GRPINF(k, 5)) = 210000.0;
    realField(rfld::FieldR10)(GRPINF(k, 5) + 1) = 0.3;
  }
}

void prescribeNodes(const std::vector<int32_t>& nodes) {
  auto ds = intField(ifld::NodeDofStart);
  for (int32_t n : nodes)
    for (int32_t j = 1; j <= 3; ++j) {
      intField(ifld::DofI18)(ds(n) + j) = 0;
      intField(ifld::DofEqnNo)(ds(n) + j) = 0;
    }
}

AssemblyModelSpec hexBlock(int32_t nx, int32_t ny, int32_t nz) {
  AssemblyModelSpec s;
  auto node = [&](int32_t i, int32_t j, int32_t k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
  for (int32_t k = 0; k < nz; ++k)
    for (int32_t j = 0; j < ny; ++j)
      for (int32_t i = 0; i < nx; ++i)
        s.elements.push_back({node(i, j, k), node(i + 1, j, k), node(i + 1, j + 1, k), node(i, j + 1, k),
                              node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1),
                              node(i, j + 1, k + 1)});
  for (int32_t k = 0; k <= nz; ++k)
    for (int32_t j = 0; j <= ny; ++j)
      for (int32_t i = 0; i <= nx; ++i) s.coords.insert(s.coords.end(), {double(i), double(j), double(k)});
  return s;
}

AssemblyModelSpec layerMesh(int32_t nx, int32_t ny, double thickness) {
  AssemblyModelSpec s = hexBlock(nx, ny, 1);
  for (size_t i = 2; i < s.coords.size(); i += 3) s.coords[i] *= thickness;
  return s;
}

std::vector<double> serialSyntheticMatrix(const AssemblyModelSpec& spec) {
  std::vector<double> a(smemReals(smem::SYSMKB).size(), 0.0);
  int32_t e = 0;
  for (const GroupSpec& gs : spec.groups)
    for (int32_t k = 0; k < gs.count; ++k) {
      ++e;
      const auto q = equationsOf(spec.elements[size_t(e - 1)]);
      const int32_t n = int32_t(q.size());
      for (int32_t c = 1; c <= n; ++c)
        for (int32_t r = 1; r <= c; ++r) a[size_t(storedPosition(q[r - 1], q[c - 1]) - 1)] += syntheticK(e, r, c);
    }
  return a;
}

std::vector<double> serialSyntheticResidual(const AssemblyModelSpec& spec) {
  std::vector<double> f(size_t(vars::intVar("NSYSFR").get()), 0.0);
  int32_t e = 0;
  for (const GroupSpec& gs : spec.groups)
    for (int32_t k = 0; k < gs.count; ++k) {
      ++e;
      const auto q = equationsOf(spec.elements[size_t(e - 1)]);
      for (size_t i = 0; i < q.size(); ++i) f[size_t(q[i] - 1)] += syntheticR(e, int32_t(i + 1));
    }
  return f;
}

}  // namespace kovran::test
