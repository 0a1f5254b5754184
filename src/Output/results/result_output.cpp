// Result output control: the increment output sequence, the output schedule and the
// file set of one result output.
#include "Output/results/result_output.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "Dafeld/data_fields.h"
#include "Model/element_group.h"
#include "Model/node_element_sets.h"
#include "Output/derived/derived_steps.h"
#include "Output/results/element_listing.h"
#include "Output/evaluation/evaluation_report.h"
#include "Output/results/element_data_section.h"
#include "Output/results/vector_sections.h"
#include "Output/results/mesh_decks.h"
#include "Output/results/node_listing.h"
#include "Output/results/node_sums.h"
#include "Output/results/output_due.h"
#include "Output/results/restart_points.h"
#include "Output/results/result_files.h"
#include "Output/results/result_geometry.h"
#include "Output/results/result_head.h"
#include "Output/results/result_records.h"
#include "Output/results/thinning_section.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/array_io.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/layer_hooks.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/phase_timers.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/run_state.h"
#include "datamanagement/run_utilities.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/vector_utilities.h"
#include "datamanagement/variables/beschnit.h"
#include "datamanagement/variables/biegopt.h"
#include "datamanagement/variables/cputime.h"
#include "datamanagement/variables/datpost.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/rezoning.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/error_catalogue.h"
#include "datamanagement/text_helpers.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray BSTAR{arrays::arrayAt("WERKZEUG:BSTAR")};
constexpr arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};
constexpr arrays::IntArray KNVAUS{arrays::arrayAt("SETINFO:KNVAUS")};
constexpr arrays::IntArray NSETKA{arrays::arrayAt("SETINFO:NSETKA")};
constexpr arrays::TextArray KNLIST{arrays::arrayAt("SETINFO:KNLIST")};
constexpr int32_t kMaxRequests = 50;  // MAXAUS

void listingLine(const std::string& line) { rio::writeLine(kListing, line); }

// " <WHAT> FUER DAS INKREMENT nnnnnnn IN <name> GESICHERT."
void savedLine(std::string_view what, const std::string& name) {
  listingLine("");
  listingLine(std::string(what) + fmt::I(INKI.get(), 7) + " IN " + name + " GESICHERT.");
}

}  // namespace

ResultSwitches& resultSwitches() { return runState().resultSwitches; }
bool newBlockNoted() { return runState().resultSwitches.deformGeometryPending; }

std::string resultFileName(const std::string& prefix, int32_t increment, int32_t mode) {
  char num[16];
  std::snprintf(num, sizeof num, "%04d", std::max<int32_t>(increment, 0));
  return prefix + num + std::string(resultExtension(mode));
}

void AUSGAB() {
  PHZEIT("AUSGAB", IPOSTD.get(), 0);
  if (AUSFAE("NODE", 1)) KNOLST(kMaxRequests, 10, TOPOLO, kMaxSets, 5, KNVAUS, NSETKA, KNLIST);
  if (AUSFAE("ELEM", 1)) ELELST();
  SUMAUS();
  STWAUS(1);
  {
    auto d = realField(rfld::DofIncrDisp);
    if (d.size() > 0) std::fill(d.span().begin(), d.span().end(), 0.0);
  }
  if (WEITER.get()) {
    POSAUS(1);
  } else {
    // The error reaction gave up this increment: its state is no result, and the last
    // converged increment's files stay the last ones.
    const std::string l = " DIE ERGEBNISSE DES INKREMENTES" + fmt::I(INKI.get(), 8) +
                          " WERDEN NICHT GESICHERT, DA ES NICHT KONVERGIERT IST.";
    for (int32_t u : {kListing, kMessageUnit}) {
      rio::writeLine(u, "");
      rio::writeLine(u, l);
    }
  }
  // The restart point comes after the increment's result files, so a run ended between
  // the two goes on from the point before and writes them again. Never the trimming and
  // rezoning points from here.
  const bool rez = REZFLA.get(), bes = BESFLA.get();
  REZFLA = false;
  BESFLA = false;
  RESTOU(3);
  REZFLA = rez;
  BESFLA = bes;
  PHZEIT("AUSGAB", IPOSTD.get(), 1);
}

GeometryDue POSFAE(ResultSwitches& s) {
  GeometryDue g;
  const int32_t nasset = std::clamp<int32_t>(NASSET.get(), 0, int32_t(BSTAR.size()));
  auto any = [&](int32_t code) {
    for (int32_t t = 1; t <= nasset; ++t)
      if (BSTAR(t) == code) return true;
    return false;
  };
  if (any(8)) g.toolStateKind = 1;
  if (any(9)) g.toolStateKind = 2;
  if (any(10)) g.toolStateKind = 1;
  const bool bending = POSBIE.get() || g.toolStateKind == 2;
  g.rigid = (s.rigidGeometryPending && (NASSET.get() > 0 || NASISE.get() > 0)) || bending;
  g.deform = POSREZ.get() || POSBES.get() || s.deformGeometryPending ||
             ((FINKAK.get() > 0.0 || FINKPO.get() > 0.0) && BESFLA.get());
  if (g.deform) {
    s.fullGeometryPending = true;
    s.currentGeometryPending = true;
  }
  POSREZ = false;
  POSBES = false;
  return g;
}

void POSAUS(int32_t mode) {
  TraceScope trace("POSAUS");
  ResultSwitches& s = runState().resultSwitches;
  if (mode < 0) {
    s.deformGeometryPending = true;
    return;
  }
  if (mode == 0) {
    s.rigidGeometryPending = true;
    return;
  }
  GeometryDue due = POSFAE(s);
  int32_t fullKind = 0, currentKind = 0;
  if ((mode == 1 && AUSFAE("FORT", 1)) || mode == 3) {
    fullKind = 1;
    if (s.fullGeometryPending) {
      s.fullGeometryPending = false;
      due.deform = true;
      fullKind = 2;
    }
  } else if (AUSFAE("AKTU", 1) || mode == 2) {
    currentKind = 1;
    if (s.currentGeometryPending) {
      s.currentGeometryPending = false;
      due.deform = true;
      currentKind = 2;
    }
  }
  if ((fullKind != 0 || currentKind != 0) && IKPFLG.get() != 0) {
    const int32_t saved = MXRWOK.get();
    MXRWOK = 459;
    VECMEM(4);
    if (TRCBCK("POSAUS")) return;
    POSOUT(fullKind, currentKind, s, due, IKPFLG.get());
    if (TRCBCK("POSAUS")) return;
    if (saved > 0) {
      VECMEM(-4);
      MXRWOK = saved;
    }
  }
  // The mesh deck at the end of a block.
  if (DEFNOK.get() && ((IZEITS.get() > 0 && GZEIT.get() >= ZIEZEI.get()) || INKI.get() >= INKE.get())) {
    const std::string name = WRTINM(2);
    if (TRCBCK("POSAUS")) return;
    savedLine(" DEFORM. NETZ    FUER DAS INKREMENT", name);
  }
}

void WRPOST(int32_t mode) {
  TraceScope trace("WRPOST");
  const int32_t inki = INKI.get();
  const double dzeit = DZEIT.get();
  DZEIT = DZEITA.get();
  INKI = inki - 1;
  const bool done = AUSFAE(mode <= 1 ? "FORT" : "AKTU", 0);
  INKI = inki;
  DZEIT = dzeit;
  if (done && inki - 1 != 0) {
    listingLine("");
    listingLine("");
    listingLine("");
    listingLine(" EIN POST-FILE WIRD NICHT GESCHRIEBEN, DA FUER DAS INKREMENT " + fmt::I(inki - 1, 5));
    listingLine(" DIE POST-DATEN SCHON VORLIEGEN.");
    return;
  }
  const int32_t ninkpo = NINKPO.get(), ninkak = NINKAK.get(), elgooc = ELGOOC.get();
  NINKPO = 1;
  NINKAK = 0;
  ELGOOC = 0;
  POSAUS(mode);
  if (TRCBCK("WRPOST")) return;
  NINKPO = ninkpo;
  NINKAK = ninkak;
  ELGOOC = elgooc;
}

void POSOUT(int32_t fullKind, int32_t currentKind, ResultSwitches& s, GeometryDue& due, int32_t ikpflg) {
  TraceScope trace("POSOUT");
  // The files of the output before are written whole before this one's begin: one
  // output's files in the writer at most.
  awaitResultFiles();
  OutputPartClock clock(outputPart::Files);
  if (due.deform) {
    if (s.headerPending) {
      POSHED();
      s.headerPending = false;
    }
    const std::string name = POSNAM(true, false, fullKind, currentKind);
    ResultRecords rec(ikpflg);
    POSTIT(rec);
    POSTOD(rec);
    savedLine(" DEFORM. KOERPER FUER DAS INKREMENT", name);
    due.deform = false;
    s.deformGeometryPending = false;
  }
  if (due.rigid) {
    const std::string name = POSNAM(false, true, fullKind, currentKind);
    ResultRecords rec(ikpflg);
    POSTOS(rec, POSBIE.get() || due.toolStateKind == 2);
    savedLine(" STARRE  KOERPER FUER DAS INKREMENT", name);
    due.rigid = false;
    s.rigidGeometryPending = false;
  }
  if (fullKind == 0 && currentKind == 0) return;
  VARANZ = 0;
  const std::string name = POSNAM(false, false, fullKind, currentKind);
  ResultRecords rec(ikpflg);
  POSKOP(rec, fullKind, currentKind, due.toolStateKind);
  POSSEC();
  if (!istop()) {
    savedLine(" DIE POST DATEN  FUER DAS INKREMENT", name);
    rec.endMark();
  } else {
    // A file whose sections failed carries no end mark, so that it never looks complete.
    listingLine("");
    listingLine(" DIE POST DATEN  FUER DAS INKREMENT" + fmt::I(INKI.get(), 7) + " IN " + name +
                " SIND UNVOLLSTAENDIG (OHNE ENDE-MARKE).");
  }
  closeResultFile(ikpflg, "POSOUT", textPart(datbinName()));
  if (fullKind != 0) EVLREP(0);
}

std::string POSNAM(bool deformGeometry, bool rigidGeometry, int32_t fullKind, int32_t currentKind) {
  const int32_t mode = IKPFLG.get();
  std::string base;
  if (deformGeometry) base = fullKind == 2 ? resultFileName("ndf", INKI.get(), 0) : "ndfaktl";
  else if (rigidGeometry) base = resultFileName("nst", INKI.get(), 0);
  else base = fullKind != 0 ? resultFileName("ink", INKI.get(), 0) : "inkaktl";
  (void)currentKind;
  std::string name = openResultFile(base, mode);
  if (deformGeometry && fullKind == 2) setGeometryNames(false, base + ".asc", name);
  if (rigidGeometry) setGeometryNames(true, base + ".asc", name);
  return listingName(mode);
}

void POSHED() {
  TraceScope trace("POSHED");
  const int32_t mode = IKPFLG.get();
  openResultFile("header", mode);
  ResultRecords rec(mode);
  const std::string prvnam = arrays::TextArray{arrays::arrayAt("JOBINFO:PRVNAM")}.get();
  const int32_t one = 1;
  const int32_t ausint = AUSINT.get(), ausrea = AUSREA.get(),
                ausdbl = AUSDBL.get();
  if (rec.formatted()) rec.text(prvnam, 16);
  else rec.text(prvnam, 12);
  rec.title("JA", "NO");
  rec.ints({&one, 1}, 1, fmt::I(1, 1));
  rec.ints({&ausint, 1}, 1, fmt::I(ausint, 1));
  rec.ints({&ausrea, 1}, 1, fmt::I(ausrea, 1));
  rec.ints({&ausdbl, 1}, 1, fmt::I(ausdbl, ausdbl < 10 ? 1 : 2));
  rec.text(arrays::TextArray{arrays::arrayAt("JOBINFO:DATUM")}.get().substr(0, 10), 10);
  rec.text(arrays::TextArray{arrays::arrayAt("JOBINFO:JOBNAM")}.get());
  rec.text(arrays::TextArray{arrays::arrayAt("JOBINFO:JOBTIT")}.get());
  closeResultFile(mode, "POSHED", textPart(datbinName()));
}

void REAELG() {
  TraceScope trace("REAELG");
  const int32_t unit = INKI.get() % 2 == 0 ? kStateUnitOdd : kStateUnitEven;
  rio::rewind(unit);
  std::span<double> out = vmemReals(vmem::OELGT);
  int64_t at = 0;
  for (int32_t k = 1; k <= groupCount(); ++k) {
    const ElementGroup grp(k);
    if (grp.empty()) continue;
    for (int32_t j = 1; j <= grp.blockCount(); ++j) {
      const int64_t n = std::max<int64_t>(0, grp.blockElements(j) * grp.stateLength());
      auto buffer = realField(rfld::ElemGroupState);
      if (n > buffer.size() || at + n > int64_t(out.size())) {
        errorStop(41, "REAELG", "element state records longer than their arrays");
      }
      RARRIO("REAELG", 2, unit, buffer.span().data(), n);
      if (TRCBCK("REAELG")) return;
      std::copy_n(buffer.span().data(), n, out.data() + at);
      at += n;
    }
  }
}

void POSSEC() {
  TraceScope trace("POSSEC");
  // The output copy of the element state; the run's own state is never changed here.
  {
    OutputPartClock clock(outputPart::Sections);
    if (ELGOOC.get() == 0) {
      const auto state = realField(rfld::ElemGroupState);
      std::span<double> out = vmemReals(vmem::OELGT);
      const int64_t n = std::min<int64_t>(state.size(), int64_t(out.size()));
      if (n > 0) RCOPYP(state.span().data(), out.data(), n);  // on the team
    } else {
      REAELG();
      if (TRCBCK("POSSEC")) return;
    }
  }
  const int32_t mode = IKPFLG.get();
  if (DICKOK.get()) {
    ResultRecords rec(mode);
    const int32_t m = POSDAE(rec, 1);
    {
      OutputPartClock clock(outputPart::Sections);
      derivedSteps().thinningValues(m);
    }
    if (TRCBCK("POSSEC")) return;
    DAEBER(rec, m);
  }
  if (LCAUOK.get() || FLIEOK.get()) {
    {
      OutputPartClock clock(outputPart::Sections);
      derivedSteps().stressTransformation();
    }
    if (TRCBCK("POSSEC") || istop()) return;
  }
  if (POSELE.get()) {
    ResultRecords rec(mode);
    POSSKE(rec);
    if (TRCBCK("POSSEC")) return;
  }
  if (POSVKG.get() || POSTRG.get()) {
    ResultRecords rec(mode);
    POSVKN(rec, POSELE.get());
    if (TRCBCK("POSSEC")) return;
  }
}


}  // namespace kovran
