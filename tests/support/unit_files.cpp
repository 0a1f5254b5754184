#include "support/unit_files.h"

#include "datamanagement/record_io.h"

namespace kovran::test {

UnitFile::UnitFile(int unit, const std::string& dirName, const std::string& file)
    : unit_(unit), file_(file), dir_(dirName) {
  rio::close(unit_);
  rio::OpenSpec s;
  s.unit = unit_;
  s.file = (dir_ / file_).string();
  s.status = rio::Status::Replace;
  rio::open(s);
}

UnitFile::~UnitFile() { rio::close(unit_); }

std::string UnitFile::text() const {
  rio::flush(unit_);
  return dir_.read(file_);
}

int openInputText(const TempDir& dir, int unit, const std::string& file, const std::string& text) {
  rio::close(unit);
  dir.write(file, text);
  return rio::open({unit, (dir / file).string(), rio::Status::Old, rio::Form::Formatted,
                    rio::Access::Sequential, rio::Action::Read});
}

int openImageUnit(int unit, const std::string& file, rio::Status status, bool checked) {
  rio::close(unit);
  rio::OpenSpec spec;
  spec.unit = unit;
  spec.file = file;
  spec.status = status;
  spec.form = rio::Form::Unformatted;
  spec.checked = checked;
  return rio::open(spec);
}

}  // namespace kovran::test
