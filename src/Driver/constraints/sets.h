// Named sets of the deformable bodies: the queries of the element warning printer.
//   QSETELM  set ISET and number IELSET within it of element IEL (internal numbering),
//            category 1 (deformable bodies); an element in no set is error 13
//   GSETNAM  the 24-character name of set ISET of category ICAT (1: SETNAM), blank
//            padded to the length of NAME; another category is error 1
// findElementSet is QSETELM without the error: false when no set holds the element, so
// a caller inside a parallel region can record the fault and report it afterwards.
// Both read only tables that do not change during an element phase; safe from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace kovran {

bool findElementSet(int32_t iel, int32_t icat, int32_t& iset, int32_t& ielset);
void QSETELM(int32_t& iset, int32_t& ielset, int32_t iel, int32_t icat);
void GSETNAM(std::string& name, int32_t iset, int32_t icat);

}  // namespace kovran
