// Variable store: typed named scalars at fixed words of DmsArea.
#include "datamanagement/variable_store.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"

namespace kovran {

namespace {

// Set by a define, cleared by the next open.
bool g_justDefined = false;

word_t& W(int64_t i) { return Dms::word(i); }

bool keyAt(int64_t p, const Name8& k) { return Dms::key(p) == k; }

void flushMsg() { rio::flush(Dms::word(hdr::MSGDEV) > 0 ? Dms::word(hdr::MSGDEV) : kMessageUnit); }

// Free-format line: one blank, then the items.
void listLine(std::string_view s) { msgLine(std::string(" ").append(s)); }

// Entries of a block in order of definition: from word 4 - 7 downward to word 3.
template <class F>
bool forBlockEntries(int64_t d, F&& f) {
  int64_t first = W(d + vme::B_FIRST), last = W(d + vme::B_LAST);
  for (int64_t p = last - 7; p >= first; p -= vme::LEN)
    if (f(p)) return true;
  return false;
}

template <class F>
bool forGlobals(F&& f) {
  int64_t first = W(vmw::VARFIRST), next = W(vmw::NEXTGLOB);
  if (first <= 0) return false;
  for (int64_t p = first; p + 7 < next; p += vme::LEN)
    if (f(p)) return true;
  return false;
}

template <class F>
void forBlocks(F&& f) {
  int64_t first = W(vmw::DIRFIRST), end = W(vmw::DIREND), len = W(vmw::DIRLEN);
  if (first <= 0 || len <= 0) return;
  for (int64_t d = first; d < end; d += len)
    if (f(d)) return;
}

std::string openBlockName() { return Dms::key(vmw::OPENKEY).str(); }

// One variable line of the status report; empty when there is none to print.
std::string variableLine(int64_t p) {
  std::string head = fmt::I(W(p + vme::NUMBER), 6) + "  " + Dms::key(p).str();
  std::string tail = fmt::I(W(p + vme::SPARE), 10) + fmt::I(p + vme::VALUE, 10);
  int type = W(p + vme::TYPE);
  if (type == vme::TYPE_SCALAR) {
    word_t v = W(p + vme::VALUE);
    switch (W(p + vme::SUBTYPE)) {
      case vme::SUB_INT: return head + "   INTEGER*4" + fmt::I(v, 20) + tail;
      case vme::SUB_LOG: return head + "     logical" + fmt::A((v & 1) ? "T" : "F", 20) + tail;
      case vme::SUB_REAL4: return head + "      real*4" + fmt::PE(WRDREL(v), 20, 6) + tail;
      default: return std::string();
    }
  }
  if (type == vme::TYPE_REAL8) {
    const char* label = W(vmw::LABEL) == 1 ? "SINGLE" : "DOUBLE";
    return head + "      " + label + fmt::PE(Dms::real(p + vme::VALUE), 20, 8) + tail;
  }
  if (type == vme::TYPE_CHAR8)
    return head + "      CHAR*8" + std::string(12, ' ') + Dms::chars(p + vme::VALUE, 8) + tail;
  return "--- VARIABLE NOT INITIALIZED / UNKNOWN TYPE ---";
}

void tableHead(word_t a, word_t b) {
  msgLine(std::string(48, '-'));
  msgLine(" COUNT    NAME          TYPE               VALUE" + fmt::I(a, 10) + fmt::I(b, 10));
  msgLine(std::string(48, '.'));
}

void printVariable(int64_t p) {
  std::string line = variableLine(p);
  if (line.empty()) return;
  msgLine(line);
  flushMsg();
}

// Defines one variable; write(p) fills value, sub-type and type of the entry at p.
template <class WriteValue>
void defineVariable(std::string_view name, WriteValue&& write) {
  int64_t d = W(vmw::OPENBLK);
  if (d == 0 && (W(vmw::INIT) == 0 || W(vmw::VARFIRST) == 0)) {
    VMERR(4, "VMSETN", name);
    return;
  }
  // A new entry needs 8 free words between the global and the block variables.
  if (W(vmw::NEXTGLOB) + 7 > W(vmw::BOTTOM)) {
    VMERR(11, "VMSETN", "VASHFT");
    PRGEND("VMSETN");
  }
  Name8 key(name);
  int64_t lo, hi;
  if (d != 0) {
    lo = W(d + vme::B_FIRST);
    hi = W(d + vme::B_LAST);
  } else {
    lo = W(vmw::VARFIRST);
    hi = W(vmw::NEXTGLOB) - 1;
  }
  for (int64_t p = lo; p + 7 <= hi; p += vme::LEN)
    if (keyAt(p, key)) VMERR(6, "VMSETN", name);

  int64_t slot;
  if (d == 0) {
    slot = W(vmw::NEXTGLOB);
    W(vmw::NEXTGLOB) = (word_t)(slot + vme::LEN);
  } else {
    int64_t bottom = W(vmw::BOTTOM) - vme::LEN;
    W(vmw::BOTTOM) = (word_t)bottom;
    slot = W(d + vme::B_FIRST) - vme::LEN;
    W(d + vme::B_FIRST) = (word_t)slot;
    // The runs of the blocks defined later move down by one entry.
    int64_t n = slot - 1 - bottom;
    if (n > 0) {
      Dms::word(bottom + 1);
      Dms::word(slot + 7);
      word_t* base = Dms::base();
      std::memmove(base + bottom, base + bottom + vme::LEN, (size_t)n * sizeof(word_t));
    }
    int64_t len = W(vmw::DIRLEN);
    for (int64_t e = W(vmw::DIREND) - len; e > d; e -= len) {
      W(e + vme::B_FIRST) -= vme::LEN;
      W(e + vme::B_LAST) -= vme::LEN;
    }
  }
  word_t number = W(vmw::NEXTVAR);
  W(vmw::NEXTVAR) = number + 1;
  W(vmw::NVAR) += 1;
  W(vmw::MAXVAR) = std::max(W(vmw::MAXVAR), W(vmw::NVAR));

  Dms::setKey(slot, key);
  W(slot + vme::VALUE) = 0;
  W(slot + vme::SUBTYPE) = 0;
  write(slot);
  W(slot + vme::NUMBER) = number;
  W(slot + vme::SPARE) = 0;
  W(slot + vme::TRACE) = 0;
}

}  // namespace

void VMINIT(word_t nvar, word_t nblk) {
  W(vmw::LABEL) = W(vmw::LABEL + 1) = (W(hdr::MACHTY) == 2) ? 1 : 2;
  W(vmw::DIRLEN) = vme::LEN;
  W(vmw::VARLEN) = vme::LEN;
  W(vmw::TRCBLK) = -1;
  W(vmw::NEXTBLK) = 1;
  W(vmw::NEXTVAR) = 1;
  W(vmw::NBLK) = W(vmw::MAXBLC) = 0;
  W(vmw::NVAR) = W(vmw::MAXVAR) = 0;
  W(vmw::OPENBLK) = 0;
  W(vmw::SEARCH) = 0;
  W(vmw::TRCVAR) = 0;
  g_justDefined = false;

  word_t maxvar = nvar == 0 ? 100 : nvar;
  word_t maxblk = nblk == 0 ? 10 : nblk;
  W(vmw::CAPVAR) = maxvar;
  W(vmw::CAPBLK) = maxblk;

  int64_t low = W(hdr::IDATA);
  if (low == 0) {
    low = W(hdr::LENHDR) + 1;
  } else if (low % 2 == 0) {
    ++low;
  }
  W(hdr::IDATA) = (word_t)low;

  int64_t length = W(hdr::MAXC);
  int64_t size = 8 * (int64_t)maxvar + 10 * (int64_t)maxblk;
  int64_t start = length - size + 1;
  if (start < low) {
    listLine("ABSOLUTELY NO SPACE IN BLANK COMMON");
    listLine("LENGTH SHOULD BE FAR MORE THAN" + fmt::listInt(W(hdr::LENHDR) + size));
    PRGEND("VMINIT");
  }
  W(vmw::DIRFIRST) = W(vmw::DIREND) = (word_t)start;
  W(vmw::BOTTOM) = (word_t)length;
  W(vmw::VARFIRST) = W(vmw::NEXTGLOB) = (word_t)(length - 8 * (int64_t)maxvar + 1);
  W(hdr::MAXUSE) = (word_t)std::max<int64_t>(W(hdr::MAXUSE), low + size - 1);
  if (W(hdr::IAMINI) == 1) {
    W(hdr::IDIR) -= (word_t)size;
    W(hdr::ILAST) -= (word_t)size;
    W(hdr::IDIRS) -= (word_t)size;
  }
  W(vmw::INIT) = 1;
}

void VMBLOK(std::string_view name, word_t mode) {
  if (mode == 2) {
    if (W(vmw::OPENBLK) != 0) VMERR(8, "VMBLOK", openBlockName());
    if (VMBIDX(name) != 0) VMERR(7, "VMBLOK", name);
    W(vmw::NBLK) += 1;
    W(vmw::MAXBLC) = std::max(W(vmw::MAXBLC), W(vmw::NBLK));
    // The directory must stay below the variable region; no room ends the run.
    if ((int64_t)W(vmw::DIREND) + 8 + W(vmw::NBLK) >= W(vmw::VARFIRST) ||
        W(vmw::DIREND) + vme::LEN > W(vmw::VARFIRST)) {
      VMERR(11, "VMBLOK", "VMSHFT");
      PRGEND("VMBLOK");
    }
    int64_t d = W(vmw::DIREND);
    Dms::setKey(d, Name8(name));
    W(d + vme::B_FIRST) = W(vmw::BOTTOM) + 1;
    W(d + vme::B_LAST) = W(vmw::BOTTOM);
    W(d + vme::B_NUMBER) = W(vmw::NEXTBLK);
    W(vmw::NEXTBLK) += 1;
    W(d + 5) = W(d + 6) = W(d + 7) = 0;
    W(vmw::DIREND) = (word_t)(d + W(vmw::DIRLEN));
    W(vmw::OPENBLK) = (word_t)d;
    Dms::setKey(vmw::OPENKEY, Name8(name));
    g_justDefined = true;
    return;
  }
  if (mode == 1) {
    // An open right after a define keeps the block just defined; with no block
    // open any more it is an ordinary open.
    if (!(g_justDefined && W(vmw::OPENBLK) != 0)) {
      if (W(vmw::OPENBLK) != 0) VMERR(8, "VMBLOK", openBlockName());
      word_t d = VMBIDX(name);
      if (d == 0) VMERR(4, "VMBLOK", name);
      W(vmw::OPENBLK) = d;
      Dms::setKey(vmw::OPENKEY, Name8(name));
    }
    int64_t d = W(vmw::OPENBLK);
    W(vmw::SEARCH) = W(d + vme::B_LAST) - 7;
    g_justDefined = false;
    return;
  }
  if (mode == 0) {
    if (W(vmw::OPENBLK) == 0) VMERR(9, "VMBLOK", name);
    W(vmw::OPENBLK) = 0;
    W(vmw::SEARCH) = 0;
    return;
  }
  VMERR(1, "VMBLOK", fmt::I(mode, 8));
}

void VMSETN(std::string_view name, word_t value) {
  defineVariable(name, [&](int64_t p) {
    W(p + vme::VALUE) = value;
    W(p + vme::SUBTYPE) = vme::SUB_INT;
    W(p + vme::TYPE) = vme::TYPE_SCALAR;
  });
}

void VMSETL(std::string_view name, word_t value) {
  defineVariable(name, [&](int64_t p) {
    W(p + vme::VALUE) = value & 1;
    W(p + vme::SUBTYPE) = vme::SUB_LOG;
    W(p + vme::TYPE) = vme::TYPE_SCALAR;
  });
}

void VMSETN(std::string_view name, bool value) { VMSETL(name, value ? 1 : 0); }

void VMSETN(std::string_view name, double value) {
  defineVariable(name, [&](int64_t p) {
    Dms::setReal(p + vme::VALUE, value);
    W(p + vme::TYPE) = vme::TYPE_REAL8;
  });
}

void VMSETN(std::string_view name, std::string_view value) {
  defineVariable(name, [&](int64_t p) {
    Dms::setChars(p + vme::VALUE, 8, value.substr(0, std::min<size_t>(8, value.size())));
    W(p + vme::TYPE) = vme::TYPE_CHAR8;
  });
}

word_t VMBIDX(std::string_view name) {
  Name8 key(name);
  word_t found = 0;
  forBlocks([&](int64_t d) {
    if (keyAt(d, key)) {
      found = (word_t)d;
      return true;
    }
    return false;
  });
  return found;
}

word_t VMIDIR(std::string_view name) {
  size_t colon = name.find(':');
  std::string_view var = colon == std::string_view::npos ? name : name.substr(colon + 1);
  Name8 key(var);
  word_t result = 0;
  auto match = [&](int64_t p) {
    if (keyAt(p, key)) {
      result = (word_t)p;
      return true;
    }
    return false;
  };
  int64_t open = W(vmw::OPENBLK);
  if (colon == std::string_view::npos && open != 0) {
    int64_t first = W(open + vme::B_FIRST), last = W(open + vme::B_LAST);
    int64_t s = W(vmw::SEARCH);
    if (s < first || s > last - 7) VMERR(12, "VMIDIR", name);
    for (int64_t p = s; p >= first; p -= vme::LEN)
      if (match(p)) return result;
  } else if (colon == std::string_view::npos || colon == 0) {
    if (forGlobals(match)) return result;
  } else {
    word_t d = VMBIDX(name.substr(0, colon));
    if (d == 0) return 0;
    int64_t first = W(d + vme::B_FIRST), last = W(d + vme::B_LAST);
    for (int64_t p = first; p + 7 <= last; p += vme::LEN)
      if (match(p)) return result;
  }
  if (W(hdr::ParallelSwitch) == 1) return 0;
  forBlocks([&](int64_t d) { return forBlockEntries(d, match); });
  return result;
}

void VBTRAC(std::string_view block, word_t flag) {
  word_t d = VMBIDX(block);
  if (d == 0) {
    VMERR(4, "VBTRAC", block);
    return;
  }
  forBlockEntries(d, [&](int64_t p) {
    W(p + vme::TRACE) = flag;
    return false;
  });
}

void VARTRC(std::string_view name, word_t flag) {
  word_t p = VMIDIR(name);
  if (p != 0) W(p + vme::TRACE) = flag;
}

void DMSPAR(word_t mode, word_t value) {
  auto flagOn = [](int64_t p) {
    W(p + vme::TRACE) = 1;
    return false;
  };
  switch (mode) {
    case 0: W(vmw::TRCBLK) = value; break;
    case 1: W(vmw::TRCVAR) = value; break;
    case 2:
      if (value == 0 || value == 999) forGlobals(flagOn);
      if (value == 0) break;
      forBlocks([&](int64_t d) {
        if (value == 999) {
          forBlockEntries(d, flagOn);
          return false;
        }
        if (W(d + vme::B_NUMBER) == value) {
          forBlockEntries(d, flagOn);
          return true;
        }
        return false;
      });
      break;
    case 3: {
      auto byNumber = [&](int64_t p) {
        if (W(p + vme::NUMBER) != value) return false;
        W(p + vme::TRACE) = 1;
        return true;
      };
      if (forGlobals(byNumber)) break;
      bool done = false;
      forBlocks([&](int64_t d) { return done = forBlockEntries(d, byNumber); });
      break;
    }
    default: break;
  }
}

void VMLIST(std::string_view title) {
  if (W(vmw::INIT) == 0) {
    msgLine("");
    msgLine(std::string(80, '='));
    msgLine(">> VM-SYSTEM STATUS REPORT NOT POSSIBLE ");
    msgLine("   VM-SYSTEM IS NOT INITIALIZED");
    msgLine(std::string(80, '='));
    return;
  }
  msgLine("");
  msgLine(std::string(65, '='));
  msgLine(">> VM-SYSTEM STATUS REPORT : LIST OF VARIABLES AFTER " + std::string(title));
  msgLine(std::string(65, '='));
  if (W(vmw::NEXTGLOB) > W(vmw::VARFIRST)) {
    msgLine("");
    msgLine("   G L O B A L     V A R I A B L E S");
    tableHead(1, 0);
    forGlobals([](int64_t p) {
      printVariable(p);
      return false;
    });
  }
  forBlocks([](int64_t d) {
    msgLine("");
    msgLine(std::string(48, '='));
    msgLine("           BLOCK    " + Dms::key(d).str() + " NR.:" + fmt::I(W(d + vme::B_NUMBER), 3) +
            "   GLOBAL");
    if (W(d + vme::B_LAST) - W(d + vme::B_FIRST) + 1 >= vme::LEN) {
      tableHead(W(d + vme::B_SPARE), (word_t)d);
      forBlockEntries(d, [](int64_t p) {
        printVariable(p);
        return false;
      });
    }
    return false;
  });
  msgLine(" ");
  flushMsg();
}

void VMERR(word_t number, std::string_view routine, std::string_view text) {
  std::string t(text);
  msgLine(std::string(80, '='));
  msgLine(">>> VM-SYSTEM : ERROR NUMBER" + fmt::I(number, 3) + "   PROGRAM UNIT " + std::string(routine));
  msgLine("");
  bool known = number >= 1 && number <= 22;
  switch (number) {
    case 1: listLine("UNDEFINED OPERATION - OP=" + t); break;
    case 2:
      listLine("STORAGE EXCEEDED");
      listLine(t);
      listLine("INCREASE BLANK COMMON");
      listLine("MINIMUM LENGTH IS 100 + 6*NUMBER OF VARIABLES");
      listLine("                      + 9*NUMBER OF BLOCKS");
      listLine("+ 6*MAX(NUM. OF VAR.) OF BLOCKS TO BE LOADED");
      listLine("+ ADDITIONAL SPACE FOR DATA OF OTHER SYSTEMS");
      break;
    case 3: listLine("ILLEGAL VARIABLE TYPE GIVEN - TYPE=" + t); break;
    case 4: listLine("CANNOT TRACE PATH : " + t); break;
    case 5: listLine("VARIABLE " + t + " NOT DEFINED"); break;
    case 6: listLine("VARIABLE " + t + " ALREADY DEFINED"); break;
    case 7: listLine("BLOCK " + t + " ALREADY DEFINED"); break;
    case 8: listLine("BLOCK " + t + " MUST BE CLOSED FIRST"); break;
    case 9: listLine("THERE IS NO OPEN BLOCK " + t); break;
    case 10: listLine("CHARACTER VARIABLES MUST NOT BE MODIFIED VAR-NAME: " + t); break;
    case 11:
      listLine("Please enlarge the number of VARIABLES and BLOCKS");
      listLine("NUMVAR=" + fmt::listInt(W(vmw::CAPVAR)));
      listLine("NUMBLC=" + fmt::listInt(W(vmw::CAPBLK)));
      listLine("CONTINUE OPERATION " + t);
      break;
    case 12:
      listLine("Internal programm parameter error !!!");
      listLine("Inconsistent call of \"VMBLOC\", \"VMGET/VMPUT\"");
      listLine(t);
      break;
    case 13: listLine("ERRORS DURING LOADING OF BLOCK " + t); break;
    case 14:
      listLine("DUMP OR LOAD FAILS");
      listLine("UNLESS DM-SYSTEM IS INTIALIZED");
      listLine("CONTINUE OPERATION");
      break;
    case 15:
      listLine("STORAGE EXCEEDED DURING LOAD FROM DMS-FILE");
      listLine("AVAILABLE SPACE FOR AM/VM-SYSTEM IS : " + fmt::listInt(W(hdr::MAXC)));
      listLine(t);
      break;
    case 16: listLine("UNIT NAME " + t + " NOT DEFINED"); break;
    case 17: listLine("NAME-STRING IS EMPTY  " + t); break;
    case 18:
      listLine("ILLEGAL USE OF PATH SUBSTITUTE '=' IN PATH");
      listLine(t);
      break;
    case 19:
      listLine("INCOMPATIBLE BLOCK NAMES - CHECK VMBLOC-CALLS");
      listLine(t);
      break;
    case 20:
      listLine("WRITE PROTECTION !");
      listLine("CANNOT CHANGE VARIABLE " + t);
      break;
    case 21:
      listLine("TYP MISMATCH !");
      listLine("CANNOT GET VARIABLE " + t);
      break;
    case 22:
      listLine("TYP MISMATCH !");
      listLine("CANNOT PUT VARIABLE " + t);
      break;
    default: listLine("UNKNOWN ERROR NUMBER - STOP"); break;
  }
  if (known && number >= 2 && number <= 7) VMLIST("AT ERROR VMS00" + std::to_string(number));
  if (W(hdr::TRCERR) == 1) TRCPRT("PRINT");
  if (known && (number == 11 || number == 14)) return;
  PRGEND(routine);
}

void VMVSTA(word_t out[4]) {
  out[0] = W(vmw::CAPVAR);
  out[1] = W(vmw::MAXVAR);
  out[2] = W(vmw::NVAR);
  out[3] = W(vmw::STAT_VAR4);
}

void VMBSTA(word_t out[4]) {
  out[0] = W(vmw::CAPBLK);
  out[1] = W(vmw::MAXBLC);
  out[2] = W(vmw::NBLK);
  out[3] = W(vmw::STAT_BLK4);
}

}  // namespace kovran
