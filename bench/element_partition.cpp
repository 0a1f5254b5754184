// Element partition and assembly tables on cube meshes of hexahedra.
//   bench_element_partition [edge ...]   (default edges 46 and 100: ~100k and 1M elements)
// Per mesh and thread count (1 and 8): outer faces with the element graph (BELTOP), the
// partition (ELGRAF, PRTCPY, ELPERM), then the scatter table, the ordered slot tables
// and the recovery slot tables (INSADR plain and ordered, INSRHS); seconds of each step
// and the memory of EIADR, ADRKEN and RHSADR.
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "ElementLoops/address_tables.h"
#include "ElementLoops/element_partition.h"
#include "Driver/equations/outer_faces.h"
#include "Driver/assembly/recovery_addresses.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"

using namespace kovran;

namespace {

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

struct Cube {
  int32_t nel = 0, nnodes = 0;
  std::vector<int32_t> nodes;  // column-major, nel rows, 8 columns
};

Cube cube(int32_t n) {
  Cube c;
  c.nel = n * n * n;
  c.nnodes = (n + 1) * (n + 1) * (n + 1);
  c.nodes.resize(size_t(c.nel) * 8);
  auto node = [&](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
  int32_t e = 0;
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i, ++e) {
        const int32_t v[8] = {node(i, j, k),     node(i + 1, j, k),     node(i + 1, j + 1, k),     node(i, j + 1, k),
                              node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)};
        for (int a = 0; a < 8; ++a) c.nodes[size_t(a) * c.nel + e] = v[a];
      }
  return c;
}

// Upper-triangle structure of 3 unknowns per node, node couplings of the hexahedra.
void structure(const Cube& c, std::vector<int32_t>& ia, std::vector<int32_t>& ja) {
  std::vector<std::vector<int32_t>> adj(size_t(c.nnodes) + 1);
  for (int32_t e = 0; e < c.nel; ++e)
    for (int a = 0; a < 8; ++a)
      for (int b = 0; b < 8; ++b) {
        const int32_t na = c.nodes[size_t(a) * c.nel + e], nb = c.nodes[size_t(b) * c.nel + e];
        if (nb >= na) adj[size_t(na)].push_back(nb);
      }
  ia.assign(size_t(3) * c.nnodes + 1, 0);
  ja.clear();
  ia[0] = 1;
  for (int32_t n = 1; n <= c.nnodes; ++n) {
    auto& v = adj[size_t(n)];
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    for (int d = 1; d <= 3; ++d) {
      const int32_t row = 3 * (n - 1) + d;
      for (int32_t m : v)
        for (int f = 1; f <= 3; ++f) {
          const int32_t col = 3 * (m - 1) + f;
          if (col >= row) ja.push_back(col);
        }
      ia[size_t(row)] = int32_t(ja.size()) + 1;
    }
    v = {};
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int32_t> edges;
  for (int i = 1; i < argc; ++i) edges.push_back(std::atoi(argv[i]));
  if (edges.empty()) edges = {46, 100};
  startupDataBase();
  const arrays::IntArray typinf{arrays::arrayAt("ELEMTYP:TYPINF")}, grpinf{arrays::arrayAt("ELEMTYP:GRPINF")},
      nkndof{arrays::arrayAt("ELEMTYP:NKNDOF")};
  const int32_t hex = vars::intVar("IHEXA1").get();
  std::vector<int32_t> typnod(50, 0);
  typnod[size_t(hex - 1)] = 8;
  for (int j = 1; j <= 8; ++j) nkndof(j, hex) = 3;
  std::printf("| elements | threads | faces+graph s | partition s | EIADR s | ordered s | INSRHS s | EIADR MB | ADRKEN MB | RHSADR MB |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
  for (int32_t n : edges) {
    Cube c = cube(n);
    std::vector<int32_t> ia, ja;
    structure(c, ia, ja);
    const int32_t nnz = ia.back() - 1, nsysfr = 3 * c.nnodes;
    std::vector<int32_t> start(size_t(c.nnodes) + 1);
    for (int32_t k = 0; k <= c.nnodes; ++k) start[size_t(k)] = 3 * k;
    for (int32_t nthr : {1, 8}) {
      vars::intVar("NAKEL").set(c.nel);
      vars::intVar("NAKKN").set(c.nnodes);
      vars::intVar("ANZPRZ").set(nthr);
      std::vector<int32_t> nodes = c.nodes, type(size_t(c.nel), hex);
      std::vector<int32_t> faces(size_t(faceTableRows(type.data(), c.nel)) * 6);
      double t0 = now();
      BELTOP(nodes.data(), c.nel, 8, type.data(), faces.data(), int32_t(faces.size() / 6), typnod.data(), 50);
      faces = {};
      double t1 = now();
      std::vector<int32_t> key(size_t(c.nel), 60101), perm(static_cast<size_t>(c.nel)), blen(size_t(c.nel), 63);
      std::iota(perm.begin(), perm.end(), 1);
      int32_t ngrp = 0, nchg = 0, dopart = 1;
      ELGRAF(key.data(), perm.data(), blen.data(), c.nel, ngrp, nchg, dopart);
      if (dopart > 0) {
        std::vector<int32_t> f40(size_t(ngrp) * 9 * nthr), itemp(nodes.size());
        std::vector<double> rtemp(static_cast<size_t>(c.nel));
        PRTCPY(f40.data(), ngrp, ngrp, nthr);
        ELPERM(nodes.data(), c.nel, 8, type.data(), nullptr, nullptr, nullptr, 0, nullptr, nullptr, perm.data(),
               blen.data(), rtemp.data(), itemp.data(), c.nel);
      } else {
        GRFFRE();
      }
      double t2 = now();
      vars::intVar("NAKBLK").set(1);
      typinf(1, 1) = 1, typinf(1, 2) = c.nel, typinf(1, 6) = 24, typinf(1, 15) = 8;
      grpinf(1, 1) = hex;
      const int32_t npack = 300;
      std::vector<int32_t> eiadr(size_t(c.nel) * npack), one(1);
      INSADR(nodes.data(), c.nel, 8, start.data(), eiadr.data(), c.nel, npack, ia.data(), nsysfr, ja.data(), nnz,
             one.data(), 1, 1, one.data(), one.data(), false);
      double t3 = now();
      std::vector<int32_t> adrken(size_t(nnz) + 1), cnte(static_cast<size_t>(c.nel)), cntp(static_cast<size_t>(nnz));
      INSADR(nodes.data(), c.nel, 8, start.data(), eiadr.data(), c.nel, npack, ia.data(), nsysfr, ja.data(), nnz,
             adrken.data(), nnz + 1, 1, cnte.data(), cntp.data(), true);
      double t4 = now();
      eiadr = {};
      cntp = {};
      std::vector<int32_t> rhsadr(size_t(c.nel) * 24), adrren(size_t(nsysfr) + 1), cntq(size_t(nsysfr) + 1);
      INSRHS(nodes.data(), c.nel, 8, start.data(), adrren.data(), nsysfr + 1, rhsadr.data(), cnte.data(), cntq.data(),
             1, 24);
      double t5 = now();
      const double mb = 1.0 / (1024.0 * 1024.0);
      std::printf("| %d | %d | %.2f | %.2f | %.2f | %.2f | %.2f | %.0f | %.0f | %.0f |\n", c.nel, nthr, t1 - t0, t2 - t1,
                  t3 - t2, t4 - t3, t5 - t4, 4.0 * c.nel * npack * mb, 4.0 * (nnz + 1) * mb, 4.0 * c.nel * 24 * mb);
      std::fflush(stdout);
    }
  }
  return 0;
}
