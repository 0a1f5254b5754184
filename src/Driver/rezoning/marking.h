// Marking of a rezoning pass: the elements to refine or the nodes to remove, from the
// rezoning lists of the load-step block (REZKRI, ADMKRI, REZLIM, PRJDIR, RELIST).
//   REZGEB   the marking of the pass; RESULT 0 marked, 1 only pairs turned, -1 nothing
//   REFELM   refinement: every list but criterion 7 (REFCRI, then SEITMN), or the
//            look-ahead's saved marks; the turning; linked elements; REFLIS
//   DERELM   coarsening: the lists above 6 as node lists, criterion 7; DERLIS; RZVDER
//   REFCRI   criterion CRIT on the N elements of RezI99 (1-3 here, the others through
//            the services, 7, 9 and unknown numbers nothing)
//   SEITMN   clears every mark whose element has a side shorter than S; the count
//   seitmnLines  its listing lines
//   CPYREF   MODE > 0 saves the marks as codes (0, 1 four-split, -1 without), < 0
//            restores them
//   REFLIS / DERLIS  the marks as an ascending list
//   RZPKNO   listed nodes to mesh nodes, each once (first appearance)
//   RZVNAB   tied elements become ordinary neighbours
//   RZVDER   linked nodes leave the list and turn negative in NodeI42
// Fields: RezI89 (kept for the remeshing), RezI99, RezL81 (kept), RezL82, RezL99,
// RezL100 (for the marking), ElemD16 (one value per element). Errors unwind through
// TRCBCK ("REZGEB", "REFELM", "DERELM", "REFCRI"). Main thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Driver/rezoning/mesh_table.h"
#include "Driver/rezoning/rezoning_services.h"

namespace kovran::rez {

int32_t SEITMN(CRealTable sides, std::span<int32_t> marks, int32_t nel, double s);
std::vector<std::string> seitmnLines(int32_t list, double s, int32_t increment, int32_t count);

void CPYREF(std::span<int32_t> mark, std::span<int32_t> four, std::span<int32_t> code, std::span<double> value,
            std::span<double> saved, int32_t nel, int mode);

// FOURSPLIT := some marked element allows the four-triangle split.
int32_t REFLIS(int32_t nel, std::span<const int32_t> marks, std::span<const int32_t> four, bool& fourSplit,
               std::span<int32_t> list);
int32_t DERLIS(int32_t nnode, std::span<const int32_t> marks, std::span<int32_t> list);
int32_t RZPKNO(std::span<int32_t> list, int32_t n, std::span<const int32_t> nodeMap, std::span<int32_t> flags);
void RZVNAB(IntTable neigh, CIntTable tied, int32_t nel);
// PAIRS empty for plain triangles; NODEI42 one entry per node.
int32_t RZVDER(std::span<const int32_t> partner, std::span<const int32_t> pairs, std::span<int32_t> nodeI42,
               std::span<int32_t> list, int32_t n);

// The list text of list I as element or node numbers into RezI99; the count.
int32_t readRezoningList(int32_t i, std::string_view kind);
int32_t REFCRI(const double p[3], int32_t crit, int32_t n, const double prj[4], const RezoningServices& svc);
void REFELM(int32_t listLen, int32_t& nmark, int32_t& nturn, const RezoningServices& svc);
void DERELM(int32_t listLen, int32_t& nmark, const RezoningServices& svc);
void REZGEB(bool pass, int32_t listLen, int32_t& result, const RezoningServices& svc);

}  // namespace kovran::rez
