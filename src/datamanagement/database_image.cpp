// Data-base image: records straight from DmsArea and the pool arrays (no copies of
// the ranges); only the 29 control words of a pool are staged in its first words.
#include "datamanagement/database_image.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "datamanagement/array_store.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/layer_hooks.h"
#include "datamanagement/pool_growth.h"
#include "datamanagement/record_io.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_store.h"

namespace kovran {

namespace {
constexpr int kImageState = 55;
constexpr std::string_view kProduct = "Diroz Uvidovodar Udirer ";
constexpr std::string_view kDumped = " dumped - DATE : ";
constexpr std::string_view kMachineTag = " MACHINE : ";
static_assert(kProduct.size() + kImageRevision.size() + kDumped.size() == 44);

// Error code of the last failed record of a range (before its report wrote anything).
int t_failCode = 0;

int64_t lenrec() {
  word_t l = Dms::word(hdr::LENREC);
  return l > 0 ? l : 32768;
}

void recordReport(int unit, std::string_view mode, int64_t n, int64_t first, int64_t len, bool write) {
  std::string m(mode.size() > 2 ? mode.substr(2) : std::string_view());
  const std::string file = rio::fileName(unit), reason = rio::lastReason();
  const bool checksum = !write && t_failCode == rio::kChecksum;
  auto block = [&](auto&& out) {
    out("");
    out(std::string(71, '*'));
    out(" Write error for " + m + "  UNIT=" + fmt::I(unit, 2) + " LENGTH=" + fmt::I(n, 10) +
        " IADSTA=" + fmt::I(first, 10) + " LENACT=" + fmt::I(len, 10));
    if (write || checksum) out(" File " + (file.empty() ? std::string("(scratch)") : file) + " : " + reason);
    out(std::string(71, '*'));
  };
  block([](std::string_view l) {
    if (rio::isOpen(7) && rio::writeLine(7, l) == 0 && rio::flush(7) == 0) return;
    if (rio::isOpen(7)) std::fprintf(stderr, "%.*s\n", int(l.size()), l.data());
    else msgLine(l);
  });
  if (Dms::word(hdr::IDMINI) == 1) {
    UNTLST(mode);
    msgLine("");
    rio::flush(Dms::word(hdr::MSGDEV) > 0 ? Dms::word(hdr::MSGDEV) : kMessageUnit);
    DIRDMP(mode);
    if (write) block([](std::string_view l) { if (rio::isOpen(kListing)) rio::writeLine(kListing, l); });
  }
}

// One record of N words; false on failure (not reported).
bool oneRecord(word_t* area, int64_t n, int unit, bool write) {
  size_t bytes = size_t(n) * sizeof(word_t);
  t_failCode = 0;
  if (write) return rio::writeRecord(unit, area, bytes) == 0;
  size_t got = 0;
  int rc = rio::readRecord(unit, area, bytes, got);
  if (rc > 0) t_failCode = rio::lastCode();
  // A record of another length is a damaged image, never a partial read.
  return rc == 0 && got == bytes;
}

bool isWrite(std::string_view mode) { return !mode.empty() && mode[0] == 'W'; }

void checkMode(std::string_view mode, std::string_view routine) {
  if (mode.empty() || (mode[0] != 'W' && mode[0] != 'R')) DMERR(2, routine, mode);
}

// Stops the run after a failed write of an image.
[[noreturn]] void writeFailed(std::string_view routine) { PRGEND(routine); }

// Loader refusal of a damaged image.
[[noreturn]] void damaged(std::string_view routine) {
  msgLine(" >>> AN ERROR OCCURED DURING ARRAY MANAGEMENT");
  PRGEND(routine);
}

// A record that fails its check sum: the file is named, then read error 82.
[[noreturn]] void checksumFailed(int unit, std::string_view routine) {
  std::string file = rio::fileName(unit);
  msgLine(" >>> The restart file " + (file.empty() ? "of unit " + std::to_string(unit) : file) +
          " is damaged: a record fails its check sum.");
  numberedError(82, routine, fmt::I(unit, 3) + " from " + std::string(routine) + ".");
  PRGEND(routine);
}

// A range that could not be read: damaged (check sum) or cut short (end of file).
[[noreturn]] void rangeFailed(int unit, std::string_view routine) {
  if (t_failCode == rio::kChecksum) checksumFailed(unit, routine);
  DMERR(1, routine, " ");
}

// A single record (title, sizes) that could not be read.
void recordFailed(int unit, int rc, std::string_view routine) {
  if (rc > 0 && rio::lastCode() == rio::kChecksum) checksumFailed(unit, routine);
}

// Reads or writes the 16-byte sizes record; false at end of file or bad length.
bool sizesRecord(int unit, int64_t v[4], bool write) {
  word_t w[4];
  if (write) {
    for (int i = 0; i < 4; ++i) w[i] = word_t(v[i]);
    return rio::writeRecord(unit, w, sizeof w) == 0;
  }
  size_t got = 0;
  int rc = rio::readRecord(unit, w, sizeof w, got);
  recordFailed(unit, rc, "AMLOAD");
  if (rc != 0 || got != sizeof w) return false;
  for (int i = 0; i < 4; ++i) v[i] = w[i];
  return true;
}

std::string machineName() {
  word_t k[2] = {Dms::word(hdr::MACKEY), Dms::word(hdr::MACKEY + 1)};
  return KEYNAM(k, 8);
}
}  // namespace

// ---- record I/O -----------------------------------------------------------------------

void DMWR1(word_t* area, int64_t n, int unit, std::string_view mode, int& ierr) {
  checkMode(mode, "DMWR1");
  ierr = 0;
  if (!oneRecord(area, n, unit, isWrite(mode))) {
    ierr = 1;
    recordReport(unit, mode, n, 1, n, isWrite(mode));
  }
}

void DMWR(word_t* area, int64_t n, int unit, std::string_view mode, int& ierr) {
  checkMode(mode, "DMWR");
  int64_t rec = lenrec();
  if (n <= rec) {
    DMWR1(area, n < 0 ? 0 : n, unit, mode, ierr);
    return;
  }
  bool write = isWrite(mode);
  for (int64_t first = 1; first <= n; first += rec) {
    int64_t len = n - first + 1 < rec ? n - first + 1 : rec;
    ierr = 1;
    if (!oneRecord(area + (first - 1), len, unit, write)) {
      recordReport(unit, mode, n, first, len, write);
      return;
    }
    ierr = 0;
  }
}

// ---- DmsArea image --------------------------------------------------------------------

std::string imageRevision(std::string_view title) {
  if (!title.starts_with(kProduct)) return {};
  std::string_view rest = title.substr(kProduct.size());
  size_t end = rest.find(kDumped);
  if (end == std::string_view::npos || end > 8) return {};
  return std::string(rest.substr(0, end));
}

std::string imageTitle() {
  std::time_t t = std::time(nullptr);
  char buf[32] = {};
  std::tm tmv{};
  localtime_r(&t, &tmv);
  std::strftime(buf, sizeof buf, "%a %b %e %H:%M:%S %Y", &tmv);  // "Wed Dec 16 00:13:48 2026"
  std::string c(buf);
  std::string date = c.substr(0, 3) + "," + c.substr(4, 3) + " " + c.substr(8, 2) + " " + c.substr(20, 4) + " ";
  std::string s = std::string(kProduct) + std::string(kImageRevision) + std::string(kDumped) + date +
                  std::string(kMachineTag) + machineName() + " ";
  s.resize(80, ' ');
  return s;
}

void AMDUMP(int unit) {
  if (Dms::word(kImageState) == 2) return;
  if (Dms::word(hdr::IDMINI) == 0) AMERR(32, "AMDUMP", " ");
  StoreRef s = dmsStore();
  std::string title = imageTitle();
  if (rio::writeRecord(unit, title.data(), 80) != 0) {
    recordReport(unit, "W-L", 20, 1, 20, true);
    writeFailed("AMDUMP");
  }
  int64_t sizes[4] = {s.c(hdr::LENHDR) - 1, int64_t(s.c(hdr::NEXT)) - s.c(hdr::IDATA),
                      int64_t(s.c(hdr::MAXC)) - s.c(hdr::IDIR) + 1, s.c(hdr::MAXC)};
  if (!sizesRecord(unit, sizes, true)) {
    recordReport(unit, "W-L", 4, 1, 4, true);
    writeFailed("AMDUMP");
  }
  int ierr = 0;
  word_t* a = Dms::base();
  DMWR(a + 1, sizes[0], unit, "W-L", ierr);
  if (ierr == 0) DMWR(a + (s.c(hdr::IDATA) - 1), sizes[1], unit, "W-L", ierr);
  if (ierr == 0) DMWR(a + (s.c(hdr::IDIR) - 1), sizes[2], unit, "W-L", ierr);
  if (ierr != 0 || rio::flush(unit) != 0) writeFailed("AMDUMP");
  Dms::word(kImageState) = 2;
}

void DMDUMP(int unit) {
  Dms::word(kImageState) = 0;
  if (Dms::word(hdr::IAMINI) > 0) AMDUMP(unit);
}

void AMLOAD(int unit) {
  StoreRef s = dmsStore();
  const word_t runIamini = s.c(hdr::IAMINI), runVm = Dms::word(hdr::VMINIT_DONE);
  if (Dms::word(kImageState) == 1) return;
  if (runIamini == 0) return;
  if (Dms::word(hdr::IDMINI) == 0) AMERR(32, "AMLOAD", " ");

  char title[80];
  size_t got = 0;
  int rc = rio::readRecord(unit, title, sizeof title, got);
  if (rc == -1) AMERR(28, "AMLOAD", " ");
  recordFailed(unit, rc, "AMLOAD");
  std::string_view t(title, rc == 0 ? (got < 80 ? got : 80) : 0);
  size_t at = t.find("MACHINE : ");
  if (rc != 0 || at == std::string_view::npos) {
    msgLine(" >>> Not an Kovran Restart file !!!");
    PRGEND("AMLOAD");
  }
  if (std::string rev = imageRevision(t); !rev.empty() && rev != kImageRevision) {
    msgLine(" >>> The restart file " + rio::fileName(unit) + " holds an image of revision " + rev +
            "; this program reads revision " + std::string(kImageRevision) + " only.");
    PRGEND("AMLOAD");
  }
  std::string other(t.substr(at + 10, 8));
  other.resize(8, ' ');
  if (other != machineName()) msgLine(" >>> FILE NOT COMPATIBLE WITH CURRENT MACHINE");

  int64_t v[4];
  if (!sizesRecord(unit, v, false)) AMERR(28, "AMLOAD", " ");
  int64_t H = v[0], D = v[1], R = v[2], M = v[3];
  const int64_t maxc = s.c(hdr::MAXC), idata = s.c(hdr::IDATA);
  if (H < 0 || D < 0 || R < 0 || M < 1) damaged("AMLOAD");
  if (H + D + R + 1 > maxc) AMERR(17, "AMLOAD", fmt::I(H + D + R + 1, 10));
  // The image must have the running header length and first data word, and its data
  // and directory must not overlap in the present area.
  if (H != int64_t(s.c(hdr::LENHDR)) - 1) damaged("AMLOAD");

  std::vector<word_t> head(size_t(H) + 1);  // head[i] = word i + 1 of the image
  int ierr = 0;
  DMWR(head.data() + 1, H, unit, "R-L", ierr);
  if (ierr) rangeFailed(unit, "AMLOAD");
  auto hw = [&](int w) { return head[size_t(w) - 1]; };
  if (hw(hdr::LENREC) != s.c(hdr::LENREC) || hw(hdr::MACHTY) != s.c(hdr::MACHTY)) damaged("AMLOAD");
  if (hw(hdr::IDATA) != idata || int64_t(hw(hdr::NEXT)) - hw(hdr::IDATA) != D) damaged("AMLOAD");
  if (hw(hdr::IAMINI) != 0 && int64_t(hw(hdr::IDIR)) != M - R + 1) damaged("AMLOAD");
  int64_t F = runVm == 1 ? maxc - M : maxc - hw(hdr::IDIRS) + 1;
  int64_t newIdir = int64_t(hw(hdr::IDIR)) + F;
  if (hw(hdr::IAMINI) != 0 && (newIdir < idata + D || newIdir + R - 1 > maxc)) damaged("AMLOAD");

  // Header words 2 .. LENHDR; the words kept from the running program come back below.
  // The unit table is the running program's (it is not in the image): its words stay, so a
  // failed read below reports with the running table, not with the image's words.
  static constexpr int kUnitWords[] = {hdr::IUNTAB, hdr::LENUNT, hdr::MAXUNT, hdr::NUMUNT};
  word_t units[std::size(kUnitWords)];
  for (size_t i = 0; i < std::size(kUnitWords); ++i) units[i] = Dms::word(kUnitWords[i]);
  std::memcpy(Dms::base() + 1, head.data() + 1, size_t(H) * sizeof(word_t));
  for (size_t i = 0; i < std::size(kUnitWords); ++i) Dms::word(kUnitWords[i]) = units[i];
  DMWR(Dms::base() + (idata - 1), D, unit, "R-L", ierr);
  if (ierr) rangeFailed(unit, "AMLOAD");
  if (s.c(hdr::IAMINI) == 0) {
    s.c(hdr::IAMINI) = runIamini;
    Dms::word(hdr::VMINIT_DONE) = runVm;
    return;
  }
  if (runVm != 1 && hw(hdr::VMINIT_DONE) == 1) R = int64_t(hw(hdr::IDIRS)) - hw(hdr::IDIR);
  s.c(hdr::ILAST) += word_t(F);
  s.c(hdr::IDIR) += word_t(F);
  s.c(hdr::IDIRS) += word_t(F);
  if (s.c(hdr::IBLDIR) > 0) s.c(hdr::IBLDIR) += word_t(F);
  Dms::word(hdr::VMINIT_DONE) = runVm;
  DMWR(Dms::base() + (s.c(hdr::IDIR) - 1), R, unit, "R-L", ierr);
  if (ierr) rangeFailed(unit, "AMLOAD");
  if (runVm == 1 && F != 0) {
    for (int w : {vmw::DIRFIRST, vmw::BOTTOM, vmw::DIREND, vmw::VARFIRST, vmw::NEXTGLOB})
      Dms::word(w) += word_t(F);
    int64_t step = Dms::word(vmw::DIRLEN) > 0 ? Dms::word(vmw::DIRLEN) : vme::LEN;
    for (int64_t e = Dms::word(vmw::DIRFIRST); e < Dms::word(vmw::DIREND); e += step) {
      Dms::word(e + vme::B_FIRST) += word_t(F);
      Dms::word(e + vme::B_LAST) += word_t(F);
    }
  }
  Dms::word(kImageState) = 1;
  s.c(hdr::IAMINI) = runIamini;
}

void DMLOAD(int unit) {
  static constexpr int kKept[] = {vmw::TRCBLK, vmw::TRCVAR, hdr::DEBUG,  hdr::TRACE, hdr::LEVEL,
                                  hdr::PRINT,   hdr::MEMINT, hdr::MEMDBL, hdr::NUMUNT};
  word_t kept[std::size(kKept)];
  for (size_t i = 0; i < std::size(kKept); ++i) kept[i] = Dms::word(kKept[i]);
  Dms::word(kImageState) = 0;
  if (Dms::word(hdr::IAMINI) > 0) AMLOAD(unit);
  word_t blk = kept[0], var = kept[1];
  if (blk >= 0 && blk != Dms::word(vmw::TRCBLK)) DMSPAR(2, blk);
  if (var > 0 && var != Dms::word(vmw::TRCVAR)) DMSPAR(3, var);
  for (size_t i = 0; i < std::size(kKept); ++i) Dms::word(kKept[i]) = kept[i];
}

// ---- pool images ----------------------------------------------------------------------

bool AMSDMP(int unit, PoolKind k, std::string_view label, bool stopOnError) {
  StoreRef s = Pools::store(k);
  if (!s.area) return true;
  const int64_t lenhdr = s.c(hdr::LENHDR), maxc = s.c(hdr::MAXC), idir = s.c(hdr::IDIR), next = s.c(hdr::NEXT);
  int64_t a[4] = {lenhdr - 1, next - lenhdr - 1, maxc - idir + 1, maxc};
  std::string mode = "W-" + std::string(label);
  auto fail = [&]() {
    if (stopOnError) writeFailed(label);
    return false;
  };
  if (!sizesRecord(unit, a, true)) {
    recordReport(unit, mode, 4, 1, 4, true);
    return fail();
  }
  word_t* p = s.area;
  std::memcpy(p, s.ctl, size_t(lenhdr) * sizeof(word_t));
  p[22] = word_t(a[2] + s.c(hdr::MAXUSE) + lenhdr);
  int ierr = 0;
  DMWR(p + 1, a[0], unit, mode, ierr);
  if (ierr == 0) DMWR(p + lenhdr, a[1], unit, mode, ierr);
  if (ierr == 0) DMWR(p + (idir - 1), a[2], unit, mode, ierr);
  if (ierr == 0 && rio::flush(unit) != 0) ierr = 1;
  p[0] = word_t(maxc);
  if (ierr != 0) return fail();
  return true;
}

void AMSLOAD(int unit, PoolKind k, std::string_view label) {
  StoreRef s = Pools::store(k);
  const word_t runIamini = s.c(hdr::IAMINI), lenhdr = s.c(hdr::LENHDR);
  if (runIamini == 0 || !s.area) return;
  int64_t v[4];
  if (!sizesRecord(unit, v, false)) AMERR(28, "AMSLOAD", " ");
  int64_t H = v[0], D = v[1], R = v[2], M = v[3];
  const int64_t maxc = s.c(hdr::MAXC);
  if (H != lenhdr - 1 || D < 0 || R < 0 || M < 1) damaged("AMSLOAD");
  if (H + D + R + 1 > maxc) AMERR(17, "AMSLOAD", fmt::I(H + D + R + 1, 10));
  std::string mode = "R-" + std::string(label);
  std::vector<word_t> head(static_cast<size_t>(lenhdr));  // head[i] = control word i + 1
  int ierr = 0;
  DMWR(head.data() + 1, H, unit, mode, ierr);
  if (ierr) rangeFailed(unit, "AMSLOAD");
  auto hw = [&](int w) { return head[size_t(w) - 1]; };
  if (hw(hdr::LENHDR) != lenhdr || int64_t(hw(hdr::NEXT)) - lenhdr - 1 != D) damaged("AMSLOAD");
  if (hw(hdr::IAMINI) > 0 && int64_t(hw(hdr::IDIR)) != M - R + 1) damaged("AMSLOAD");
  word_t* p = s.area;
  std::memcpy(p + 1, head.data() + 1, size_t(H) * sizeof(word_t));
  std::memcpy(s.ctl + 1, head.data() + 1, size_t(H) * sizeof(word_t));
  s.c(hdr::MAXC) = word_t(maxc);
  p[0] = word_t(maxc);
  DMWR(p + lenhdr, D, unit, mode, ierr);
  if (ierr) rangeFailed(unit, "AMSLOAD");
  if (s.c(hdr::IAMINI) > 0) {
    int64_t F = maxc - M;
    s.c(hdr::IDIR) += word_t(F);
    s.c(hdr::ILAST) += word_t(F);
    if (s.c(hdr::IBLDIR) > 0) s.c(hdr::IBLDIR) += word_t(F);
    DMWR(p + (s.c(hdr::IDIR) - 1), R, unit, mode, ierr);
    if (ierr) rangeFailed(unit, "AMSLOAD");
    int64_t use = H + D + R + 1;
    s.c(hdr::MAXUSE) = word_t(use < maxc ? use : maxc);
  }
  s.c(hdr::IAMINI) = runIamini;
}

void DMIOSC(word_t* area, int unit, std::string_view mode, int64_t n) {
  std::string_view m = mode;
  while (!m.empty() && m.back() == ' ') m.remove_suffix(1);
  if (m != "WRITE" && m != "READ") DMERR(2, "DMIOSC", mode);
  if (!oneRecord(area, n < 0 ? 0 : n, unit, m == "WRITE")) {
    if (m == "WRITE") writeFailed("DMIOSC");
    DMERR(1, "DMIOSC", " ");
  }
}

void AMSCOPY(const word_t* oldPool, int64_t oldLen, word_t* newPool, int64_t newLen, PoolControl& c) {
  int64_t next = c[hdr::NEXT], idir = c[hdr::IDIR];
  if (newLen < next + oldLen - idir)
    AMERR(17, "AMSCOPY", fmt::I(next + oldLen - idir, 10) + fmt::I(c[hdr::IBLDIR], 10) + fmt::I(next, 10));
  std::memcpy(newPool + 1, oldPool + 1, size_t(next - 1) * sizeof(word_t));
  int64_t shift = newLen - oldLen, dir = oldLen - idir + 1;
  std::memcpy(newPool + (idir + shift - 1), oldPool + (idir - 1), size_t(dir) * sizeof(word_t));
  c[hdr::MAXC] = word_t(newLen);
  c[hdr::IDIR] += word_t(shift);
  if (c[hdr::IBLDIR] > 0) c[hdr::IBLDIR] += word_t(shift);
  c[hdr::ILAST] += word_t(shift);
  std::memcpy(newPool, c.w, size_t(c[hdr::LENHDR]) * sizeof(word_t));
}

// ---- composite images -----------------------------------------------------------------

namespace {
bool active(PoolKind k) { return Dms::word(hdr::POOL_L_ACTIVE + poolIndex(k)) > 0; }

void poolSizes(int64_t v[4]) {
  for (PoolKind k : kAllPools) {
    const PoolControl& c = Pools::control(k);
    v[poolIndex(k)] = int64_t(c[hdr::MAXC]) + c[hdr::NEXT] - c[hdr::IDIR];
  }
}

void readSizes(int unit, int64_t v[4], std::string_view routine) {
  if (!sizesRecord(unit, v, false)) AMERR(28, routine, " ");
  for (int i = 0; i < 4; ++i)
    if (v[i] < 0) damaged(routine);
}
}  // namespace

void DatDump(int unit) {
  int64_t sizes[4];
  poolSizes(sizes);
  DMDUMP(unit);
  if (!sizesRecord(unit, sizes, true)) {
    recordReport(unit, "W-DatDump", 4, 1, 4, true);
    writeFailed("DatDump");
  }
  if (active(PoolKind::I)) AMSDMP(unit, PoolKind::I, "DatDumpI");
  if (active(PoolKind::R)) AMSDMP(unit, PoolKind::R, "DatDumpR");
}

void DatLoad(int unit, int mode) {
  word_t keptLenrec = Dms::word(hdr::LENREC);
  int64_t redumpWord = arrays::variableEntry("REDUMP") + 2;
  word_t redump = Dms::word(hdr::VMINIT_DONE) == 1 ? Dms::word(redumpWord) : 1;
  DMLOAD(unit);
  int64_t sizes[4];
  readSizes(unit, sizes, "DatLoad");
  const struct {
    PoolKind k;
    const char* label;
  } pools[] = {{PoolKind::I, "DatLoadI"}, {PoolKind::R, "DatLoadR"}};
  for (const auto& p : pools) {
    if (!active(p.k)) continue;
    int64_t length = Pools::control(p.k)[hdr::MAXC];
    int64_t need = sizes[poolIndex(p.k)];
    // The pool image's own counts must give the size the pool is grown to, and its
    // data and directory must be in the file: a damaged size never makes the pool
    // grow beyond what the file holds; a pool image without its counts is refused
    // before any growth too.
    int64_t v[4];
    if (!sizesRecord(unit, v, false)) AMERR(28, "AMSLOAD", " ");
    rio::backspace(unit);
    int64_t left = rio::bytesLeft(unit);
    if (v[0] < 0 || v[1] < 0 || v[2] < 0 || v[0] + v[1] + v[2] + 1 != need ||
        (left >= 0 && (v[0] + v[1] + v[2]) * int64_t(sizeof(word_t)) > left))
      damaged("DatLoad");
    if (need > length) {
      poolGrow(p.k, length, need - length, mode);
      if (TRCBCK("DatLoad")) return;
    }
    AMSLOAD(unit, p.k, p.label);
  }
  fieldSyncAfterImage(redump);
  Dms::word(hdr::LENREC) = keptLenrec;
}

void GlobDump(int unit, std::string_view letters) {
  int64_t sizes[4];
  poolSizes(sizes);
  if (!sizesRecord(unit, sizes, true)) {
    recordReport(unit, "W-GlobDump", 4, 1, 4, true);
    writeFailed("GlobDump");
  }
  for (PoolKind k : kAllPools)
    if (letters.find(poolLetter(k)) != std::string_view::npos && active(k))
      AMSDMP(unit, k, std::string("GlobDump") + poolLetter(k));
}

void GlobLoad(int unit, std::string_view letters) {
  int64_t sizes[4];
  readSizes(unit, sizes, "GlobLoad");
  for (PoolKind k : kAllPools)
    if (letters.find(poolLetter(k)) != std::string_view::npos && active(k))
      AMSLOAD(unit, k, std::string("GlobLoad") + poolLetter(k));
  fieldSyncAfterGlobal();
}

}  // namespace kovran
