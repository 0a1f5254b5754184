// A material library file through the new-start driver of the material library
// (MBLVER: MATEIN and its section readers, the forming-limit and anisotropy sections,
// the characteristic values, the exports and the material vector) for one element
// group. The first byte chooses the material model (1..9) and the element type; the
// rest is the file. A crash, a hang or a non-finite material vector that is accepted
// is a finding.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Dafeld/data_fields.h"
#include "Input/materials/material_library.h"
#include "Input/materials/material_store.h"
#include "Model/element_group.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "fuzz_support.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"

using namespace kovran;

namespace {

const std::string& runDirectory() { return fuzz::runDirectory("mat", {"mat", "job.erg"}); }

// A data base with arrays and data fields, the message file and the listing quiet.
void freshDataBase() {
  rio::closeAll();
  DataBaseSetup s;
  s.arrayBlocks = true;
  s.job = s.out = s.rst = runDirectory() + "/job";
  s.matdir = runDirectory() + "/mat";
  startupDataBase(s);
  test::freshDataFields(400000);
  fuzz::quietUnits(runDirectory() + "/job.out");
  RDAFL(1, rfld::FieldR10, 4000, 1);
  RDAFL(1, rfld::ElemThickness, 100, 1);
  IDAFL(1, ifld::TrimI4, 100, 1);
  IDAFL(1, ifld::TrimI9, 100, 1);
}

// Element group 1 of type ETYP and model MTYP, calibration 1 named FUZZ.
void oneGroup(int32_t etyp, int32_t mtyp) {
  const ElementGroup g(1);
  g.set(GroupInfo::Type, etyp);
  g.set(GroupInfo::Model, mtyp);
  g.set(GroupInfo::MaterialSet, 1);
  g.set(GroupInfo::MaterialClass, 1);
  g.set(GroupInfo::ParameterStart, 1);
  g.set(GroupCol::FirstElement, 1);
  vars::intVar("NAKBLK") = 1;
  vars::intVar("NAKEL") = 1;
  intField(ifld::TrimI4)(1) = mtyp;
  intField(ifld::TrimI9)(1) = 1;
  vars::intVar("NAKGRP") = 1;
  mat::MATGRP(1) = 1;
  mat::MATNAM.set(1, "FUZZ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
  (void)quiet;
  if (size < 1) return 0;
  const int32_t mtyp = 1 + data[0] % 9;
  const int32_t etyp = (data[0] / 9) % 2 == 0 ? 6 : 9;
  const std::string file = runDirectory() + "/mat/FUZZ.mbl";
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return 0;
  const bool ok = std::fwrite(data + 1, 1, size - 1, f) == size - 1;
  if (std::fclose(f) != 0 || !ok) return 0;
  freshDataBase();
  oneGroup(etyp, mtyp);
  test::stopStatusOf([] { MBLVER(kListing); });
  rio::closeAll();
  return 0;
}
