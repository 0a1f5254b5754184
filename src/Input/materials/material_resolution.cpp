// Material resolution at a new start and at a restart.
#include <algorithm>
#include <filesystem>

#include "Dafeld/data_fields.h"
#include "Input/materials/flow_curve.h"
#include "Input/materials/forming_limits.h"
#include "Input/materials/material_documentation.h"
#include "Input/materials/material_exports.h"
#include "Input/materials/material_file.h"
#include "Input/materials/material_library.h"
#include "Input/materials/material_name.h"
#include "Input/materials/material_parameters.h"
#include "Input/materials/material_store.h"
#include "Model/element_group.h"
#include "Model/node_element_sets.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/layer_hooks.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/run_utilities.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/matlib.h"
#include "messages/card_reader.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

void listing(const std::string& line) {
  if (rio::isOpen(kListing)) rio::writeLine(kListing, line);
}

std::string padded(std::string_view s, size_t n) {
  std::string r(s.substr(0, std::min(s.size(), n)));
  r.resize(n, ' ');
  return r;
}

int32_t nakblk() { return std::clamp<int32_t>(NAKBLK.get(), 0, mat::kMaxGroups); }

void notLocated(const std::string& name, const std::string& dir) { FEHMLD(29, "MLOPEN", name + ":" + dir); }

bool isFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Opens one of the two export files of the result directory.
word_t openExport(std::string_view file, std::string_view unitName) {
  mat::DATASC.set(1, padded(file, 16));
  return openUnitByName(unitName);
}

}  // namespace

void MLOPEN(bool search, std::string_view name) {
  const std::string n = mat::trimRight(name);
  const char sep = mat::separatorChar();
  const std::string prefix = std::string(".") + sep;
  std::string dir = mat::materialDirectory();
  bool fallMatlib = true, fallHere = true;
  if (startsWith(dir, prefix)) {
    const std::string rest = padded(std::string_view(dir).substr(std::min<size_t>(2, dir.size())), 6);
    if (rest == "matlib") fallMatlib = false;
    if (rest == "      ") fallHere = false;
  }
  const bool plain = plainMaterialName(n);
  for (int attempt = 1;; ++attempt) {
    const std::string d = mat::trimRight(dir);
    const std::string path = d.empty() ? n + ".mbl" : d + sep + n + ".mbl";
    if (!search) {
      if (plain && isFile(path)) notLocated(n, d);
      return;
    }
    if (attempt == 1) {
      listing("");
      listing(" SEARCHING MATERIAL-FILE <" + n + ".mbl" + ">");
    }
    if (plain && isFile(path)) {
      listing(" FOUND IN DIRECTORY : " + d);
      DMOPEN(mat::materialUnit(), path, "OLD", "FORMATTED", "SEQUENTIAL", 0);
      REAINI(mat::materialUnit());
      return;
    }
    listing(" SKIPPING DIRECTORY : " + d);
    if (fallMatlib) {
      dir = prefix + "matlib";
      fallMatlib = false;
    } else if (fallHere) {
      dir = ".";
      fallHere = false;
    } else {
      notLocated(n, d);
    }
  }
}

void CHKMBL() {
  TraceScope trace("CHKMBL");
  for (const char* reserved : {"STANDARD", "NO_MBL_1", "NO_MBL_4", "NO_MBL_6", "OHNE_MBL_1", "OHNE_MBL_4", "OHNE_MBL_6"})
    MLOPEN(false, reserved);
  const int32_t nakel = NAKEL.get();
  FieldView<int32_t> mtyp = intField(ifld::TrimI4), gtyp = intField(ifld::TrimI9);
  if (MATSTD.get()) {
    bool any = false;
    for (int32_t e = 1; e <= nakel; ++e)
      if (mtyp(e) != gtyp(e)) {
        int32_t set = 0, user = e;
        std::string body;
        if (findElementSet(e, 1, set, user)) GSETNAM(body, set, 1, 72);
        FEHMLD(21, "CHKMBL", padded(fmt::I(user, 8) + body, 80));
        any = true;
      }
    if (any) FEHMLD(-1, "CHKMBL", " ");
    return;
  }
  ScratchField work('I', 10, mat::kMaxGroups, 1);
  ScratchView<int32_t> w = work.view<int32_t>();
  for (int32_t k = 1; k <= mat::kMaxGroups; ++k) w(k) = 0;
  const int32_t ngrp = std::clamp<int32_t>(NAKGRP.get(), 0, mat::kMaxGroups - 1);
  for (int32_t k = 1; k <= ngrp; ++k) {
    const int32_t g = mat::MATGRP(k);
    if (g >= 1 && g <= mat::kMaxGroups) w(g) = 1;
  }
  for (int32_t e = 1; e <= nakel; ++e) {
    const int32_t g = gtyp(e);
    if (g < 1 || g >= mat::kMaxGroups) FEHMLD(31, "CHKMBL", fmt::I(g, 8));
    w(g) = -1;
  }
  for (int32_t k = 1; k <= ngrp; ++k) {
    const int32_t g = mat::MATGRP(k);
    if (g >= 1 && g <= mat::kMaxGroups && w(g) > 0)
      FEHMLD(30, "CHKMBL", fmt::I(g, 2) + mat::trimRight(mat::firstWord(mat::MATNAM.get(g))));
  }
}

GroupKind INTMBL(int32_t i) {
  GroupKind g;
  const ElementGroup grp(i);
  g.etyp = grp.type();
  g.mtyp = grp.model();
  g.gtyp = grp.materialSet();
  g.cls = grp.materialClass();
  if (g.gtyp < 1 || g.gtyp >= mat::kMaxGroups) FEHMLD(31, "INTMBL", fmt::I(g.gtyp, 8));
  g.name = mat::MATNAM.get(g.gtyp);
  const std::string_view n = g.name;
  if (n.substr(0, 8) == "        ") FEHMLD(31, "INTMBL", fmt::I(g.gtyp, 8));
  if (startsWith(n, "STANDARD")) {
    g.kind = 1;
  } else if (startsWith(n, "NO_MBL") || startsWith(n, "OHNE_MBL")) {
    g.kind = 2;
    const std::string text = fmt::I(g.mtyp, 4) + fmt::I(g.gtyp, 4);
    if (g.mtyp == 1 || g.mtyp == 4 || g.mtyp == 6) {
      if (!mat::isInlineName(n, g.mtyp)) FEHMLD(32, "INTMBL", text);
    } else {
      FEHMLD(33, "INTMBL", text);
    }
  } else {
    g.kind = 3;
  }
  return g;
}

void MBLVER(int32_t unit) {
  TraceScope trace("MBLVER");
  const word_t flc = openExport("flcdat.asc", "IKPASC");
  const word_t mta = openExport("material.asc", "IKPFO1");
  const int32_t nb = nakblk();
  rio::writeLine(mta, fmt::I(NAKBLK.get(), 5));
  MODTIT();
  for (int32_t i = 1; i <= nb; ++i) {
    const GroupKind g = INTMBL(i);
    switch (g.kind) {
      case 1:
        MBLSTN(g.mtyp);
        STDFLC(g.mtyp, g.gtyp);
        break;
      case 2:
        rio::writeLine(6, " INTMAT: MATNAM, MATKEY, MODELL: " + mat::trimRight(g.name) + fmt::listInt(g.kind) +
                              fmt::listInt(g.mtyp));
        ABHILL(g.mtyp, g.gtyp);
        break;
      default:
        MATEIN(g.mtyp, g.gtyp, g.cls, mat::firstWord(g.name));
        FLCANI(g.name, g.gtyp, unit);
        break;
    }
    GLMDEH(i, g.mtyp);
    WRFLCD(i, g.mtyp, g.gtyp, g.name, flc);
    if (MATDOC.get()) MATDOK(i, g.mtyp, g.gtyp, g.name, unit);
    WRMATA(i, g.mtyp, g.gtyp, g.name, mta);
    MATVEK(i);
  }
  rio::writeLine(mta, "THICKNESS:" + fmt::F(mat::elementThickness(1), 10, 4));
  UNTCLS("IKPASC", "KEEP");
  UNTCLS("IKPFO1", "KEEP");
}

void MBLNEU(int32_t unit) {
  TraceScope trace("MBLNEU");
  CHKMBL();
  MBLVER(unit);
  UFLUSH(unit);
}

void MBLRST(int32_t unit) {
  TraceScope trace("MBLRST");
  const word_t flc = openExport("flcdat.asc", "IKPASC");
  const int32_t nb = nakblk();
  for (int32_t i = 1; i <= nb; ++i) {
    const GroupKind g = INTMBL(i);
    WRFLCD(i, g.mtyp, g.gtyp, g.name, flc);
    if (MATDOC.get()) MATDOK(i, g.mtyp, g.gtyp, g.name, unit);
  }
  UNTCLS("IKPASC", "KEEP");
}

}  // namespace kovran
