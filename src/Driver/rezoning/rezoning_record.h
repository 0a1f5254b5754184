// RezoningControl: the record of a rezoning call, as words of the data base (block
// ZUSTAND), so a restart point carries it. One name per word:
//   nodesBefore, elemsBefore  NAKKN and NAKEL at the call's start
//   nodesAfter, elemsAfter    zeroed by REZINI, counted by the remeshing
//   elemRows, nodeRows        rows of the rezoning fields of the pass
//   corners                   3
//   type                      element type code of the mesh
//   facePairs                 a mesh node is a corner and its face node (six-node
//                             triangles)
//   fourSplit, flip           working copies of LSFOUR and LEFLIP for the call
//   restartMark               the increment start wrote a restart point (> 0), made
//                             positive by the undo after reading it back
//   workCount                 entries of the increment start's two rezoning work arrays
#pragma once

#include "datamanagement/variables/zustand.h"

namespace kovran::rez {

struct RezoningControl {
  static constexpr IntVar nodesBefore = var::RZKNVO;
  static constexpr IntVar elemsBefore = var::RZELVO;
  static constexpr IntVar nodesAfter = var::RZKNNA;
  static constexpr IntVar elemsAfter = var::RZELNA;
  static constexpr IntVar elemRows = var::RZELZE;
  static constexpr IntVar nodeRows = var::RZKNZE;
  static constexpr IntVar corners = var::RZECKE;
  static constexpr IntVar type = var::RZETYP;
  static constexpr LogVar facePairs = var::RZPAAR;
  static constexpr LogVar fourSplit = var::LSFOPR;
  static constexpr LogVar flip = var::LEFLPR;
  static constexpr IntVar restartMark = var::LAHRST;
  static constexpr IntVar workCount = var::NREZAR;
};

}  // namespace kovran::rez
