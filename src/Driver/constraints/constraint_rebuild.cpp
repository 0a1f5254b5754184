// Constraint rebuild at the start of every coupling iteration.
#include "Driver/constraints/constraint_rebuild.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/constraints/blank_holder.h"
#include "Driver/constraints/contact_services.h"
#include "Driver/constraints/director_frames.h"
#include "Driver/constraints/pressure_direction.h"
#include "Driver/constraints/tool_contact_constraints.h"
#include "Driver/equations/equation_structure.h"
#include "Driver/equations/multiplier_fields.h"
#include "Driver/equations/nodal_frames.h"
#include "Model/element_group.h"
#include "Output/results/result_output.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/array_io.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/reibung.h"
#include "datamanagement/variables/rigtran.h"
#include "datamanagement/variables/werkzeug.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray KNOTSB{arrays::arrayAt("INCITER:KNOTSB")};

// A per-node field with fewer rows than nodes is (re)defined at its full size.
void ensureNodeField(FieldFamily f, int32_t n, int32_t cols) {
  const int32_t nakkn = std::max(NAKKN.get(), 1);
  if (f == FieldFamily::Real) {
    if (realField(n).rows() < nakkn || realField(n).cols() < cols) RDAFL(1, n, nakkn, cols);
  } else if (intField(n).rows() < nakkn) {
    IDAFL(1, n, nakkn, cols);
  }
}

bool rotatesDofR67() { return REITYP.get() > 0 || (MOOSI.get() != 0 && LASTPL.get()); }

// DofR67 between local and global components with the frames in force.
void rotateDofR67(bool forward) {
  FieldView<double> frames = realField(rfld::NodeFrames);
  FieldView<double> v = realField(rfld::DofR67);
  if (v.size() < NSYSFR.get()) return;  // not defined yet: nothing held
  const double* f = frames.span().data();
  const int32_t* flags = intField(ifld::NodeI50).span().data();
  const int32_t* start = intField(ifld::NodeDofStart).span().data();
  if (forward)
    KTRAF2(f, frames.rows(), flags, start, v.span().data());
  else
    KTRAT2(f, frames.rows(), flags, start, v.span().data());
}


// Step 7: the frames of the bending/membrane coupling.
void directorFrames(int32_t nakkn, int32_t nsysfr) {
  const int32_t n = std::max(nsysfr, 1);
  if (realField(rfld::DofR185).size() < n) RDAFL(1, rfld::DofR185, n, 1);
  if (intField(ifld::DofI184).size() < n) IDAFL(1, ifld::DofI184, n, 1);
  if (tempRealField(tfld::DofD13).size() < n) {
    TDAFL(1, tfld::DofD13, n, 1);
    if (TRCBCK("NEUTRA")) return;
    auto d = tempRealField(tfld::DofD13).span();
    std::fill(d.begin(), d.end(), 0.0);
  }
  ensureNodeField(FieldFamily::Real, rfld::NodeR184, 2);
  if (TRCBCK("NEUTRA")) return;
  auto r185 = realField(rfld::DofR185).span();
  std::fill(r185.begin(), r185.end(), 0.0);
  FieldView<double> frames = realField(rfld::NodeFrames), angles = realField(rfld::NodeR184);
  FieldView<int32_t> map = intField(ifld::NodeNumMapB), faces = intField(ifld::NodeContactFaces),
                     hold = intField(ifld::NodeI69);
  DirectorFrameArrays a;
  a.dofStart = intField(ifld::NodeDofStart).span().data();
  a.numMapB = map.size() >= nakkn ? map.span().data() : nullptr;
  a.i18 = intField(ifld::DofI18).span().data();
  a.eqn = intField(ifld::DofEqnNo).span().data();
  a.incr = realField(rfld::DofIncrDisp).span().data();
  a.d13 = tempRealField(tfld::DofD13).span().data();
  a.flags = intField(ifld::NodeI50).span().data();
  a.frames = frames.span().data(), a.ldf = frames.rows();
  a.i184 = intField(ifld::DofI184).span().data();
  a.angles = angles.span().data(), a.lda = angles.rows();
  a.r185 = r185.data();
  a.nakkn = nakkn;
  if (MOOKO.get() != 0) {
    a.contactFaces = faces.size() >= nakkn ? faces.span().data() : nullptr;
    a.hold = IFKB.get() > 0 && hold.size() >= nakkn ? hold.span().data() : nullptr;
    BMRBKO(a);
  } else {
    BMRBNK(a);
  }
}

// Step 11: the relations of the contact between deformable bodies.
void deformableContact(int32_t nakkn) {
  if (INZMOD.get() || MODINZ.get()) {
    DEFINZ();
    if (TRCBCK("NEUTRA")) return;
    INZMOD.set(false);
    MODINZ.set(false);
  }
  if (MKDEF.get() == 2) {
    if (REITYP.get() > 0 && REITAU.get() == 2 && realField(rfld::NodeR86).rows() < nakkn) {
      RDAFL(0, rfld::NodeR86, std::max(nakkn, 1), 1);
      if (TRCBCK("NEUTRA")) return;
      auto v = realField(rfld::NodeR86).span();
      std::fill(v.begin(), v.end(), 0.0);
    }
    SETDEF();
    return;
  }
  FLDLM(1);
  if (TRCBCK("NEUTRA")) return;
  if (LAMUL.get() == 1) {
    if (REITYP.get() != 0) SETREI();
    SETLM();
  }
}

}  // namespace

// VERKRB over the link table; the holding patches and the sides only where they exist.
void shareLinkedContacts(int32_t nakkn) {
  FieldView<int32_t> links = intField(ifld::FieldI112);
  FieldView<int32_t> faces = intField(ifld::NodeContactFaces);
  FieldView<int32_t> hold = intField(ifld::NodeI69);
  FieldView<int32_t> side = intField(ifld::NodeI166);
  if (links.rows() < NVERBE.get() || links.cols() < 3) return;  // no table to share by
  VERKRB(links.span().data(), links.rows(), faces.span().data(), faces.rows(),
         IFKB.get() > 0 && hold.rows() >= nakkn ? hold.span().data() : nullptr,
         MKMITF.get() && side.rows() >= nakkn ? side.span().data() : nullptr, NVERBE.get());
}

int32_t ANZUNG(const int32_t* v, int32_t n) {
  int32_t c = 0;
  for (int32_t i = 0; i < n; ++i) c += v[i] != 0;
  return c;
}

void VERKLI(int32_t* links, int32_t ldl, int32_t cols, const int32_t* faces, int32_t ldf, const int32_t* i72,
            int32_t nakkn) {
  int32_t r = 0;
  for (int32_t i = 1; i <= nakkn && r < ldl; ++i) {
    const int32_t f = i72[i - 1];
    if (f == 0) continue;
    links[r] = i;
    for (int32_t c = 2; c <= cols; ++c) links[int64_t(c - 1) * ldl + r] = faces[int64_t(c - 2) * ldf + (f - 1)];
    ++r;
  }
}

void DEFINZ() {
  TraceScope trace("DEFINZ");
  KEUST2(true);
  if (TRCBCK("DEFINZ")) return;
  const int32_t nakkn = NAKKN.get();
  FieldView<int32_t> i72 = intField(ifld::NodeI72);
  const int32_t nverko = nakkn > 0 && i72.rows() >= nakkn ? ANZUNG(i72.span().data(), nakkn) : 0;
  NVERKO.set(nverko);
  if (nverko > 0) {
    const int32_t cols = AXISYM.get() || PLANE.get() ? 3 : 5;
    IDAFL(0, ifld::LinkNodes, nverko, cols);
    if (TRCBCK("DEFINZ")) return;
    FieldView<int32_t> links = intField(ifld::LinkNodes), faces = intField(ifld::FaceI68);
    VERKLI(links.span().data(), links.rows(), cols, faces.span().data(), faces.rows(), intField(ifld::NodeI72).span().data(),
           nakkn);
  } else {
    IDAFL(1, ifld::LinkNodes, 1, 1);
    if (TRCBCK("DEFINZ")) return;
  }
  VDAFL(1, 0);
  LBADRL.set(true);
  LGETAD.set(true);
  KEUST1();
  TRCBCK("DEFINZ");
}

void TRAKNO(const int32_t* nodeTrans, int32_t* flags, const double* table, int32_t ldt, double* frames,
            int32_t ldf, int32_t nakkn) {
  for (int32_t i = 1; i <= nakkn; ++i) {
    const int32_t k = nodeTrans ? nodeTrans[i - 1] : 0;
    flags[i - 1] = k != 0 ? 1 : 0;
    for (int c = 0; c < 9; ++c)
      frames[(int64_t)c * ldf + (i - 1)] = k != 0 ? table[(int64_t)c * ldt + (k - 1)] : (c % 4 == 0 ? 1.0 : 0.0);
  }
}

void STABAU() {
  if (MOOKO.get() == 0 || SPFLAG.get() == 0 || !FHFLAG.get() || IFKC.get() == 0) return;
  if (!(LAFLAG.get() || (IFKD.get() == 0 && IFKE.get() == 0))) return;
  const int32_t nblk = std::min<int32_t>(NAKBLK.get(), ElementGroup::capacity());
  bool off = false;
  // Tests the last value of every integration-point record of COUNT elements at BASE.
  auto scan = [&](int64_t base, int64_t records, int64_t rec) {
    FieldView<double> st = realField(rfld::ElemGroupState);
    for (int64_t k = 1; k <= records && !off; ++k)
      if (st(base + k * rec) > 0.05) off = true;
  };
  if (ELGOOC.get() == 0) {
    int64_t base = 0;
    for (int32_t b = 1; b <= nblk && !off; ++b) {
      const ElementGroup grp(b);
      const int64_t nel = grp.elementCount();
      if (nel <= 0) continue;
      const int64_t rec = grp.pointRecordLength();
      const int64_t records = nel * grp.pointsPerElement();
      if (rec > 0) scan(base, records, rec);
      base += records * rec;
    }
  } else {
    const int32_t unit = INKI.get() % 2 != 0 ? 60 : 61;
    rio::rewind(unit);
    for (int32_t b = 1; b <= nblk && !off; ++b) {
      const ElementGroup grp(b);
      if (grp.elementCount() <= 0) continue;
      const int64_t rec = grp.pointRecordLength();
      const int64_t perElem = grp.pointsPerElement();
      const int32_t nrec = grp.blockCount();
      for (int32_t r = 1; r <= nrec && !off; ++r) {
        const int64_t nel = grp.blockElements(r);
        const int64_t n = nel * perElem * rec;
        if (n <= 0) continue;
        RARRIO("STABAU", 2, unit, realField(rfld::ElemGroupState).span().data(), n);
        if (TRCBCK("STABAU")) return;
        if (rec > 0) scan(0, nel * perElem, rec);
      }
    }
  }
  if (!off) return;
  if (IMELDE.get() >= 2) rio::writeLine(kListing, "STABILISIERUNG: AUSGESCHALTET");
  SPNLOS.set(0.0);
  KNOTSB(1) = 0;
  KNOTSB(2) = 0;
  FHFLAG.set(false);
  LAFLAG.set(false);
  POSAUS(-1);
}

void VSPRUE(const double* prescribed, const int32_t* dofStart, int32_t nakkn) {
  if (!LBGFLG.get()) return;
  for (int32_t i = 1; i <= nakkn; ++i) {
    const double* d = prescribed + dofStart[i - 1];
    if (std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) > 1.0e-6) {
      LBGFLG.set(false);
      return;
    }
  }
}

void NEUTRA() {
  TraceScope trace("NEUTRA");
  const int32_t nakkn = NAKKN.get(), nsysfr = NSYSFR.get();
  const bool rigid = RIGFLA.get();
  const bool tools = MOOKO.get() != 0 && !rigid;

  // Pressure loads of nodes on the tools act in the contact direction.
  if (MOOKO.get() != 0 && MOODL.get() == 1 && MEMTYP.get() != -1) DRKPRO();

  // Bending/membrane coupling: the sheet normals of a membrane mesh anew.
  if (BMFLAG.get()) {
    if (MEMBRN.get() != 0) sheetNormals();
    if (TRCBCK("NEUTRA")) return;
    RABKR.set(RABKRB.get());
    BMSWCH.set(true);
    BMVCHK.set(false);
  }

  ensureNodeField(FieldFamily::Real, rfld::NodeFrames, 9);
  if (TRCBCK("NEUTRA")) return;
  ensureNodeField(FieldFamily::Integer, ifld::NodeI50, 1);
  if (TRCBCK("NEUTRA")) return;

  const bool rotate = rotatesDofR67();
  if (rotate) rotateDofR67(false);

  // Equation switches.
  {
    auto eq = intField(ifld::DofEqnNo).span();
    auto bc = intField(ifld::DofI18).span();
    const int32_t n = std::min<int64_t>({(int64_t)nsysfr, (int64_t)eq.size(), (int64_t)bc.size()});
    for (int32_t k = 0; k < n; ++k) eq[k] = rigid ? 0 : bc[k];
  }

  // Frames.
  {
    FieldView<double> frames = realField(rfld::NodeFrames);
    int32_t* flags = intField(ifld::NodeI50).span().data();
    FieldView<int32_t> ni49 = intField(ifld::NodeI49);
    FieldView<double> tab = realField(rfld::FieldR49);
    const bool haveTrans = !rigid && ni49.rows() >= nakkn && tab.cols() >= 9;
    TRAKNO(haveTrans ? ni49.span().data() : nullptr, flags, tab.span().data(), tab.rows(), frames.span().data(),
           frames.rows(), nakkn);
  }

  // Contact with tools: links share their contact data, then the contact conditions.
  if (tools) {
    if (IFKB.get() > 0) {
      ScratchField positions('R', 10, std::max(nakkn, 1), 3);
      if (TRCBCK("NEUTRA")) return;
      KAWEME();
      if (TRCBCK("NEUTRA")) return;
    }
    if (NVERBE.get() != 0) shareLinkedContacts(nakkn);
    toolContactStep();
    if (TRCBCK("NEUTRA")) return;
  }

  if (BMFLAG.get()) {
    directorFrames(nakkn, nsysfr);
    if (TRCBCK("NEUTRA")) return;
  }

  if (ITEIK.get() == 1) {
    STABAU();
    if (TRCBCK("NEUTRA")) return;
  }

  {
    FieldView<double> d13 = tempRealField(tfld::DofD13);
    if (d13.size() >= nsysfr && nsysfr > 0)
      VSPRUE(d13.span().data(), intField(ifld::NodeDofStart).span().data(), nakkn);
  }

  if (rotate) rotateDofR67(true);

  if (MKDEF.get() == 1 || MKDEF.get() == 2) deformableContact(nakkn);
}

}  // namespace kovran
