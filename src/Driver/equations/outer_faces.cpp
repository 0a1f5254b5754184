// BELTOP: outer faces of the deformable mesh, with the element graph filled on the way.
#include "Driver/equations/outer_faces.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Driver/equations/face_keys.h"
#include "ElementLoops/element_partition.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

// Per node a doubly linked list of unmatched face rows, in insertion order; entry n
// (1..NAKKN) is node n's sentinel.
struct Buckets {
  std::vector<int32_t> row, next, prev;
  explicit Buckets(int32_t nakkn)
      : row(size_t(nakkn) + 1, -1), next(size_t(nakkn) + 1, 0), prev(size_t(nakkn) + 1, 0) {
    for (int32_t n = 1; n <= nakkn; ++n) prev[size_t(n)] = n;  // empty ring: last entry is the sentinel
  }
  // FACADD: row F at the end of node N's bucket.
  void add(int32_t n, int32_t f) {
    const int32_t k = int32_t(row.size());
    const int32_t last = prev[size_t(n)];
    row.push_back(f);
    next.push_back(0);
    prev.push_back(last);
    next[size_t(last)] = k;
    prev[size_t(n)] = k;
  }
  // FACDEL: unlink entry K of node N's bucket.
  void remove(int32_t n, int32_t k) {
    const int32_t p = prev[size_t(k)], x = next[size_t(k)];
    next[size_t(p)] = x;
    if (x != 0)
      prev[size_t(x)] = p;
    else
      prev[size_t(n)] = p;
  }
};

}  // namespace

int64_t faceTableRows(const int32_t* typeCode, int32_t nakel) {
  int64_t rows = 0;
  for (int32_t i = 0; i < nakel; ++i) rows += faceRowsOfType(typeCode[i]);
  return std::max<int64_t>(rows, 1);
}

void BELTOP(const int32_t* elemNodes, int32_t nrows, int32_t ncols, const int32_t* typeCode, int32_t* faces,
            int32_t nfrow, const int32_t* typnod, int32_t ntypes) {
  const int32_t nakel = NAKEL.get();
  const int32_t nakkn = vars::intVar("NAKKN").get();
  auto col = [&](int32_t c) { return faces + int64_t(c - 1) * nfrow; };
  auto at = [&](int32_t r, int32_t c) -> int32_t& { return faces[int64_t(c - 1) * nfrow + (r - 1)]; };

  GRFINI(nakkn, nrows);
  Buckets buckets(nakkn);
  std::vector<int32_t> nnOf(size_t(std::max(nakel, 1)), 0);
  int32_t nf = 0;
  for (int32_t i = 1; i <= nakel; ++i) {
    const int32_t ty = typeCode[i - 1];
    const FaceBuilder build = faceBuilderOfType(ty);
    if (!build || ty < 1 || ty > ntypes) errorStop(46, "BELTOP", fmt::I(ty, 8));
    const int32_t nn = typnod[ty - 1];
    if (nn < 1 || nn > 20 || nn > ncols)
      FEHMLD(41, "BELTOP", "BELTOP: element " + std::to_string(i) + " has more nodes than its table");
    int32_t nodes[20];
    for (int32_t j = 0; j < nn; ++j) {
      nodes[j] = elemNodes[int64_t(j) * nrows + (i - 1)];
      if (nodes[j] < 1 || nodes[j] > nakkn)
        FEHMLD(41, "BELTOP",
               "BELTOP: element " + std::to_string(i) + " names node " + std::to_string(nodes[j]));
    }
    if (int64_t(nf) + faceRowsOfType(ty) > nfrow)
      FEHMLD(41, "BELTOP", "BELTOP: face table of " + std::to_string(nfrow) + " rows too short");
    nnOf[size_t(i - 1)] = nn;
    GRFNOD(nn, nodes, i);
    build(nf, nfrow, i, faces, nodes);
  }

  if (nf >= 2) HSORT5(col(1), col(2), col(3), col(4), col(5), nf);

  for (int32_t f = 1; f <= nf; ++f) {
    const int32_t n = at(f, 1);
    if (n == 0) continue;
    bool matched = false;
    for (int32_t k = buckets.next[size_t(n)]; k != 0; k = buckets.next[size_t(k)]) {
      const int32_t g = buckets.row[size_t(k)];
      if (at(g, 2) == at(f, 3) && at(g, 3) == at(f, 2)) {
        at(f, 1) = 0;
        at(g, 1) = 0;
        GRFADD(at(f, 5), at(g, 5));
        buckets.remove(n, k);
        matched = true;
        break;
      }
    }
    if (!matched) buckets.add(n, f);
  }

  GRFNBR(elemNodes, nrows, nnOf.data(), nakel);

  // Compaction: unmatched rows up, then the second rows of quadrilaterals out.
  int32_t kept = 0;
  for (int32_t f = 1; f <= nf; ++f) {
    if (at(f, 1) == 0 || at(f, 4) == -1) continue;
    ++kept;
    if (kept != f)
      for (int32_t c = 1; c <= 5; ++c) at(kept, c) = at(f, c);
  }
  NAFLA.set(kept);
}

}  // namespace kovran
