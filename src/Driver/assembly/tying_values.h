// Values and penalty forces of the tying conditions (rows FieldI73 / FieldI74 /
// FieldR74, values FieldR75; BEDEVE rows).
//   VKBAUS  MODE 3: each row's value from the current positions, sum a_k (DofR36 +
//           coordinate) over its terms; a rotational unknown (position 4 or more in its
//           node) has no coordinate and counts with DofR36 alone. MODE 2: each value
//           grows by the row applied to DofIncrDisp. MODE 1: DofR41 += a_k s g with
//           g the value plus the row applied to DofIncrDisp and s = DofR9(first
//           unknown of the row) VMODUL; the values stay. Other modes do nothing.
// Rows whose starts or unknowns lie outside the fields are skipped. Main thread only;
// defines no field.
#pragma once

#include <cstdint>

namespace kovran {

void VKBAUS(int32_t mode);

}  // namespace kovran
