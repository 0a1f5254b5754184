// Doubles of the increment start's services (start_services.h) and of the mesh-changing
// services (Model/mesh_change_services.h): every call is written down by name and
// argument, in order; the hooks stand in for what a service does (a cut, a changed
// mesh, a failure, the restored data base of a dump).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Driver/increment/start_services.h"
#include "Model/mesh_change_services.h"
#include "datamanagement/variables/glsteur.h"

namespace kovran::test {

struct ServiceRecorder {
  std::vector<std::string> calls;
  // What a service does besides being written down.
  std::function<void(bool& coarsen, bool& refine, int32_t& inkcod)> rezsee;
  std::function<void(bool& armed)> arm;  // REZSEE's armed flag (LREZDU) on return
  std::function<void(bool& rezfla)> rezmod;
  std::function<void(int32_t attempt)> stbeop, rezdel;
  std::function<void()> rddump, restin, keust1;

  ServiceRecorder() : start_(std::make_unique<StartServicesGuard>(startTable())),
                      mesh_(std::make_unique<MeshChangeServicesGuard>(meshTable())) {}

  std::string joined() const {
    std::string s;
    for (const std::string& c : calls) s += (s.empty() ? "" : " ") + c;
    return s;
  }

 private:
  void note(std::string c) { calls.push_back(std::move(c)); }
  static std::string arg(int64_t v) { return "(" + std::to_string(v) + ")"; }

  StartServices startTable() {
    StartServices s;
    s.restou = [this](int32_t m) { note("RESTOU" + arg(m)); };
    s.wrpost = [this](int32_t m) { note("WRPOST" + arg(m)); };
    s.aktabr = [this](int32_t m) { note("AKTABR" + arg(m)); };
    s.lsrett = [this](int32_t m) { note("LSRETT" + arg(m)); };
    s.spreor = [this](int32_t m) { note("SPREOR" + arg(m)); };
    s.rddump = [this] {
      note("RDDUMP");
      if (rddump) rddump();
    };
    s.keust1 = [this] {
      // The address lists asked for before the set-up.
      note(std::string("KEUST1") + (var::LBADRL.get() && var::LGETAD.get() ? "[lists]" : ""));
      if (keust1) keust1();
    };
    s.nackrf = [this] { note("NACKRF"); };
    s.restin = [this](int32_t m, std::string_view name) {
      note("RESTIN" + arg(m) + "[" + std::to_string(name.size()) + "]");
      if (restin) restin();
    };
    s.keust2 = [this](bool keep) { note(std::string("KEUST2(") + (keep ? "true" : "false") + ")"); };
    s.vdafl = [this](int32_t n, int64_t len) { note("VDAFL(" + std::to_string(n) + "," + std::to_string(len) + ")"); };
    return s;
  }
  MeshChangeServices meshTable() {
    MeshChangeServices m;
    m.rezsee = [this](bool& coarsen, bool& refine, bool& due, int32_t& inkcod) {
      note(std::string("REZSEE") + (due ? "[due]" : ""));
      if (rezsee) rezsee(coarsen, refine, inkcod);
      if (arm) arm(due);
    };
    m.rezmod = [this](bool& rezfla, bool&, bool&) {
      note("REZMOD");
      if (rezmod) rezmod(rezfla);
    };
    m.rezvor = [this] { note("REZVOR"); };
    m.rezbak = [this] { note("REZBAK"); };
    m.rezdel = [this](int32_t mode) {
      note("REZDEL" + arg(mode));
      if (rezdel) rezdel(mode);
    };
    m.stbeop = [this](int32_t n) {
      note("STBEOP" + arg(n));
      if (stbeop) stbeop(n);
    };
    return m;
  }

  std::unique_ptr<StartServicesGuard> start_;
  std::unique_ptr<MeshChangeServicesGuard> mesh_;
};

}  // namespace kovran::test
