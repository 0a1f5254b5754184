// Data-base image loader (DatLoad: DMLOAD, AMLOAD and the pool images) on a damaged
// restart point. A valid image of a small data base is made once; the input is a list
// of damages to its records: per 4 bytes a record (first byte), a byte within the
// record or its two length words (next two bytes) and a value the byte is XORed with;
// a first byte of 255 cuts the file there instead. The loader must either load the
// image or refuse it with its error stop, never read or write outside the data base.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "datamanagement/database_image.h"
#include "datamanagement/typed_pools.h"
#include "fuzz_support.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"

using namespace kovran;

namespace {

constexpr int kUnit = 41;

void freshDataBase() {
  startupDataBase();
  JOBBLK("job", "out", "rst", "mat");
  ARRBLK();
  test::freshDataFields(20000);
}

// The records of a valid image, each with its two length words.
std::vector<std::vector<uint8_t>> validImage() {
  freshDataBase();
  rio::OpenSpec spec;
  spec.unit = kUnit;
  std::string name = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/kovran_fuzz_image_" +
                     std::to_string(::getpid());
  spec.file = name;
  spec.status = rio::Status::Replace;
  spec.form = rio::Form::Unformatted;
  if (rio::open(spec) != 0) fuzz::finding("cannot write the image");
  test::stopStatusOf([] { DatDump(kUnit); });
  rio::close(kUnit);
  std::vector<std::vector<uint8_t>> recs;
  FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) fuzz::finding("cannot read the image");
  uint8_t head[4];
  while (std::fread(head, 1, 4, f) == 4) {
    uint32_t len;
    std::memcpy(&len, head, 4);
    std::vector<uint8_t> r(len + 8);
    std::memcpy(r.data(), head, 4);
    if (std::fread(r.data() + 4, 1, len + 4, f) != len + 4) break;
    recs.push_back(std::move(r));
  }
  std::fclose(f);
  std::remove(name.c_str());
  if (recs.size() < 4) fuzz::finding("the image has too few records");
  return recs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietOutput();
  static const std::vector<std::vector<uint8_t>> good = validImage();
  std::vector<std::vector<uint8_t>> recs = good;
  size_t cut = SIZE_MAX;  // bytes of the file kept
  for (size_t i = 0; i + 4 <= size && i < 4 * 64; i += 4) {
    if (data[i] == 255) {
      cut = (size_t(data[i + 1]) << 16 | size_t(data[i + 2]) << 8 | data[i + 3]);
      continue;
    }
    auto& r = recs[data[i] % recs.size()];
    size_t at = (size_t(data[i + 1]) << 8 | data[i + 2]);
    // Low offsets hit the leading length word and the first words; the rest spreads.
    at = at < 0x8000 ? at % 16 : at % r.size();
    if (data[i + 3] == 0) at = r.size() - 1 - at % 4;  // the trailing length word
    r[at] ^= data[i + 3] ? data[i + 3] : 0x80;
  }
  std::vector<uint8_t> file;
  for (const auto& r : recs) file.insert(file.end(), r.begin(), r.end());
  if (cut < file.size()) file.resize(cut);

  freshDataBase();
  if (!fuzz::openInput(kUnit, file.data(), file.size(), rio::Form::Unformatted)) return 0;
  test::stopStatusOf([] { DatLoad(kUnit, 3); });
  rio::close(kUnit);
  Dms::word(hdr::AbortFlag) = 0;
  return 0;
}
