// Test support: a reader under test with its input text, listing and message file.
// The data base is brought up with its array blocks; read(TEXT) puts TEXT on the input
// unit and selects it in the card reader. Job, output and restart names are DIR/t.
#pragma once

#include <string>

#include "support/run_binary.h"
#include "support/unit_files.h"

namespace kovran::test {

class CardInput {
 public:
  static constexpr int kInput = 30, kListing = 96;
  explicit CardInput(const std::string& dirName = "cards", int threads = 1);
  void read(const std::string& text);
  std::string listing() const { return listing_.text(); }
  std::string messages() const { return messages_.text(); }
  const TempDir& dir() const { return dir_; }

 private:
  MessageFile messages_;
  UnitFile listing_;
  TempDir dir_;
};

bool contains(const std::string& text, const std::string& part);

}  // namespace kovran::test
