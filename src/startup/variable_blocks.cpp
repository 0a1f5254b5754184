// Variable blocks of the start-up and their defaults.
#include "startup/variable_blocks.h"

#include "datamanagement/dms_area.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/run_state.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/variable_store.h"
#include "startup/array_blocks.h"
#include "startup/build_stamp.h"
#include "startup/standard_units.h"
#include "startup/startup_sequence.h"

namespace kovran {

namespace {

struct RunValues {
  std::string machine = "LINUX";
  int32_t threads = 1;
  int32_t revision = kRevisionNumber;
  int32_t vecRegs = 128;
  int32_t zipLevel = 0;
};

void defineVariable(const vars::VarDef& v, const RunValues& run) {
  using vars::Dyn;
  using vars::VarType;
  switch (v.type) {
    case VarType::Int: {
      int32_t value = v.i;
      switch (v.dyn) {
        case Dyn::Threads: value = run.threads; break;
        case Dyn::Revision: value = run.revision; break;
        case Dyn::VecRegs: value = run.vecRegs; break;
        case Dyn::ZipLevel: value = run.zipLevel; break;
        default: break;
      }
      VMSETN(v.name, (word_t)value);
      break;
    }
    case VarType::Log: VMSETL(v.name, v.i); break;
    case VarType::Real: VMSETN(v.name, v.r); break;
    case VarType::Char: {
      std::string value(v.c);
      if (v.dyn == Dyn::BuildStamp) value = buildStamp(buildDate());
      if (v.dyn == Dyn::Machine) value = run.machine;
      VMSETN(v.name, std::string_view(value));
      break;
    }
  }
}

void defineRange(std::span<const vars::VarDef> defs, const RunValues& run) {
  for (const auto& v : defs) defineVariable(v, run);
}

void defineBlock(const vars::BlockDef& b, const RunValues& run) {
  VMBLOK(b.name, 2);
  defineRange(b.vars, run);
  VMBLOK(b.name, 0);
}

}  // namespace

std::string buildStamp(std::string_view date) {
  static constexpr std::string_view months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  std::string d(date);
  d.resize(11, ' ');
  int month = 0;
  for (int m = 0; m < 12; ++m)
    if (months.substr(3 * m, 3) == std::string_view(d).substr(0, 3)) month = m + 1;
  std::string mm = {char('0' + month / 10), char('0' + month % 10)};
  return d.substr(4, 2) + "." + mm + "." + d.substr(9, 2);
}

std::string VERSYS(int32_t mode) {
  if (mode > 0) defineRange(std::span(vars::kGlobals).subspan(0, 4), RunValues{});
  return std::string(kVersionText);
}

void STAVAR(std::string_view machine, int32_t threads, int32_t revision) {
  RunValues run;
  run.machine = std::string(machine);
  run.threads = threads;
  run.revision = revision;
  defineRange(std::span(vars::kGlobals).subspan(4), run);
  // The exit status set before EXIERR existed moves into it.
  syncStartupVariables();
}

void MACHZL(int32_t vecRegs, int32_t zipLevel) {
  RunValues run;
  run.vecRegs = vecRegs;
  run.zipLevel = zipLevel;
  defineBlock(vars::kBlocks[0], run);
}

void VARBLK() {
  RunValues run;
  for (size_t b = 1; b < std::size(vars::kBlocks); ++b) defineBlock(vars::kBlocks[b], run);
}

void startupDataBase(const DataBaseSetup& setup) {
  installLayerServices();
  resetRunState();
  Dms::clear();
  setExitStatus(0);
  setIstop(false);
  word_t errUnit = 0;
  UNTDEF(errUnit, 32768, 64);
  DMSINI("LINUX", 720, 40, 64, 0);
  TRCINI(Dms::word(hdr::MSGDEV));
  DMOSET("LEVEL", setup.level);
  DMOSET("DEBUG", setup.debug);
  DMOSET("TRACE", setup.debug);
  RTMINI(7, setup.debug > 1 ? 1 : 0);
  VERSYS(1);
  STAVAR("LINUX", setup.threads, kRevisionNumber);
  MACHZL(128, setup.zipLevel);
  VARBLK();
  if (setup.arrayBlocks) {
    JOBBLK(setup.job, setup.out, setup.rst, setup.matdir);
    ARRBLK();
  }
}

}  // namespace kovran
