// Test support of the assembly tables: a mesh of hexahedra and quadrilaterals in the
// element-block tables' form, with its matrix structure, and plain look-ups on it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Solver/Zelmar_PKesto/fe_structures.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_tables.h"
#include "support/hex_mesh.h"

namespace kovran::test {

inline constexpr arrays::IntArray TYPINF{arrays::arrayAt("ELEMTYP:TYPINF")};
inline constexpr arrays::IntArray GRPINF{arrays::arrayAt("ELEMTYP:GRPINF")};
inline constexpr arrays::IntArray NKNDOF{arrays::arrayAt("ELEMTYP:NKNDOF")};
inline constexpr arrays::IntArray ASKIDX{arrays::arrayAt("ELEMTYP:ASKIDX")};
inline constexpr arrays::IntArray TYPSTD{arrays::arrayAt("ELEMTYP:TYPSTD")};

inline constexpr int32_t kHexType = 6, kQuadType = 1;

// A mesh in the tables' form: element rows, blocks, unknowns per node, structure.
struct BlockModel {
  int32_t nakel = 0, nrows = 0, ncols = 8, nnodes = 0, nsysfr = 0, npack = 0;
  std::vector<int32_t> nodes, start;  // ElemNodes column-major; NodeDofStart
  UpperCsr csr;
  struct Block {
    int32_t first, count, nf, nn, type;
  };
  std::vector<Block> blocks;
};

// Hexahedra (3 unknowns a node) then quadrilaterals on their own nodes (6 unknowns a
// node), an empty block between them; STRUCTURE: the elements the matrix structure is
// built from (default: all).
inline BlockModel makeBlockModel(int nx, int ny, int nz, int qx, int qy, bool repeatNode = false,
                const std::vector<std::vector<int32_t>>* structure = nullptr) {
  BlockModel m;
  int32_t nh = 0, nq = 0;
  auto hex = hexElements(nx, ny, nz, nh);
  auto quad = quadElements(qx, qy, nq);
  for (auto& e : quad)
    for (auto& n : e) n += nh;
  if (repeatNode && !quad.empty()) quad[0][3] = quad[0][2];  // two node places on one node
  m.nnodes = nh + nq;
  std::vector<int32_t> dofs(size_t(m.nnodes), 3);
  for (int32_t k = nh; k < m.nnodes; ++k) dofs[size_t(k)] = 6;
  std::vector<std::vector<int32_t>> all = hex;
  all.insert(all.end(), quad.begin(), quad.end());
  m.nakel = int32_t(all.size());
  m.nrows = m.nakel + 3;
  m.nodes.assign(size_t(m.nrows) * m.ncols, 0);
  for (int32_t i = 0; i < m.nakel; ++i)
    for (size_t j = 0; j < all[size_t(i)].size(); ++j) m.nodes[j * m.nrows + size_t(i)] = all[size_t(i)][j];
  m.start.assign(size_t(m.nnodes) + 1, 0);
  for (int32_t k = 1; k <= m.nnodes; ++k) m.start[size_t(k)] = m.start[size_t(k - 1)] + dofs[size_t(k - 1)];
  m.nsysfr = m.start[size_t(m.nnodes)];
  m.csr = assemble(m.nnodes, structure ? *structure : all, dofs, 0);
  m.blocks = {{1, int32_t(hex.size()), 24, 8, kHexType}, {int32_t(hex.size()) + 1, 0, 0, 0, kHexType},
              {int32_t(hex.size()) + 1, int32_t(quad.size()), 24, 4, kQuadType}};
  m.npack = 24 * 25 / 2;
  vars::intVar("NAKKN").set(m.nnodes);
  vars::intVar("NAKBLK").set(int32_t(m.blocks.size()));
  for (size_t b = 0; b < m.blocks.size(); ++b) {
    TYPINF(int64_t(b) + 1, 1) = m.blocks[b].first;
    TYPINF(int64_t(b) + 1, 2) = m.blocks[b].count;
    TYPINF(int64_t(b) + 1, 6) = m.blocks[b].nf;
    TYPINF(int64_t(b) + 1, 15) = m.blocks[b].nn;
    GRPINF(int64_t(b) + 1, 1) = m.blocks[b].type;
  }
  for (int32_t j = 1; j <= 8; ++j) NKNDOF(j, kHexType) = 3;
  for (int32_t j = 1; j <= 4; ++j) NKNDOF(j, kQuadType) = 6;
  return m;
}

// The element's unknowns in node order.
inline std::vector<int32_t> unknowns(const BlockModel& m, int32_t e, const BlockModel::Block& b) {
  std::vector<int32_t> u;
  for (int32_t j = 1; j <= b.nn; ++j) {
    const int32_t n = m.nodes[size_t((j - 1) * m.nrows + e - 1)];
    for (int32_t d = 1; d <= NKNDOF(j, b.type); ++d) u.push_back(m.start[size_t(n - 1)] + d);
  }
  return u;
}

// Position of (lo, hi) by a plain search of the structure.
inline int32_t search(const BlockModel& m, int32_t a, int32_t b) {
  const int32_t lo = std::min(a, b), hi = std::max(a, b);
  for (int32_t k = m.csr.ia[size_t(lo - 1)]; k < m.csr.ia[size_t(lo)]; ++k)
    if (m.csr.ja[size_t(k - 1)] == hi) return k;
  return 0;
}

}  // namespace kovran::test
