#include "Driver/rezoning/rezoning_control.h"

#include <algorithm>
#include <cmath>

#include "Dafeld/data_fields.h"
#include "Driver/contact/contact_listing.h"
#include "Driver/rezoning/extrapolation.h"
#include "Driver/rezoning/marking.h"
#include "Driver/rezoning/mesh_view.h"
#include "Driver/rezoning/rezoning_record.h"
#include "Model/element_group.h"
#include "Model/element_traits.h"
#include "datamanagement/array_store.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/mesh_generation.h"
#include "datamanagement/phase_timers.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/text_helpers.h"
#include "datamanagement/variables/cputime.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/rezoning.h"
#include "messages/error_catalogue.h"
#include "messages/warning_catalogue.h"

namespace kovran::rez {

namespace {

using contact::listing;
bool abortPending() { return Dms::hdr(hdr::AbortFlag) != 0; }

constexpr std::string_view kMemoryLine = " DER SPEICHER REICHT FUER WEITERE REZONINGSCHRITTE NICHT MEHR AUS!";

// Lines to the listing and, with TOMSG, to the message file; an empty line first.
void message(const std::vector<std::string>& lines, bool toMsg) {
  listing("");
  if (toMsg) msgLine("");
  for (const std::string& l : lines) {
    listing(l);
    if (toMsg) msgLine(l);
  }
}

std::string_view causeText(PassFailure c) {
  switch (c) {
    case PassFailure::Memory: return "SPEICHERMANGEL";
    case PassFailure::Extrapolation: return "EXTRAPOLATION DER ERGEBNISSE AUF DIE KNOTEN";
    case PassFailure::Remeshing: return "NETZAENDERUNG";
    case PassFailure::ElementGroups: return "ELEMENTGRUPPEN DES NEUEN NETZES";
    case PassFailure::Recovery: return "NACHLAUFRECHNUNG AUF DEM NEUEN NETZ";
  }
  return "";
}

}  // namespace

void RZINIT(int32_t& nakel0, int32_t& nakkn0, bool& coarsen) {
  if (coarsen && var::MOODL != 0) {
    WRNMLD(19, "RZINIT", "");
    coarsen = false;
    var::LDREZO = false;
  }
  nakel0 = var::NAKEL;
  nakkn0 = var::NAKKN;
  var::NRELEV += 1;
  for (const IntVar& v : {var::NAKREZ, var::NADDKN, var::NADDEL, var::NREFEL, var::NDERKN, var::NMOVKN, var::NMOVEL})
    v = 0;
  listing(" REZONINGSCHRITT : " + fmt::I(var::NRELEV, 5) + " (IM " + fmt::I(var::AKBLO, 5) + "-TEN INKREMENTBLOCK)");
  listing(" " + std::string(17, '-'));
  const FieldView<int32_t> marks = intField(ifld::NodeI42);
  if (marks.rows() == 1) {
    IDAFL(1, ifld::NodeI42, std::max<int32_t>(var::NAKKN, 1), 1);
    if (TRCBCK("RZINIT")) return;
    const std::span<int32_t> v = intField(ifld::NodeI42).span();
    std::fill(v.begin(), v.end(), 0);
  }
}

void REZINI(bool pass, int32_t& listLen, int32_t& workLen) {
  const int32_t nblk = std::max(groupCount(), 1);
  const ElementGroup first(1);
  const int32_t type = first.type();
  for (int32_t g = 2; g <= nblk; ++g)
    if (ElementGroup(g).type() != type) errorStop(72, "REZINI", "");
  const ElementTraits& tr = elementTraits(type);
  if (!tr.triangleMesh()) errorStop(73, "REZINI", "");
  for (int32_t g = 2; g <= nblk; ++g) {
    const ElementGroup o(g);
    if (o.empty()) continue;
    if (o.pointsPerLayer() != first.pointsPerLayer() || o.pointRecordLength() != first.pointRecordLength() ||
        o.layers() != first.layers())
      errorStop(94, "REZINI", "");
  }
  const int32_t nakel = var::NAKEL, nakkn = var::NAKKN;
  RezoningControl::type = type;
  RezoningControl::nodesBefore = nakkn;
  RezoningControl::elemsBefore = nakel;
  RezoningControl::nodesAfter = 0;
  RezoningControl::elemsAfter = 0;
  RezoningControl::elemRows = (pass ? 6 : 4) * nakel;
  RezoningControl::nodeRows = (pass ? 6 : 1) * nakkn;
  listLen = pass ? 2 * nakel : nakkn;
  workLen = pass ? 6 * nakel : 20 * nakkn;
  RezoningControl::corners = 3;
  // Every six-node triangle is a pair of corner and face node at each mesh node.
  RezoningControl::facePairs = tr.nodes == 6;
}

void REZVOR(const RezoningServices& svc) {
  svc.keust2(true);
  if (TRCBCK("REZVOR")) return;
  svc.dmpbak(2);
  if (TRCBCK("REZVOR")) return;
  if (var::LREORD) svc.rsorel1();
}

void REZBAK(const RezoningServices& svc) {
  if (var::LREORD) {
    svc.vsorel1();
    if (TRCBCK("REZBAK")) return;
  }
  svc.keust1();
}

void REZEND(const RezoningServices& svc) {
  if (var::LREORD) {
    svc.vsorel1();
    if (TRCBCK("REZEND")) return;
  }
  svc.vekblr(true, 0);
  if (TRCBCK("REZEND")) return;
  var::MXLELG = realField(rfld::ElemGroupState).rows();
  svc.iniel();
  if (TRCBCK("REZEND")) return;
  svc.nukge2();
  if (TRCBCK("REZEND")) return;
  if (!var::ISTOP) svc.keust1();
}

void REZDEL(int32_t code, const RezoningServices& svc) {
  for (int32_t f : {lfld::RezL81, lfld::RezL82, lfld::RezL83}) LDAFL(0, f, 1, 1);
  for (int32_t f = ifld::RezI81; f <= ifld::RezI90; ++f) IDAFL(0, f, 1, 1);
  for (int32_t f : {ifld::RezI93, ifld::RezI94, ifld::RezI95}) IDAFL(0, f, 1, 1);
  for (int32_t f = rfld::RezR80; f <= rfld::RezR85; ++f) RDAFL(0, f, 1, 1);
  RezoningControl::nodesAfter = 0;
  RezoningControl::elemsAfter = 0;
  if (code > 0) {
    svc.freeVector(1);
    var::LBADRL = true;
    var::LGETAD = true;
  }
  if (TRCBCK("REZDEL")) {
    Dms::setHdr(hdr::AbortFlag, 0);
    svc.solmem();
    svc.freeVector(12);
    svc.freeVector(13);
    svc.vecmem(-1);
    svc.vecmem(-3);
    if (code >= 3) {
      svc.vecmem(-2);
      svc.vecmem(-4);
    }
  }
}

void REZDEL(int32_t code) { REZDEL(code, standardRezoningServices()); }

void REZUDO(bool pass, bool& coarsen, bool& refine, bool& retry, PassFailure cause, const RezoningServices& svc) {
  const bool aborted = abortPending();
  retry = false;
  REZDEL(2, svc);
  var::ISTOP = false;
  // The memory line stays every failure's message; this line says what failed.
  msgLine("");
  msgLine(" URSACHE DES FEHLGESCHLAGENEN NETZANPASSUNGSSCHRITTS : " + std::string(causeText(aborted ? PassFailure::Memory : cause)));
  if (aborted && var::LBREAK) {
    if (!var::STOFF)
      message({std::string(kMemoryLine), " DIE ANALYSE WIRD NACH BENUTZEREINGABE BEENDET.",
               " EINE AKTUELLE POST-AUSGABE WIRD GESCHRIEBEN."},
              true);
    svc.rddump();
    svc.wrpost(1);
    var::ISTOP = true;
    return;
  }
  if (var::STOFF) {
    listing("");
    listing(" DER NETZANPASSUNGSSCHRITT WIRD IGNORIERT!");
  } else if (pass) {
    if (RezoningControl::fourSplit) {
      retry = true;
      RezoningControl::fourSplit = false;
      var::LSFOUR = false;
      const std::vector<std::string> lines = {std::string(kMemoryLine),
                                              " DIE \"4-DREIECKE AUFTEILUNG\"-NETZVERFEINERUNG WIRD",
                                              " FUER DEN REST DES AKT. BLOCKS AUSGESCHALTET!"};
      message(lines, true);
      listing("");
      listing(" REZONING WIRD WIEDERHOLT MIT GEAENDERTEM PARAMETER.");
    } else {
      refine = false;
      var::LREZO = false;
      message({std::string(kMemoryLine), " DIE NETZVERFEINERUNG WIRD FUER DEN REST DES AKT. BLOCKS AUSGESCHALTET!"},
              true);
    }
  } else {
    coarsen = false;
    var::LDREZO = false;
    message({std::string(kMemoryLine), " DIE NETZVERGROEBERUNG WIRD FUER DEN REST DES AKT. BLOCKS AUSGESCHALTET!"},
            true);
  }
  // The call's working switches are words of the data base: they must outlast the read,
  // or a retry would be granted again after every failure.
  const bool fourSplit = RezoningControl::fourSplit, flip = RezoningControl::flip;
  const int32_t mark = RezoningControl::restartMark;
  if (mark != 0)
    svc.restin(3);
  else
    svc.rddump();
  RezoningControl::fourSplit = fourSplit;
  RezoningControl::flip = flip;
  RezoningControl::restartMark = std::abs(mark);
  raiseMeshGeneration();
  svc.freeVector(1);
  var::LBADRL = true;
  var::LGETAD = true;
  svc.keust1();
}

std::vector<std::string> rezstaLines(bool coarsen, bool refine, int32_t nakel0, int32_t nakkn0) {
  std::vector<std::string> out;
  const int32_t inki = var::INKI;
  if (refine) {
    out.push_back("");
    out.push_back(contact::countLine(" AKTUELLE ANZAHL GETEILTER ELEMENTE IM INKREMENT" + fmt::I(inki, 8), var::NREFEL));
  }
  if (coarsen) {
    out.push_back("");
    out.push_back(contact::countLine(" AKTUELLE ANZAHL AUFGELOESTER KNOTEN IM INKREMENT" + fmt::I(inki, 7), var::NDERKN));
  }
  auto count = [&](std::string_view head, int32_t before, int32_t after) {
    const double ratio = before > 0 ? double(after) / double(before) : 0.0;
    return padded(std::string(head), 50) + fmt::I(inki, 6) + " : " + fmt::I(before, 8) + "/" + fmt::I(after, 8) + " (" +
           fmt::F(ratio, 5, 2) + ")";
  };
  out.push_back("");
  out.push_back(count(" ELEMENTANZAHL VOR / NACH DER NETZANPASSUNG", nakel0, var::NAKEL));
  out.push_back(count(" KNOTENANZAHL  VOR / NACH DER NETZANPASSUNG", nakkn0, var::NAKKN));
  return out;
}

void REZSTA(bool coarsen, bool refine, int32_t nakel0, int32_t nakkn0, bool& err) {
  err = false;
  for (const std::string& l : rezstaLines(coarsen, refine, nakel0, nakkn0)) listing(l);
}

void REZBEL() {
  float pct[4];
  for (int k = 0; k < 4; ++k) {
    int64_t used = 0, largest = 0, length = 0;
    AMSTAT(word_t(k + 1), used, largest, length);
    pct[k] = length > 0 ? float(100.0 * double(largest) / double(length)) : 0.0f;
  }
  listing("");
  listing(" PROZENTUALE BELEGUNG DER GLOBALEN DATENFELDER : ");
  listing(" LOGICAL " + fmt::F(pct[0], 6, 2) + "%" + "   " + " INTEGER " + fmt::F(pct[1], 6, 2) + "%" + "   " +
          " DOUBLE  " + fmt::F(pct[2], 6, 2) + "%" + "  " + " TEMPOR. " + fmt::F(pct[3], 6, 2) + "%");
}

void REZMOD(bool& rezfla, bool& coarsen, bool& refine, const RezoningServices& svc) {
  PHZEIT("REZMOD", var::IREZON, 0);
  enum class Step { Start, Choose, Finish, End };
  Step step = Step::Start;
  int32_t nakel0 = 0, nakkn0 = 0;
  bool pass = true, changed = false;
  while (step != Step::End) {
    if (step == Step::Start) {
      RZINIT(nakel0, nakkn0, coarsen);
      pass = true, changed = false;
      step = TRCBCK("REZMOD") ? Step::End : Step::Choose;
      continue;
    }
    bool err = false;
    PassFailure cause = PassFailure::Memory;
    auto failed = [&](PassFailure c) {
      cause = c;
      return true;
    };
    bool failure = false;
    if (step == Step::Choose) {
      if (refine && var::NAKREZ <= 0) {
        var::NAKREZ = 1;
        pass = true;
        REZVOR(svc);
      } else if (!coarsen || var::NAKREZ > 1) {
        step = Step::End;
        continue;
      } else {
        var::NAKREZ = 2;
        pass = false;
        if (!refine) REZVOR(svc);
      }
      failure = TRCBCK("REZMOD");
      int32_t listLen = 0, workLen = 0, result = 0;
      if (!failure) {
        REZINI(pass, listLen, workLen);
        REZSUR(pass, workLen);
        failure = TRCBCK("REZMOD");
      }
      if (!failure) {
        REZEXT(pass, err);
        failure = TRCBCK("REZMOD") || (err && failed(PassFailure::Extrapolation));
      }
      if (!failure) {
        REZGEB(pass, listLen, result, svc);
        failure = TRCBCK("REZMOD");
      }
      if (!failure && result != -1) {
        if (pass)
          svc.refine(listLen, result, err);
        else
          svc.coarsen(listLen, result, err);
        failure = TRCBCK("REZMOD") || (err && failed(PassFailure::Remeshing));
        if (!failure && result != -1) {
          svc.buildMesh(pass);
          if (!(failure = TRCBCK("REZMOD"))) {
            svc.transfer(pass);
            failure = TRCBCK("REZMOD");
          }
        }
      }
      if (!failure) {
        const bool changedNow = result != -1;
        if (!changedNow && !changed) {
          rezfla = false;
          if (pass && coarsen) continue;  // the coarsening pass
          REZDEL(0, svc);
          if (!TRCBCK("REZMOD")) REZBAK(svc);
          step = Step::End;
          continue;
        }
        var::POSREZ = true;
        rezfla = true;
        var::BAUSTB = true;
        REZDEL(1, svc);
        changed = true;
        raiseMeshGeneration();
        if (pass && coarsen) continue;  // the coarsening pass runs before the mesh is finished
        step = Step::Finish;
        continue;
      }
    } else if (step == Step::Finish) {
      REZSTA(coarsen, refine, nakel0, nakkn0, err);
      REZEND(svc);
      failure = TRCBCK("REZMOD") || (var::ISTOP && failed(PassFailure::ElementGroups));
      if (!failure) {
        svc.aktabr(2);
        if (var::JRZDIM == 1) svc.dimanp();
        svc.nachla();
        failure = TRCBCK("REZMOD") || (var::ISTOP && failed(PassFailure::Recovery));
      }
      if (!failure) {
        svc.strainRates();
        if (var::SHELLS || var::SHELLM) svc.elvadd();
        if (var::MOOKO != 0) svc.updateContact(pass);
        failure = TRCBCK("REZMOD");
      }
      if (!failure) {
        changed = false;
        step = Step::Choose;
        continue;
      }
    }
    // A failed pass: back to the state of the call's start.
    var::ISTOP = true;
    rezfla = false;
    bool retry = false;
    REZUDO(pass, coarsen, refine, retry, cause, svc);
    if (var::ISTOP)
      step = Step::End;
    else if (retry)
      step = Step::Start;
    else
      step = pass && coarsen ? Step::Choose : Step::End;
  }
  if (!var::ISTOP) REZBEL();
  PHZEIT("REZMOD", var::IREZON, 1);
}

void REZMOD(bool& rezfla, bool& coarsen, bool& refine) { REZMOD(rezfla, coarsen, refine, standardRezoningServices()); }

}  // namespace kovran::rez
