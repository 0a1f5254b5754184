// The evaluation variables of a result output.
#include "Output/evaluation/evaluation_variables.h"

#include <algorithm>
#include <string>

#include "datamanagement/named_arrays.h"
#include "datamanagement/variables/datpost.h"

namespace kovran {

namespace {
constexpr arrays::TextArray VARNAM{arrays::arrayAt("DATPOST:VARNAM")};
constexpr arrays::RealArray VARVAL{arrays::arrayAt("DATPOST:VARVAL")};
}  // namespace

bool EVVREG(std::string_view name, double value) {
  const int32_t n = var::VARANZ.get();
  if (n < 0 || n >= kEvaluationVariables) return false;
  var::VARANZ = n + 1;
  VARVAL.set(n + 1, value);
  VARNAM.set(n + 1, name.substr(0, 40));
  return true;
}

void EVVSET(int32_t k, double value) {
  const int64_t i = int64_t(var::VARANZ.get()) + k;
  if (i >= 1 && i <= kEvaluationVariables) VARVAL.set(i, value);
}

bool EVVGET(std::string_view name, double& value) {
  std::string key(name.substr(0, 40));
  key.resize(40, ' ');
  const int32_t n = std::clamp<int32_t>(var::VARANZ.get(), 0, kEvaluationVariables);
  for (int32_t i = 1; i <= n; ++i)
    if (VARNAM.get(i) == key) {
      value = VARVAL.get(i);
      return true;
    }
  return false;
}

}  // namespace kovran
