#include "support/material_fixture.h"

#include <filesystem>

#include "Dafeld/data_fields.h"
#include "Input/materials/material_store.h"
#include "Model/element_group.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"
#include "messages/card_reader.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"

namespace kovran::test {

void MaterialTest::setUpDataBase(const std::string& matdir) {
  rio::closeAll();
  DataBaseSetup s;
  s.arrayBlocks = true;
  s.job = (dir.path() / "job").string();
  s.out = (dir.path() / "job").string();
  s.rst = s.out;
  s.matdir = matdir;
  startupDataBase(s);
  freshDataFields(400000);
  std::filesystem::create_directories(dir.path() / "job.erg");
  std::filesystem::create_directories(dir.path() / "mat");
  ASSERT_EQ(rio::open({kMessageUnit, (dir.path() / "msg.inf").string(), rio::Status::Replace}), 0);
  ASSERT_EQ(rio::open({kListing, (dir.path() / "job.out").string(), rio::Status::Replace}), 0);
  stop = std::make_unique<StopCapture>();
  RDAFL(1, rfld::FieldR10, 4000, 1);
  RDAFL(1, rfld::ElemThickness, 100, 1);
  IDAFL(1, ifld::TrimI4, 100, 1);
  IDAFL(1, ifld::TrimI9, 100, 1);
}

void MaterialTest::TearDown() {
  stop.reset();
  rio::closeAll();
}

void MaterialTest::writeLibrary(const std::string& name, const std::string& text, const std::string& sub) const {
  std::filesystem::create_directories(dir.path() / sub);
  dir.write(sub + "/" + name + ".mbl", text);
}

void MaterialTest::setGroup(int32_t i, int32_t etyp, int32_t mtyp, int32_t gtyp, int32_t sectionStart) const {
  const ElementGroup g(i);
  g.set(GroupInfo::Type, etyp);
  g.set(GroupInfo::Model, mtyp);
  g.set(GroupInfo::MaterialSet, gtyp);
  g.set(GroupInfo::MaterialClass, 1);
  g.set(GroupInfo::ParameterStart, sectionStart > 0 ? sectionStart : 1 + (i - 1) * 320);
  g.set(GroupCol::FirstElement, i);
  if (vars::intVar("NAKBLK").get() < i) vars::intVar("NAKBLK") = i;
  if (vars::intVar("NAKEL").get() < i) vars::intVar("NAKEL") = i;
  intField(ifld::TrimI4)(i) = mtyp;
  intField(ifld::TrimI9)(i) = gtyp;
}

void MaterialTest::assign(int32_t gtyp, const std::string& name) const {
  const int32_t k = vars::intVar("NAKGRP").get() + 1;
  vars::intVar("NAKGRP") = k;
  mat::MATGRP(k) = gtyp;
  mat::MATNAM.set(gtyp, name);
}

std::string MaterialTest::listing() const {
  rio::flush(kListing);
  return dir.read("job.out");
}
std::string MaterialTest::messages() const {
  rio::flush(kMessageUnit);
  return dir.read("msg.inf");
}
std::string MaterialTest::result(const std::string& file) const {
  rio::flushAll();
  return dir.read("job.erg/" + file);
}

int errorNumber(const std::string& text) {
  int nr = 0;
  size_t last = 0;
  bool found = false;
  for (const char* key : {"ERROR NUMBER --->", "ERROR MESSAGE --->"}) {
    const size_t p = text.rfind(key);
    if (p == std::string::npos || (found && p < last)) continue;
    nr = std::stoi(text.substr(p + std::string(key).size(), 10));
    last = p;
    found = true;
  }
  return nr;
}

std::string steel4File() {
  return "MATERIAL CLASS -I-\n"
         "BEGIN SIMULATION\n"
         "LINEAR ELASTIC PROPERTY / ISOTROPIC\n"
         "210000., 0.3\n"
         "ISOTROPIC MODEL WITH HARDENING ACCORDING TO FUNCTION [4]\n"
         "3.981E9, 8.101E11, 0.227572209\n"
         "END SIMULATION\n";
}

}  // namespace kovran::test
