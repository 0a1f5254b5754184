// Placeholder bodies; the array store follows.
#include "datamanagement/array_store.h"
#include <cstdlib>

namespace kovran {
Name8 StoreRef::key(int64_t i) const { Name8 k; std::memcpy(k.c, &w(i), 4); std::memcpy(k.c + 4, &w(i + 1), 4); return k; }
void StoreRef::setKey(int64_t i, const Name8& k) const { std::memcpy(&w(i), k.c, 4); std::memcpy(&w(i + 1), k.c + 4, 4); }
void StoreRef::outOfRange(int64_t) const { std::abort(); }
StoreRef dmsStore() { return StoreRef{Dms::base(), Dms::base(), kDmsWords, "DMSAREA"}; }
void AMINIT(word_t, word_t) {}
void AMSINI(word_t, word_t, const StoreRef&) {}
ArrayLength AMLENG(std::string_view, std::string_view, word_t, word_t, std::string_view, const StoreRef&) { return {}; }
int64_t dataWords(int64_t n, int64_t e, int64_t lenint) { return (n * e - 1) / lenint + 1; }
void AMDEF(std::string_view, int64_t& addr, word_t, word_t, std::string_view) { addr = 0; }
void AMDEFZ(std::string_view, int64_t& addr, word_t, word_t, std::string_view) { addr = 0; }
void AMBLOK(std::string_view, int) {}
int64_t AMLOOK(std::string_view) { return 0; }
int64_t AMBLKF(std::string_view) { return 0; }
int64_t AMINBL(std::string_view, int64_t) { return 0; }
void AMSSET(std::string_view, const StoreRef&) {}
void AMSALL(std::string_view) {}
void AMSTAT(word_t, int64_t& used, int64_t& largest, int64_t& dimension) { used = largest = dimension = 0; }
void AMSUSE(int64_t& used, int64_t& largest, int64_t& dimension, const StoreRef&) { used = largest = dimension = 0; }
int64_t storeUsed(const StoreRef&) { return 0; }
void ADIRPR(std::string_view) {}
void PDIRPR(std::string_view, const StoreRef&, int64_t) {}
void DIRDMP(std::string_view) {}
void AMERR(int, std::string_view, std::string_view) { std::abort(); }
std::string dimText(int64_t, int64_t, std::string_view) { return {}; }
void setTracePrint(TracePrintFn) {}
}  // namespace kovran
