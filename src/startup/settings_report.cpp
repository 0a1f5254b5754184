// Settings report, banner and the debug and trace options.
#include "startup/settings_report.h"

#include <sched.h>

#include "Model/built_features.h"
#include "Model/element_family.h"
#include "Solver/Zelmar_PKesto/vendor_layer.h"
#include "datamanagement/array_store.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/run_utilities.h"
#include "datamanagement/text_helpers.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_store.h"
#include "datamanagement/variables/globals.h"
#include "messages/error_catalogue.h"
#include "messages/os_services.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"

#include <filesystem>
#include <span>

namespace kovran {

using namespace kovran::var;

namespace {

// The revision number with I8, left-adjusted and trimmed.
std::string revisionText(int32_t rev) {
  std::string s = fmt::I(rev, 8);
  size_t i = s.find_first_not_of(' ');
  return i == std::string::npos ? std::string() : rtrim(s.substr(i));
}

void writeLines(int32_t unit, const std::vector<std::string>& lines) {
  for (const auto& l : lines) {
    if (rio::isOpen(unit)) rio::writeLine(unit, l);
  }
  UFLUSH(unit);
}

// The program's name in large letters, 9 rows of 7 columns per letter.
const char* const kLetters[6][9] = {
    {"K     K", "K    K ", "K   K  ", "K  K   ", "KKK    ", "K  K   ", "K   K  ", "K    K ", "K     K"},
    {" OOOOO ", "O     O", "O     O", "O     O", "O     O", "O     O", "O     O", "O     O", " OOOOO "},
    {"V     V", "V     V", "V     V", " V   V ", " V   V ", " V   V ", "  V V  ", "  V V  ", "   V   "},
    {"RRRRRR ", "R     R", "R     R", "R     R", "RRRRRR ", "R   R  ", "R    R ", "R     R", "R     R"},
    {"   A   ", "  A A  ", " A   A ", "A     A", "A     A", "AAAAAAA", "A     A", "A     A", "A     A"},
    {"N     N", "NN    N", "N N   N", "N  N  N", "N   N N", "N    NN", "N     N", "N     N", "N     N"},
};

const char* const kMaker[] = {
    "              A product by Zelmar",
    "Zelmar Umformsimulation GmbH",
    "",
    "Industriestrasse 12",
    "D-70565 Stuttgart",
    "Germany",
    "",
    "Tel.:    +49 711 7800 0",
    "Fax:     +49 711 7800 99",
    "E-Mail:  info@zelmar.de",
};

// Whether the stop of FEATURE is switched off because its services are built.
bool featureBuilt(MissingFeature feature) {
  switch (feature) {
    case MissingFeature::Trimming:
    case MissingFeature::TrimmingCard: return kBuiltFeatures.trimming;
    case MissingFeature::Rezoning:
    case MissingFeature::RezoningCard: return kBuiltFeatures.rezoning;
  }
  return false;
}

// What a job may ask for that this build stops on with error 41: the features of the
// stops (notInThisBuild) whose services are not built and the element types whose
// families are not built; one line saying so when there is none.
std::vector<std::string> notInThisBuildLines() {
  std::vector<std::string> l;
  const std::span<const std::string_view> features = missingFeatures();
  for (size_t k = 0; k < features.size(); ++k)
    if (!featureBuilt(MissingFeature(k))) l.push_back("   " + std::string(features[k]));
  std::string types;
  for (const ElementFamily& f : elementFamilies())
    if (!f.built()) types += (types.empty() ? "" : ", ") + f.name;
  if (!types.empty()) l.push_back("   the element types " + types);
  if (l.empty()) l.push_back("   nothing: every feature and element type is built");
  return l;
}

// The local date and time as the 24-character text of CTIMET.
std::string dateText() {
  char buf[32] = {};
  CTIMET(std::span<char>(buf, 25));
  return padded(std::string(buf), 24);
}

}  // namespace

void OPTSET(int32_t debug, int32_t level, int32_t tblock, int32_t tvar) {
  TRCINI(Dms::word(hdr::MSGDEV) > 0 ? Dms::word(hdr::MSGDEV) : kMessageUnit);
  DMOSET("LEVEL", level);
  DMOSET("DEBUG", debug);
  DMOSET("TRACE", debug);
  if (debug == 0) {
    AMSSET("CHECK_OFF", dmsStore());
    AMSSET("NAME_OFF", dmsStore());
  }
  DMSPAR(0, tblock);
  DMSPAR(1, tvar);
}

std::vector<std::string> settingsLines(const RunOptions& o, int32_t navail, const ReportValues& v) {
  const std::string rule = " " + std::string(77, '-');
  std::error_code ec;
  std::vector<std::string> l;
  l.push_back("");
  l.push_back(" Executing " + rtrim(v.prvnam) + " #" + revisionText(v.revnum) + " (" +
              padded(v.prstand, 8) + ") on \"" + rtrim(v.machine) + "\" with following settings");
  l.push_back(rule);
  l.push_back(" Name of the input-files               -j : " + rtrim(v.job));
  l.push_back(" Name of the output-files              -o : " + rtrim(v.out));
  l.push_back(" Name of the RESTART-files             -r : " + rtrim(v.restart) + " ");
  l.push_back(" Directory for the material library  -mab : " + rtrim(v.matdir) + " ");
  if (const std::string d = rtrim(v.matdir); d != "./matlib" && !std::filesystem::is_directory(d, ec))
    l.push_back(" Directory " + d + " does not exist: the material files are looked for in ./matlib and .");
  l.push_back("");
  l.push_back(" Number of requiered LOGICAL-memory  -szl : " + fmt::I(o.SizeL, 10));
  l.push_back(" Number of requiered INTEGER-memory  -szi : " + fmt::I(o.SizeI, 10));
  l.push_back(" Number of requiered REAL*8 -memory  -szr : " + fmt::I(o.SizeR / 2, 10));
  l.push_back(" Number of requiered tempor.-memory  -szt : " + fmt::I(o.SizeT, 10));
  l.push_back("");
  l.push_back(" Level of compression                 -kg : " + fmt::I(o.ZipLevel, 2));
  l.push_back(" Number of processors used             -c : " + fmt::I(o.Threads, 2));
  l.push_back(rule);
  l.push_back(" Maximum number of available processors   : " + fmt::I(navail, 10));
  l.push_back(" Number of available vector-registers     : " + fmt::I(o.VectorRegs, 10));
  l.push_back(" Maximum record length of file .t3?, .t7? : " + fmt::I(v.lenrec, 10));
  l.push_back(" Library behind the PARDISO solver        : " + v.solverLibrary);
  l.push_back(" Threads of its dense kernels (BLAS)      : " + fmt::I(v.blasThreaded ? o.Threads : 1, 10));
  if (v.cores > 0 && o.Threads > v.cores) {
    l.push_back(" The " + std::to_string(o.Threads) + " threads exceed the " + std::to_string(v.cores) +
                " cores this process may use: they take turns on them,");
    l.push_back(" which is slower than as many threads as free cores.");
  }
  // With the debug option only: the reports of ordinary runs stay as they are.
  if (o.DebugLevel > 0) {
    l.push_back(" Not in this build (error 41 when the job asks for it):");
    for (std::string& f : notInThisBuildLines()) l.push_back(std::move(f));
  }
  l.push_back("");
  l.push_back(" The Post-files will be stored in directory \"" + rtrim(v.out) + ".erg\".");
  l.push_back("");
  l.push_back(" Start der Berechnung am : " + padded(v.date, 24));
  return l;
}

std::vector<std::string> bannerLines(const ReportValues& v) {
  const std::string in15(15, ' ');
  std::vector<std::string> l;
  l.push_back("");
  for (int r = 0; r < 9; ++r) {
    std::string row = "  ";
    for (int c = 0; c < 6; ++c) {
      if (c) row += ' ';
      row += kLetters[c][r];
    }
    l.push_back(in15 + padded(row, 50));
  }
  l.push_back("");
  l.push_back("");
  l.push_back("");
  for (const char* m : kMaker) l.push_back(*m ? in15 + m : std::string());
  l.push_back("");
  l.push_back(std::string(33, ' ') + padded(v.prvnam, 16));
  l.push_back("");
  l.push_back(std::string(32, ' ') + "-REVISION " + revisionText(v.revnum) + "-");
  l.push_back("");
  l.push_back(std::string(35, ' ') + padded(v.prstand, 8));
  l.push_back("");
  std::string mach = rtrim(v.machine);
  int n = static_cast<int>(mach.size());
  l.push_back(std::string(29 + (8 - n) / 2 + 1, ' ') + "RUNNING ON " + mach);
  return l;
}

ReportValues currentReportValues() {
  ReportValues v;
  auto text = [](const arrays::ArrayPos& p) { return rtrim(Dms::chars(p.first, p.rows)); };
  v.prvnam = Dms::chars(arrays::arrayAt("JOBINFO:PRVNAM").first, 16);
  v.revnum = REVNUM.get();
  v.prstand = PRSTAND.get();
  v.machine = MACHINE.get();
  v.job = text(arrays::arrayAt("JOBINFO:JOBNAM"));
  v.out = text(arrays::arrayAt("JOBINFO:OUTNAM"));
  v.restart = text(arrays::arrayAt("JOBINFO:RESNAM"));
  v.matdir = text(arrays::arrayAt("JOBINFO:MATDIR"));
  v.lenrec = Dms::word(hdr::LENREC);
  v.date = dateText();
  v.solverLibrary = vendor::vendorBackendName();
  v.blasThreaded = vendor::blasThreads() != 0;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) v.cores = CPU_COUNT(&set);
  return v;
}

void EINSTL(const RunOptions& options, int32_t navail, int32_t unit) {
  writeLines(unit, settingsLines(options, navail, currentReportValues()));
}

void BANNER(int32_t unit) { writeLines(unit, bannerLines(currentReportValues())); }

}  // namespace kovran
