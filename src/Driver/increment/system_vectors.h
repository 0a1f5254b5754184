// Raw access to the system vectors for one stretch of code that defines no field:
// the first N values of a numbered field, after checking that it holds them (error 41
// under ROUTINE naming the field otherwise). Never keep the pointer across a call that
// can define a field (NACHLA, AUFBAU, LOESER and the other phases).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Dafeld/data_fields.h"
#include "messages/error_catalogue.h"

namespace kovran {

template <class T>
T* sysData(const FieldView<T>& f, int64_t n, std::string_view routine) {
  if (f.size() < n)
    FEHMLD(41, routine, fieldName(f.family(), f.number()) + " holds fewer values than NSYSFR");
  return f.span().data();
}

}  // namespace kovran
