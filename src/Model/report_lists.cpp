// Picture-page and report-variable lists of the job title, kept in the data base
// (arrays PICLIN and UVRLIN, counts PICANZ and UVRANZ) so a restart point carries them.
#include "Model/report_lists.h"

#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_tables.h"

namespace kovran {

namespace {

struct ReportList {
  arrays::TextArray lines;
  IntVar count;

  void access(int32_t index, std::string& text) const {
    if (index == 0) {
      if (count.get() >= kReportListEntries) return;
      std::string s = text.substr(0, kReportListLength);
      size_t end = s.find_last_not_of(' ');
      s.resize(end == std::string::npos ? 0 : end + 1);
      count.set(count.get() + 1);
      lines.set(count.get(), s);
      return;
    }
    if (index > 0 && index <= count.get()) {
      text = lines.get(index);
      size_t end = text.find_last_not_of(' ');
      text.resize(end == std::string::npos ? 0 : end + 1);
    } else {
      text.assign(kReportListLength, ' ');
    }
  }
};

const ReportList kPictures{arrays::TextArray(arrays::arrayAt("ZUSTAND:PICLIN")), vars::intVar("ZUSTAND:PICANZ")};
const ReportList kVariables{arrays::TextArray(arrays::arrayAt("ZUSTAND:UVRLIN")), vars::intVar("ZUSTAND:UVRANZ")};

}  // namespace

void PICLST(int32_t index, std::string& text) { kPictures.access(index, text); }
void UVRLST(int32_t index, std::string& text) { kVariables.access(index, text); }

}  // namespace kovran
