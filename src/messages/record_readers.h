// List-directed record readers of the geometry files. Each reads one record from the
// card reader's current unit in free format (values separated by blanks, commas or
// line ends; a record may run over several lines; the rest of its last line is
// skipped) and keeps the unit's line counter in step with the lines it consumed.
//   REAXYZ  node number, then NC coordinates                 (read error: input error 34)
//   REAINZ  element number, type code, TABLE(TYPE) node numbers (input error 35; a type
//           outside TABLE is input error 39, more nodes than NODES holds error 35)
//   REALST  two integers, then N integers                    (input error 35)
// At end of file there is no report: every output is 0 and the reader answers false.
// A null value (two commas in a row) or a "/" leaves the remaining values 0.
#pragma once

#include <cstdint>

namespace kovran {

bool REAXYZ(int32_t& n, double* xyz, int32_t nc);
bool REAINZ(int32_t& number, int32_t& type, int32_t* nodes, int32_t nmax, const int32_t* table,
            int32_t ntypes);
bool REALST(int32_t& a, int32_t& b, int32_t* list, int32_t n);

}  // namespace kovran
