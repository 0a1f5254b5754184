// Least body until its subsystem is built.
// A list card cannot be read yet: the run stops naming the reader, so no keyword is
// ever applied to an empty list without notice.
#include "Input/job/set_lists.h"


#include "messages/error_catalogue.h"

namespace kovran {

namespace {
// Error 41 ends the run.
void notBuilt(const char* name) {
  FEHMLD(41, name, "the list cards of keyword cards cannot be read yet");
}
}  // namespace

void SNLNOD(int32_t*, int32_t, int32_t& count, int32_t) {
  count = 0;
  notBuilt("SNLNOD");
}
void SNLELM(int32_t*, int32_t, int32_t& count, int32_t) {
  count = 0;
  notBuilt("SNLELM");
}
void SNLDRK(int32_t*, int32_t, int32_t& count) {
  count = 0;
  notBuilt("SNLDRK");
}
void INTLST(int32_t&, int32_t& setno, int32_t, int32_t) {
  setno = 0;
  notBuilt("INTLST");
}

}  // namespace kovran
