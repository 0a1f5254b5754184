#include "support/point_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "Dafeld/data_fields.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/crc32.h"
#include "datamanagement/database_image.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/record_io.h"
#include "datamanagement/variable_tables.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/stop_capture.h"

namespace kovran::test {

namespace {

constexpr int kUnit = 47;
constexpr int64_t kAreaRun = 4096;

std::string hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "x%08x", v);
  return b;
}

uint32_t wordsCrc(int64_t first, int64_t n) {
  uint32_t c = 0;
  for (int64_t w = first; w < first + n; ++w) {
    const word_t v = Dms::word(w);
    c = crc32Update(c, &v, sizeof v);
  }
  return c;
}

std::string realText(double v) {
  char b[40];
  if (std::isfinite(v)) {
    std::snprintf(b, sizeof b, "%.17g", v);
  } else {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    std::snprintf(b, sizeof b, "bits x%016llx", static_cast<unsigned long long>(bits));
  }
  return b;
}

std::string charsText(const std::string& s) {
  std::string r = "\"";
  for (unsigned char c : s) {
    if (c >= 32 && c < 127 && c != '"' && c != '\\') {
      r += char(c);
    } else {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02x", c);
      r += b;
    }
  }
  return r + "\"";
}

std::string valueText(const vars::VarDef& d, int64_t entry) {
  const int64_t w = entry + 2;
  switch (d.type) {
    case vars::VarType::Int: return std::to_string(Dms::word(w));
    case vars::VarType::Log: return std::to_string(Dms::word(w));
    case vars::VarType::Real: return realText(Dms::real(w));
    case vars::VarType::Char: return charsText(Dms::chars(w, 8));
  }
  return "?";
}

// The named variables and arrays, and the runs of the other DmsArea words.
void areaText(std::string& out) {
  std::vector<bool> named(size_t(kDmsWords) + 1, false);
  auto mark = [&](int64_t first, int64_t n) {
    for (int64_t w = first; w < first + n && w <= kDmsWords; ++w)
      if (w >= 1) named[size_t(w)] = true;
  };
  for (size_t k = 0; k < std::size(vars::kGlobals); ++k) {
    const int64_t e = vars::kGlobalFirst + 8 * int64_t(k);
    out += "var :" + std::string(vars::kGlobals[k].name) + " = " + valueText(vars::kGlobals[k], e) + "\n";
    mark(e, 8);
  }
  int64_t k = 0;
  for (const auto& b : vars::kBlocks)
    for (const auto& v : b.vars) {
      const int64_t e = kDmsWords - 8 * (k + 1) + 1;
      out += "var " + std::string(b.name) + ":" + std::string(v.name) + " = " + valueText(v, e) + "\n";
      mark(e, 8);
      ++k;
    }
  int64_t next = arrays::kFirstDataWord;
  for (const auto& b : arrays::kArrayBlocks)
    for (const auto& a : b.arrays) {
      int64_t r = arrays::defaultDim(a.rows), c = arrays::defaultDim(a.cols);
      if (a.type == 'C') r = (r + 3) / 4 * 4;
      const int64_t words = arrays::totalWords(a.type, r, c);
      out += "array " + std::string(b.name) + ":" + std::string(a.name) + " " + std::to_string(r) + "x" +
             std::to_string(c) + " crc " + hex(wordsCrc(next, words)) + "\n";
      mark(next, words);
      next += words;
    }
  for (int64_t first = 1; first <= kDmsWords; first += kAreaRun) {
    const int64_t last = std::min(kDmsWords, first + kAreaRun - 1);
    uint32_t c = 0;
    bool any = false;
    for (int64_t w = first; w <= last; ++w) {
      if (named[size_t(w)]) continue;
      const word_t v = Dms::word(w);
      c = crc32Update(c, &v, sizeof v);
      any = true;
    }
    if (any) out += "area " + std::to_string(first) + "-" + std::to_string(last) + " crc " + hex(c) + "\n";
  }
}

// The integer and real fields (the pools a point holds), by number.
void fieldsText(std::string& out) {
  const struct {
    FieldFamily f;
    const char* letter;
  } families[] = {{FieldFamily::Integer, "I"}, {FieldFamily::Real, "R"}};
  for (const auto& fam : families) {
    const int32_t count = fieldControl(int(fam.f)).count;
    for (int32_t n = 1; n <= count; ++n) {
      const int64_t rows = fieldRows(fam.f, n), cols = fieldCols(fam.f, n);
      std::span<const word_t> words;
      if (fam.f == FieldFamily::Integer) {
        const auto s = intField(n).span();
        words = {reinterpret_cast<const word_t*>(s.data()), s.size()};
      } else {
        const auto s = realField(n).span();
        words = {reinterpret_cast<const word_t*>(s.data()), 2 * s.size()};
      }
      out += std::string("field ") + fam.letter + " " + std::to_string(n) + " " +
             std::to_string(fieldIdent(fam.f, n)) + " " + std::to_string(rows) + "x" + std::to_string(cols) +
             " crc " + hex(crc32Update(0, words.data(), words.size_bytes())) + "\n";
    }
  }
}

}  // namespace

std::optional<std::string> pointText(const std::string& path, std::string& why) {
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(path, ec);
  if (ec) {
    why = "cannot read " + path;
    return std::nullopt;
  }
  startupDataBase();
  JOBBLK("point", "point", "point", "point");
  ARRBLK();
  // Pools as large as the file, so the load never grows one through a scratch image.
  freshDataFields(int64_t(bytes / 4) + 1000000);

  rio::close(kUnit);
  rio::OpenSpec spec;
  spec.unit = kUnit;
  spec.file = path;
  spec.status = rio::Status::Old;
  spec.form = rio::Form::Unformatted;
  if (rio::open(spec) != 0) {
    why = "cannot open " + path + ": " + rio::lastError();
    return std::nullopt;
  }
  rio::setChecked(kUnit, true);  // restart point records carry their CRC-32
  std::string out;
  for (;;) {
    int32_t n = 0;
    size_t got = 0;
    const int rc = rio::readRecord(kUnit, &n, sizeof n, got);
    if (rc == -1) break;  // end of the file
    if (rc != 0 || got != 4) {
      why = "no increment record where a point starts";
      rio::close(kUnit);
      return std::nullopt;
    }
    const int status = stopStatusOf([] { DatLoad(kUnit, 3); });
    if (status != -1) {
      why = "the point of increment " + std::to_string(n) + " stopped its load with status " + std::to_string(status);
      rio::close(kUnit);
      return std::nullopt;
    }
    out += "point " + std::to_string(n) + "\n";
    areaText(out);
    fieldsText(out);
    if (vars::intVar("ELGOOC").get() == 1) {
      out += "element arrays of the point follow (not listed)\n";
      break;
    }
  }
  rio::close(kUnit);
  Dms::word(hdr::AbortFlag) = 0;
  return out;
}

}  // namespace kovran::test
