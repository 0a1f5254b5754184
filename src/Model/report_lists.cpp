// Picture-page and report-variable lists of the job title, in RunState.
#include "Model/report_lists.h"

#include <vector>

#include "datamanagement/run_state.h"

namespace kovran {

namespace {

void access(std::vector<std::string>& entries, int32_t index, std::string& text) {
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

}  // namespace

void PICLST(int32_t index, std::string& text) { access(runState().pictureLines, index, text); }
void UVRLST(int32_t index, std::string& text) { access(runState().reportVariableLines, index, text); }

}  // namespace kovran
