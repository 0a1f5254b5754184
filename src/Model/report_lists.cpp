// Picture-page and report-variable lists of the job title.
#include "Model/report_lists.h"

#include <vector>

namespace kovran {

namespace {

struct ReportList {
  std::vector<std::string> entries;

  void access(int32_t index, std::string& text) {
    if (index == 0) {
      if (entries.size() >= size_t(kReportListEntries)) return;
      std::string s = text.substr(0, kReportListLength);
      size_t end = s.find_last_not_of(' ');
      s.resize(end == std::string::npos ? 0 : end + 1);
      entries.push_back(std::move(s));
      return;
    }
    if (index > 0 && size_t(index) <= entries.size())
      text = entries[size_t(index) - 1];
    else
      text.assign(kReportListLength, ' ');
  }
};

ReportList g_pictures, g_variables;

}  // namespace

void PICLST(int32_t index, std::string& text) { g_pictures.access(index, text); }
void UVRLST(int32_t index, std::string& text) { g_variables.access(index, text); }

void clearReportLists() {
  g_pictures.entries.clear();
  g_variables.entries.clear();
}

}  // namespace kovran
