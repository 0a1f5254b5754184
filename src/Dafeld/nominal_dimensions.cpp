// Nominal dimensions before a rezoning step: every field that must exist against the
// size the counts of the model give it.
#include "Dafeld/nominal_dimensions.h"

#include <initializer_list>
#include <span>
#include <string>

#include "Dafeld/data_fields.h"
#include "datamanagement/array_store.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/variable_store.h"
#include "messages/error_catalogue.h"

namespace kovran {

namespace {
int32_t var(std::string_view name) {
  int64_t e = arrays::variableEntry(name);
  return e > 0 ? Dms::word(e + vme::VALUE) : 0;
}
bool flag(std::string_view name) { return (var(name) & 1) != 0; }

// Nominal sizes of one family: rows in w[0..count-1], columns in w[count..2count-1].
struct Nominal {
  std::span<int32_t> w;
  int32_t count;
  void set(int32_t n, int64_t rows, int64_t cols = 1) {
    w[size_t(n - 1)] = int32_t(rows);
    if (w.size() > size_t(count)) w[size_t(count + n - 1)] = int32_t(cols);
  }
  void set(std::initializer_list<int32_t> ns, int64_t rows, int64_t cols = 1) {
    for (int32_t n : ns) set(n, rows, cols);
  }
};

void integerNominals(Nominal& f) {
  const int32_t nakel = var("NAKEL"), nakkn = var("NAKKN"), nsysfr = var("NSYSFR"), napat = var("NAPAT"),
                napnt = var("NAPNT"), nakde = var("NAKDE"), nstael = var("NSTAEL");
  f.set(1, nakel, var("MXKNEL"));
  f.set({2, 4, 9, 11, 12, 57, 58, 109}, nakel);
  f.set({59, 105}, nakel, 2);
  f.set({5, 7, 8, 42, 49, 50, 54, 107}, nakkn);
  f.set(6, nakkn + 1);
  f.set(102, nakkn, 2);
  f.set({18, 19}, nsysfr);
  f.set(43, int64_t(var("NGEBI")) * var("NASSET") + 1);
  f.set({44, 110}, napat);
  f.set(106, napat, 2);
  f.set(103, napnt, 2);
  f.set(108, napnt);
  if (var("MOOLIT") != 0) {
    f.set(3, nakde, 6);
    f.set({162, 165}, nakde, 2);
    f.set({163, 164}, nakde);
  }
  if (var("MOOKO") != 0) {
    f.set(61, napat, var("MXKNST"));
    f.set(62, nakkn + 1);
    f.set(64, 2 * int64_t(var("NAOKN")));
    f.set(65, nakkn, var("MXLSKO"));
    f.set(66, nakkn, 2);
    f.set(67, napat);
    f.set(71, int64_t(var("ANZGEX")) + 1, var("NASSET"));
    if (var("MKDEF") != 0) {
      f.set(68, var("NAFLA"), 6);
      f.set(72, nakkn, 2);
    }
    if (var("IFKB") > 0) f.set(69, nakkn);
  }
  // Field 111 is checked with the 4 columns its definer gives it.
  if (nstael > 0) f.set(111, nstael, 4);
  if (var("NVERBE") > 0) f.set(112, var("NVERBE"), 4);
  if (flag("MKMITF")) f.set(166, nakkn);
  if (var("MOOSI") == 1) {
    const int32_t nasil = var("NASIL"), naksi = var("NAKSI");
    f.set(171, nasil, var("MXKNSI"));
    f.set(172, naksi, 2);
    f.set(173, nasil, 2);
    f.set(174, naksi);
    f.set(175, nasil);
    f.set(179, var("NAOBEL"), 2);
  }
  if (flag("BMFLAG")) {
    f.set(184, nsysfr);
    f.set(185, nakel);
  } else {
    f.set(181, nstael, 2);
  }
}

void realNominals(Nominal& f) {
  const int32_t nakel = var("NAKEL"), nakkn = var("NAKKN"), nsysfr = var("NSYSFR"), mxkokn = var("MXKOKN"),
                nakde = var("NAKDE");
  f.set(1, nakkn, mxkokn);
  f.set({6, 8}, nakel);
  f.set({9, 33, 34, 35, 36, 41, 42, 43, 45, 50, 67}, nsysfr);
  f.set(32, var("MXLGRF"));
  f.set(64, nakkn, 9);
  if (var("ELGOOC") == 0) f.set(31, var("MXLELG"));
  if (var("MOOKO") != 0) f.set(7, nakkn);
  if (var("MOODL") != 0 && var("VFLAG") == 1) f.set({37, 38, 39}, nsysfr);
  if (var("MOOVOL") == 1) {
    f.set(48, nsysfr);
    f.set({59, 60}, nakel, 3);
  }
  if (var("MOODL") != 0) {
    f.set({55, 56}, nakde);
    f.set(57, nsysfr);
  }
  if (var("MOOSI") == 1) {
    f.set({58, 183}, nsysfr);
    f.set(171, var("NAKSI"), mxkokn);
    f.set(175, var("NAKSI"));
    f.set(176, var("NASIL"));
  }
  if (var("MOOKO") != 0) {
    f.set({61, 65}, var("NAPNT"), mxkokn);
    f.set(62, 4 * int64_t(var("NAPAT")), var("MXPRIS"));
    if (var("MKDEF") != 0) {
      f.set(63, 5 * int64_t(var("NAFLA")), var("MXPRIS"));
      f.set({70, 73}, nsysfr);
      f.set(71, nakkn);
      f.set(72, nakkn, 3);
    }
  }
  if (var("IFKB") > 0) f.set(68, nakkn);
  if (var("BEDEVE") != 0) f.set(75, var("BEDEVE"));
  if (flag("BMFLAG")) {
    f.set(184, nakkn, 2);
    f.set({185, 186}, nsysfr);
  }
}

void temporaryNominals(Nominal& f) {
  const int64_t nakel = var("NAKEL"), nakkn = var("NAKKN"), nsysfr = var("NSYSFR");
  auto mx = [](std::initializer_list<int64_t> v) {
    int64_t m = 0;
    for (int64_t x : v) m = x > m ? x : m;
    return m;
  };
  f.set(1, nakel);
  f.set(2, nakkn);
  f.set(6, mx({int64_t(var("MXLSKO")) * nakkn, int64_t(var("NAPNT")), 3 * nakel, 3 * nakkn, nsysfr}));
  if (var("ELGOOC") == 0) f.set(11, var("MXLELG"));
  f.set({12, 13, 14}, nsysfr);
  if (var("ITLIN") == 4) f.set(15, nsysfr);
  f.set(16, mx({3 * nakel, nsysfr, 3 * nakkn}));
  if (var("IVLLGS") == 1) f.set(17, nsysfr);
}
}  // namespace

void CHKDIM(const int32_t* w, int32_t count, int64_t ztab, int64_t stab, std::string_view type) {
  for (int32_t n = 1; n <= count; ++n) {
    int32_t rows = w[n - 1];
    if (rows == 0) continue;
    int32_t cols = stab > 0 ? w[count + n - 1] : 1;
    bool wrong = rows != Dms::word(ztab + n - 1) || (stab > 0 && cols != Dms::word(stab + n - 1));
    if (!wrong) continue;
    PHSDMP("CHKDIM");
    FEHMLD(159, "CHKDIM", fmt::I(n, 8) + fmt::I(rows, 8) + fmt::I(cols, 8) + std::string(type));
    return;
  }
}

void DIMANP() {
  const int32_t counts[4] = {kLogicalFields, kIntegerFields, kRealFields, kTemporaryFields};
  const int32_t cols[4] = {2, 2, 2, 1};
  const char* texts[4] = {"logical", "integer", "real*8", "int+real"};
  // Scratch fields 7 to 10: nominal sizes of the four families, released in reverse.
  ScratchField s7('I', 7, counts[0], cols[0]);
  ScratchField s8('I', 8, counts[1], cols[1]);
  ScratchField s9('I', 9, counts[2], cols[2]);
  ScratchField s10('I', 10, counts[3], cols[3]);
  const ScratchField* fields[4] = {&s7, &s8, &s9, &s10};
  for (int i = 0; i < 4; ++i) {
    std::span<int32_t> w = fields[i]->view<int32_t>().span();
    for (int32_t n = 0; n < counts[i]; ++n) {
      w[size_t(n)] = 0;
      if (cols[i] == 2) w[size_t(counts[i] + n)] = 1;
    }
    Nominal f{w, counts[i]};
    if (i == 1) integerNominals(f);
    if (i == 2) realNominals(f);
    if (i == 3) temporaryNominals(f);
  }
  for (int i = 0; i < 4; ++i) {
    std::span<int32_t> w = fields[i]->view<int32_t>().span();
    const FieldTableWords& t = kFieldTableWords[i];
    CHKDIM(w.data(), counts[i], t.z, i == 3 ? 0 : t.s, texts[i]);
  }
}

}  // namespace kovran
