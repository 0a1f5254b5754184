// Tables of routines that tests replace. A module keeps its installed table (the standard
// one until a guard puts another in); a guard installs a table for its lifetime and puts
// the earlier one back.
#pragma once

namespace kovran {

template <class Table>
class TableGuard {
 public:
  TableGuard(Table& installed, const Table& table) : installed_(installed), saved_(installed) { installed_ = table; }
  ~TableGuard() { installed_ = saved_; }
  TableGuard(const TableGuard&) = delete;
  TableGuard& operator=(const TableGuard&) = delete;

 private:
  Table& installed_;
  Table saved_;
};

}  // namespace kovran
