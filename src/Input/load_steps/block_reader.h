// Load-step block reader.
//   BLKTST  END := true when the job file (unit 95) holds no further card; otherwise the
//           card is stepped back for EININK
//   EININK  one block: keyword cards up to the closing card, each keyword to its reader
//           (GIVEN 1), then the default calls (GIVEN 0) of the keywords not given, the
//           post-output note POSAUS(-1) and the step description file
//   USRCHK  settings that cannot go with the user-defined friction routine (REITAU 3):
//           errors 83 (MKDEF), 84 (LREZO/LDREZO), 85 (NAKBES) in this order
// Errors are input errors 91-94 and 4 under "EININK" (the run ends); a keyword whose
// reader is not built yet is input error 172 when a block gives it.
// Variables written at the block start: RIGFLA, LOENEU; DofI18 := 1 on the first block.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovran {

void BLKTST(bool& end);
void EININK();
void USRCHK();

namespace load_steps {

constexpr int kKeywords = 24;

// A reader of the keyword registry: READER(UNIT, GIVEN).
using KeywordReader = void (*)(int32_t unit, int32_t given);

struct Keyword {
  std::string_view german, english;
  int matchGerman, matchEnglish;
  KeywordReader reader;  // null: not built yet
};
// Keyword k (1..24).
const Keyword& keyword(int k);

// Keyword number matched by the first characters of CARD (upper case), 0 for none;
// ENGLISH tells which spelling matched.
int matchKeyword(std::string_view card, bool& english);

// Warns in the message file (under NAME) when a keyword card without comma carries text
// behind its keyword: that text is not read, the values take their defaults.
void warnTextAfterKeyword(std::string_view name, std::string_view card, std::string_view spelling);

}  // namespace load_steps
}  // namespace kovran
