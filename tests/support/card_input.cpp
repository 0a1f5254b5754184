#include "support/card_input.h"

#include "datamanagement/record_io.h"
#include "messages/card_reader.h"
#include "startup/variable_blocks.h"

namespace kovran::test {

CardInput::CardInput(const std::string& dirName, int threads)
    : messages_(dirName + "_msg"), listing_(kListing, dirName + "_out", "t.out"), dir_(dirName) {
  DataBaseSetup s;
  s.threads = threads;
  s.arrayBlocks = true;
  s.job = s.out = s.rst = (dir_ / "t").string();
  startupDataBase(s);
}

void CardInput::read(const std::string& text) {
  openInputText(dir_, kInput, "in.dat", text);
  REAINI(kInput);
  cardState().lineCount[kInput] = 0;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace kovran::test
