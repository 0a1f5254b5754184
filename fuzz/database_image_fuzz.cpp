// Data-base image loader (DatLoad: DMLOAD, AMLOAD and the pool images) on a damaged
// restart point. A valid image of a small data base is made once; the input is a list
// of damages to its records: per 4 bytes a record (first byte), a byte within the
// record or its two length words (next two bytes) and a value the byte is XORed with;
// a first byte of 255 cuts the file there instead. The loader must either load the
// image or refuse it with its error stop, never read or write outside the data base.
#include <unistd.h>

#include <algorithm>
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

// A valid image as its file bytes and where each record (leading length word) begins.
struct Image {
  std::vector<uint8_t> bytes;
  std::vector<size_t> start;  // one more entry: the end of the file
};

Image validImage() {
  freshDataBase();
  std::string name = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/kovran_fuzz_image_" +
                     std::to_string(::getpid());
  rio::OpenSpec spec;
  spec.unit = kUnit;
  spec.file = name;
  spec.status = rio::Status::Replace;
  spec.form = rio::Form::Unformatted;
  if (rio::open(spec) != 0) fuzz::finding("cannot write the image");
  test::stopStatusOf([] { DatDump(kUnit); });
  rio::close(kUnit);
  Image im;
  FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) fuzz::finding("cannot read the image");
  uint8_t buf[65536];
  for (size_t got; (got = std::fread(buf, 1, sizeof buf, f)) > 0;) im.bytes.insert(im.bytes.end(), buf, buf + got);
  std::fclose(f);
  std::remove(name.c_str());
  for (size_t at = 0; at + 4 <= im.bytes.size();) {
    uint32_t len;
    std::memcpy(&len, &im.bytes[at], 4);
    im.start.push_back(at);
    at += size_t(len) + 8;
  }
  im.start.push_back(im.bytes.size());
  if (im.start.size() < 5) fuzz::finding("the image has too few records");
  return im;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietOutput();
  static const Image good = validImage();
  std::vector<uint8_t> file = good.bytes;
  const size_t records = good.start.size() - 1;
  size_t cut = SIZE_MAX;  // bytes of the file kept
  for (size_t i = 0; i + 4 <= size && i < 4 * 64; i += 4) {
    if (data[i] == 255) {
      cut = (size_t(data[i + 1]) << 16 | size_t(data[i + 2]) << 8 | data[i + 3]);
      continue;
    }
    size_t r = data[i] % records, first = good.start[r], length = good.start[r + 1] - first;
    size_t at = (size_t(data[i + 1]) << 8 | data[i + 2]);
    // Low offsets hit the leading length word and the first words; the rest spreads.
    at = at < 0x8000 ? at % std::min<size_t>(16, length) : at % length;
    if (data[i + 3] == 0) at = length - 1 - at % 4;  // the trailing length word
    file[first + at] ^= data[i + 3] ? data[i + 3] : 0x80;
  }
  if (cut < file.size()) file.resize(cut);

  freshDataBase();
  if (!fuzz::openInput(kUnit, file.data(), file.size(), rio::Form::Unformatted)) return 0;
  test::stopStatusOf([] { DatLoad(kUnit, 3); });
  rio::close(kUnit);
  Dms::word(hdr::AbortFlag) = 0;
  return 0;
}
