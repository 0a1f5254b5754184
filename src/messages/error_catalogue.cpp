// General error catalogue FEHMLD with its 174 messages.
// A message line is a fixed text with pieces of TEXT: {T} all of it, {a:b} and {a:}
// its characters a..b or a..end (missing characters are left out), {S} the set name
// (T(9:) fitted into 32 characters and cut before its first blank), {P1}/{P2} the
// parts before and after its first colon.
#include "messages/error_catalogue.h"

#include <initializer_list>
#include <mutex>

#include "datamanagement/array_store.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/layer_hooks.h"
#include "datamanagement/run_state.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/stop_routine.h"

namespace kovran {

namespace {

const std::string kStarLine = " " + std::string(78, '*');

struct Message {
  std::initializer_list<const char*> lines;
};

const Message kMessages[kGeneralErrorCount] = {
    /*   1 */ {{" Uknown operation: {T}"}},
    /*   2 */ {{" Node number{T} is missed in the coordinate list of", " deformable bodies."}},
    /*   3 */ {{" Node number{T} is missed in the coordinate list of", " rigid bodies."}},
    /*   4 */ {{" Node number{T} is missed in the coordinate list of", " projected lines."}},
    /*   5 */ {{" Node number{T} is missed in the coordinate list of", " pressure load patches."}},
    /*   6 */ {{" Element number{T} is missed in the connectivity list."}},
    /*   7 */ {{" Patch number{T} is missed in the connectivity list", " of rigid bodies."}},
    /*   8 */ {{" Segment number{T} is missed in the connectivity list", " of projected lines."}},
    /*   9 */ {{" Load patch{T} is missed in the connectivity list", " of pressure load patches."}},
    /*  10 */ {{" Requested node number {T} does not exist."}},
    /*  11 */ {{" Requested element number {T} does not exist."}},
    /*  12 */ {{" The internal node number {1:8} ist not within the", " admissible range of set {9:16}"}},
    /*  13 */ {{" The internal element number {1:8} ist not within the", " admissible range of set {9:16}"}},
    /*  14 */ {{" The internal element number {1:8} is not within the", " admissible range of block {9:16}"}},
    /*  15 */ {{" The node number{1:8} of set {9:}", " do not appears in the connectivity list."}},
    /*  16 */ {{" The element{1:8} of set {9:}", " has a node number that is out of the admissible range."}},
    /*  17 */ {{}},  // list message: title and entry line below
    /*  18 */ {{}},  // list message: title and entry line below
    /*  19 */ {{" Shell elements of same type and material properties should exhibit a", " constant element thickness! This is not the case for a total of", "{1:8} Elements in Set = {S}", " Please check input in the t51-File."}},
    /*  20 */ {{" Degenerated or misnumbered brick element encountered :", " Setname = {12:}", " Element = {4:11}, at side = {1:3}"}},
    /*  21 */ {{}},  // list message: title and entry line below
    /*  22 */ {{" Degenerated volume elements can not be used", " in combination with deformable contact."}},
    /*  23 */ {{" Membrane elements can not be used in combination with other element types.", " Please check this in the t51-file."}},
    /*  24 */ {{" The pressure load patch {T} is acting on an", " element interface side."}},
    /*  25 */ {{" The pressure load patch {T}  is not correct."}},
    /*  26 */ {{" The element type and material model combination is currently not implemented.", " ELEMENT TYPE={1:8}  MATERIAL MODEL={9:}"}},
    /*  27 */ {{" The admissible number of element, material model and calibration combinations", " was exceede! The maximum allowed number is MXEBLK ={T}"}},
    /*  28 */ {{" WHILE TRYING TO BUILT THE LIST OF STABI-ELEMENTS,", " IT APPEARED THAT THE ALLOCATED MEMORY SPACE IS NOT SUFFICIENT.", " THE REASON IS AN EXCEPTIONAL PLACEMENT OF ELEMENTS WITHIN THE BLANK.", " AN IMMEDIATE CONTINUATION WITH \"Kovran\" IS POSSIBLE UNDER THE", " FOLLOWING CIRCUMSTANCES:", "    THE BLANK HAS TO BE INTEGRATED IN A WAY THAT MATCHES", "    THE CRITERIA. IN GENERAL, THE SHOULD BE POSSIBLE."}},
    /*  29 */ {{" Requested material-file : ", " {P1}.mbl", " could not be located in : ", " {P2}"}},
    /*  30 */ {{" Option <MATERIAL LIBRARY> :", " the selected material calibration: {1:2}", " is not assigned to any element (should be done in option <ELEMENT GROUPS>)."}},
    /*  31 */ {{" Option <MATERIAL LIBRARY> :", " for selected material calibration: {T}", " an appropriate mbl-file should be defined."}},
    /*  32 */ {{" Option <MATERIAL LIBRARY> :", " For the material model MTYP ={1:4} and calibration set number GTYP ={5:} ,", " use key word <NO_MBL_{4:4}> to define individual material characteristic data."}},
    /*  33 */ {{" Option <MATERIAL LIBRARY> :", " For material model MTYP ={1:4} a user-defined input is not possible!", " Only the options NO_MBL_1, NO_MBL_4 and NO_MBL_6 are allowed!"}},
    /*  34 */ {{" For material model MTYP =   1 and  calibration set number GTYP = {T},", " the parameter fitting procedure has been stopped because of failed convergence.", " Please check the values provided in NO_MBL_1."}},
    /*  35 */ {{" The maximum number of post values of{1:6}", " used for the post processor MENTAT is exceeded.", " IFPMNT=1,   NLAUF ={7:}"}},
    /*  36 */ {{" Post output of contact informations does not make", " sense since the calculation is done without contact."}},
    /*  37 */ {{" A type of element ETYP={T} does not exist."}},
    /*  38 */ {{" A material model of type MTYP={T} does not exist."}},
    /*  39 */ {{" New control parameters for an analysis with membrane elements have", " been read, although no membrane elements were defined."}},
    /*  40 */ {{" The membrane type BMENTK ={T} has been selected,", " although no membrane elements were defined."}},
    /*  41 */ {{" Internal error : {T}"}},
    /*  42 */ {{" The middle layer contact has been selected, although", " no middle layer elements were defined.", " Please select an appropriate element type"}},
    /*  43 */ {{" The patch {1:8} of tool (rigid body) is degenerated.", " Setname = {9:}"}},
    /*  44 */ {{" A restart using a user-defined friction routine is not yet possible."}},
    /*  45 */ {{" The corner {1:8} of the element {9:16} is degenerated.", " Setname = {17:}"}},
    /*  46 */ {{" The element type {T}", " is not adapted for simulations with contact."}},
    /*  47 */ {{" Right now, the 2d-element can only be used", " for calculations with an isotropic material law."}},
    /*  48 */ {{" As of now, calculations can only use material ST14."}},
    /*  49 */ {{" The element {T} is degenerated."}},
    /*  50 */ {{" The current Kovran version does not support the option", " {P1} <TYING CONDITIONS> combined with {P2}"}},
    /*  51 */ {{" The restart data of increment{1:8} could not be found.", " Searched in file : {9:}"}},
    /*  52 */ {{" Not more than one tool of type 2 or 5 can be used at once!"}},
    /*  53 */ {{" Not more than one tool of type 3, 4 or 5 can be used at once!"}},
    /*  54 */ {{" The choosed Blankholder model can only be used in combination", " with {T} elements!"}},
    /*  55 */ {{" The option <TRIMMING> can only be used in combination with triangular elements."}},
    /*  56 */ {{}},
    /*  57 */ {{" The trim direction needs only", " one line element with two nodes."}},
    /*  58 */ {{" The restart is supposed to start from a time step", " at which the original data block finished.", " That means that all the original data ", " for the time step control has been processed.", " Therefor it is not possible to start this restart", " at DZEIT=0 for time step control", " since every thing is already done."}},
    /*  59 */ {{" The modified degree of freedom for node {T} is", " greater than the number of DOFs defined for that node!"}},
    /*  60 */ {{" The nodes {1:8} and {9:}", " do not define an element side."}},
    /*  61 */ {{" The nodes {1:8} and {9:16} and {17:}", " do not define an element patch."}},
    /*  62 */ {{" The list of internally generated tying conditions is empty."}},
    /*  63 */ {{" Only tools of type {5:} can be coupled !", " Currently selected types :{1:2} to be coupled to{3:4}"}},
    /*  64 */ {{" The actual number of nodes {1:8} exceeds the maximum", " admissible number of nodes {9:16}!."}},
    /*  65 */ {{" The normal at node {1:8} in set {9:}", " is undefined."}},
    /*  66 */ {{" A zero magnitude was computed at node{1:8}!"}},
    /*  67 */ {{" The modified degree of freedom for node {T} is", " greater than the number of DOFs defined for that node!"}},
    /*  68 */ {{" The modified degree of freedom for node {T} is", " greater than the number of DOFs defined for that node!"}},
    /*  69 */ {{" One of the vectors defining local systems for rigid body", " movement exhibits a magnitude smaller than EPS3 ={T}"}},
    /*  70 */ {{" X- and Y-direction of one of the local systems defining", " rigid body movement are parallel"}},
    /*  71 */ {{}},  // list message: title and entry line below
    /*  72 */ {{" Option <REZONING> :", " this option can only be used on a mesh consisting of only one type of elements"}},
    /*  73 */ {{" Option <REZONING> :", " this option can only be used on a mesh consisting", " of triangular elements."}},
    /*  74 */ {{" Error in thorn segment:{1:8}", " The length of the straight thorn segment (={9:}) is (numerical) zero."}},
    /*  75 */ {{" Error in thorn segment:{T}", " The connection to the next thorn segment is (numerical) zero."}},
    /*  76 */ {{" Error in thorn segment:{1:8}", " The calculated bending radius differs too much from the given value !", " Calculation : R = {9:21}", " Given value : R = {22:}"}},
    /*  77 */ {{" Error in thorn segment:{1:8}", " The calculated bending angle differs too much from the given value !", " Calculation : ALPHA = {9:21}", " Given value : ALPHA = {22:}"}},
    /*  78 */ {{" The selected starting number for the node", " optimizing according to Cuthill-Mckee is wrong.", " STANOD={T}"}},
    /*  79 */ {{" The graph is flawed."}},
    /*  80 */ {{" Data structure is not consistent."}},
    /*  81 */ {{" An error occurred while writing. UNIT : {1:3} ITEM : {4:16}"}},
    /*  82 */ {{" An error occurred while reading. UNIT : {1:3} ITEM : {4:16}"}},
    /*  83 */ {{" A user defined friction routine can not be used", " in combination with the option <CONTACT>."}},
    /*  84 */ {{" A user defined friction routine can not be used", " in combination with the option <REZONIG>."}},
    /*  85 */ {{" A user defined friction routine can not be used", " in combination with the option <TRIMMING>."}},
    /*  86 */ {{"", " CRAY - SOLVER - ERROR {T}"}},
    /*  87 */ {{" Error in symbolic factorization in Pardiso.", "{T}"}},
    /*  88 */ {{" Error in numeric factorization in Pardiso.", "{T}"}},
    /*  89 */ {{" Error in forward/backward substitution in Pardiso.", "{T}"}},
    /*  90 */ {{" Error in NEC - SOLVER (MA27A): {T}"}},
    /*  91 */ {{" Error in NEC - SOLVER (MA27B): {T}"}},
    /*  92 */ {{" While cutting a shell structure, just one layer of elements is allowed."}},
    /*  93 */ {{" The trim step leads to an empty mesh. Such an operation", " is not meaningful!."}},
    /*  94 */ {{" Option <REZONING> :", " this option can only be used on a mesh with the same number of integration points per element"}},
    /*  95 */ {{" A set name must not be an empty string !"}},
    /*  96 */ {{" The set name : {T} does not exist."}},
    /*  97 */ {{" The given list : {T}", " is not correct ! (either too long or still open)"}},
    /*  98 */ {{" The given list : {T} is not correct !"}},
    /*  99 */ {{" The dimension of field  <LIST> is too small !"}},
    /* 100 */ {{" The given list : {T}", " is not within the possible range of values !"}},
    /* 101 */ {{" The list does not have a stepping.", " N1/N2={T}"}},
    /* 102 */ {{" The list has no end value.", " N1={T}"}},
    /* 103 */ {{" The EXCEPT values for the list has not been given.", " N1/N2/N3={T}"}},
    /* 104 */ {{" The input line could not be interpreted as a list.", "{T}"}},
    /* 105 */ {{" With <ELEMENT VARIABLES OUT-OF-CORE> it is not", " possible to have a multi processor calculation."}},
    /* 106 */ {{" For computation on multi processors, the selected type of elements", " is not yet supported."}},
    /* 107 */ {{" An error occurred while parallelizing."}},
    /* 108 */ {{" DIE JACOBI-DETERMINANTE IM GAUSS-PUNKT : {1:8}", " DES ELEMENTES MIT DER NUMMER           : {9:16}", " IST GLEICH NULL."}},
    /* 109 */ {{" The dimension to extent the force vector of the element", " is too small. Required is <NCRBB> = {T}"}},
    /* 110 */ {{" Phi-Iteration does not converge.", " Value of remainder: {T}"}},
    /* 111 */ {{" The number of Gauss points: {T} is not correct."}},
    /* 112 */ {{" The dimension of the element matrix: {1:8}", " is not correct.         Required is: {9:}"}},
    /* 113 */ {{" The material typ MTYP = {T} is not correct."}},
    /* 114 */ {{" The deformable patch {T} is degenerated."}},
    /* 115 */ {{" Internal error : The place of a node in regard", "                  to a patch prism is not determinable."}},
    /* 116 */ {{" The rim edge: {1:8}/{9:16} of set {17:} is degenerated."}},
    /* 117 */ {{" The node {1:8} of patch {9:}", " belongs to two tools (internal number)."}},
    /* 118 */ {{" SYSTEM ERROR IN ASSPAR"}},
    /* 119 */ {{" The working direction of tool {T} should have a magnitude greater zero."}},
    /* 120 */ {{" Tool {T} can not find contact to a deformable body."}},
    /* 121 */ {{"", " There are no nodes within the projection of tool {T}.", " Therefore, no closing stroke could be calculated."}},
    /* 122 */ {{"", " The total required load on force-controlled tool {T}", " should have a magnitude greater than zero."}},
    /* 123 */ {{" Force controlled tool {T}", " has no contact with a deformable body."}},
    /* 124 */ {{" Moment controlled tool {T}", " has no contact with a deformable body."}},
    /* 125 */ {{" The type of element {T} is not suitable for", " calculations with projected lines."}},
    /* 126 */ {{" The option <RIGID BODY TRANSFORMATIONS> can only be used", " in an incremental block with only one increment!"}},
    /* 127 */ {{" The option <RIGID BODY TRANSFORMATIONS> can not be used", " in combination with the option <REZONING>."}},
    /* 128 */ {{" Considering the given working direction, no contact", " with a deformable body could found for tool ", "{T}"}},
    /* 129 */ {{" With the blank holder model you can either use", " membrane or shell elements."}},
    /* 130 */ {{" Node {1:8} of set {9:}", " already has three boundary conditions and is supposed", " to get another one constrain via contact."}},
    /* 131 */ {{" Node {1:8} of set {9:}", " already has two boundary conditions and is supposed", " to get another two constrains via contact."}},
    /* 132 */ {{" Node {1:8} of set {9:}", " is supposed to be constrained to two parallel patches.", " An intersecting common side can hence not be defined."}},
    /* 133 */ {{" Node {1:8} of set {9:}", " has a boundary condition and is supposed to get", " a constrain via contact parallel to this B.C.!"}},
    /* 134 */ {{" The given pressure load spread has a mean value of zero.", " Therefor it can not be used for a volume controlled calculation."}},
    /* 135 */ {{" The compact structure of the system matrix is not correct."}},
    /* 136 */ {{" A number overflow is occurred while computing {T}."}},
    /* 137 */ {{" The layer number{1:8}", " is not valid for the type of element {9:}"}},
    /* 138 */ {{" The dimension NMXLIS :{1:8} is not sufficient", " necessary is         :{9:}"}},
    /* 139 */ {{" The extrapolation of element values at neighboring", " nodes is not possible,", " since the number of integration points is not the", " same as the number of nodes in the element."}},
    /* 140 */ {{" Elements with{1:4} nodes and{5:} integration points can not be used", " in combination with the option <REZONING>."}},
    /* 141 */ {{" Internal error : The coefficient matrix <A>", " of the least square rule could not be determined."}},
    /* 142 */ {{" Internal error : The vector on the right side <B>", " of the least square rule could not be determined."}},
    /* 143 */ {{" Internal error : The equation system for the", " least square rule could not be solved. {T}"}},
    /* 144 */ {{" Internal error : The number of elements around a", " node is greater than : {T}", " the local memory space has to be adjusted."}},
    /* 145 */ {{" Internal error : The joined edge in {T}", " could not be determined !"}},
    /* 146 */ {{" The dimension  NPOLY  = {1:4} is not sufficient.", " Required is           : {5:} (internal error)."}},
    /* 147 */ {{" The dimension  NTRIAN = {T} is not sufficient."}},
    /* 148 */ {{" The number of newly generated {9:}{1:8}", " is not correct."}},
    /* 149 */ {{" The number of eliminated {9:}{1:8}", " is not correct."}},
    /* 150 */ {{" The newly generated node :{1:8}", " lays on the edge with the end nodes :{9:16},{17:}", " which have different numbers of degrees of freedom."}},
    /* 151 */ {{" The newly generated node :{1:8}", " lays on the edge with the end nodes :{9:16},{17:}", " which belong to different sets."}},
    /* 152 */ {{" Internal error : The set number NEEL({1:8}) = {9:}", " for the newly generated element is wrong."}},
    /* 153 */ {{" Internal error : The set number NEKN({1:8}) = {9:}", " for the newly generated node is wrong."}},
    /* 154 */ {{" Internal error : The coordination field for the", " set numbers of newly generated {T} is wrong."}},
    /* 155 */ {{" The element {1:8} of set {17:}", " contains the incorrect node number{9:16}"}},
    /* 156 */ {{" The node {1:8} of set {9:}", " is missing in the index matrix"}},
    /* 157 */ {{" The nodes of the newly generated element IELE : {T}", " do not belong to a single set. (internal error)"}},
    /* 158 */ {{" Internal error : The allocation field of set numbers", " for newly generated {T} is wrong."}},
    /* 159 */ {{" Internal error : The {25:} data field with the number{1:8}", " has a dimension that is not the same as the nominal value.", " The dimension soll:{9:24}"}},
    /* 160 */ {{" The modified Newton Raphson procedure in the bending", " iteration did not lead to a result after{T} steps.", " Therefore the calculation is being stopped."}},
    /* 161 */ {{" The maximum number of joining iterations is reached.", " The simulation was aborted."}},
    /* 162 */ {{" The system matrix is singular."}},
    /* 163 */ {{" Orthotropic direction is perpendicular to element."}},
    /* 164 */ {{" The data file could not be opened !", "{T}"}},
    /* 165 */ {{" The data file is already opened !", "{T}"}},
    /* 166 */ {{" The data file is not opened !", "{T}"}},
    /* 167 */ {{"", " Tool {P1} has no conjoining with tool {P2}", " in his move direction.", " Please check the input data in INITIAL MOVEMENT"}},
    /* 168 */ {{" Element {T}", " has two nodes with identical coordinates."}},
    /* 169 */ {{" Deformable body {T} can not find contact to any tool."}},
    /* 170 */ {{" The shell element {1:8} does not lie in the x-y plane", " with its thickness along z. Setname = {9:}"}},
    /* 171 */ {{" The thickness of the shell element {1:8} is not positive.", " Setname = {9:}"}},
    /* 172 */ {{" The restart data of increment{1:8} was found but is damaged.", " Read from file : {9:}"}},
    /* 173 */ {{" The move of tool {S} in one increment", " passes through the blank at node{1:8}.",
                " Please check the tool's velocity and the time step."}},
    /* 174 */ {{" The trim line of trim step{1:8} does not lie in a plane normal to the cut direction."}},
};

struct ListMessage {
  int nr;
  std::initializer_list<const char*> title;
};

const ListMessage kLists[] = {
    {17,
     {" Option <ELEMENT GROUP> :", " a multiple definition of material calibration and/or model",
      " was made for the following elements :", ""}},
    {18, {" Option <ELEMENT GROUP> :", " an appropriate entry is missing for the following elements:", ""}},
    {21,
     {" Option <MATERIAL LIBRARY> :", " standard settings selected. In this case, MTYP=GTYP should be set",
      " for all elements listed in option <ELEMENT GROUPS>.",
      " Following elements do not match this requirement :", ""}},
    {71,
     {" Option <REZONING> :", " this option can only be used on a mesh consisting of only one type of",
      " element and material model. Following elements do not match this requirement :", ""}},
};
const char* const kListEntry = " Element = {1:8} Setname = {S}";

std::mutex g_lock;

const ListMessage* listMessage(int32_t nr) {
  for (const ListMessage& l : kLists)
    if (l.nr == nr) return &l;
  return nullptr;
}

// Characters a..b (1-based) of t; b = 0: to the end.
std::string_view cut(std::string_view t, size_t a, size_t b) {
  if (a < 1 || a > t.size()) return {};
  size_t end = b == 0 || b > t.size() ? t.size() : b;
  if (end < a) return {};
  return t.substr(a - 1, end - a + 1);
}

std::string setName(std::string_view t) {
  std::string s(cut(t, 9, 40));
  size_t blank = s.find(' ');
  return blank == std::string::npos ? s : s.substr(0, blank);
}

std::string expand(std::string_view pattern, std::string_view t) {
  std::string out;
  size_t colon = t.find(':');
  std::string_view p1 = colon == std::string_view::npos ? std::string_view() : t.substr(0, colon);
  std::string_view p2 = colon == std::string_view::npos ? t : t.substr(colon + 1);
  for (size_t i = 0; i < pattern.size();) {
    size_t open = pattern.find('{', i);
    if (open == std::string_view::npos) {
      out.append(pattern.substr(i));
      break;
    }
    out.append(pattern.substr(i, open - i));
    size_t close = pattern.find('}', open);
    std::string_view piece = pattern.substr(open + 1, close - open - 1);
    i = close + 1;
    if (piece == "T") {
      out.append(t);
    } else if (piece == "S") {
      out.append(setName(t));
    } else if (piece == "P1") {
      out.append(p1);
    } else if (piece == "P2") {
      out.append(p2);
    } else {
      size_t sep = piece.find(':');
      size_t a = std::stoul(std::string(piece.substr(0, sep)));
      std::string_view rest = piece.substr(sep + 1);
      size_t b = rest.empty() ? 0 : std::stoul(std::string(rest));
      out.append(cut(t, a, b));
    }
  }
  return out;
}

void head(std::string_view name) {
  msgLine("");
  msgLine("");
  msgLine(kStarLine);
  msgLine(" ERROR REPORTED BY SUBROUTINE <" + std::string(name) + "> :");
}

// Abort path of the solver errors: the after-call checks unwind the call chain.
void raiseAbort() {
  msgLine(kStarLine);
  Dms::setHdr(hdr::AbortFlag, -1);
  setIstop(true);
}

}  // namespace

std::string errorStopText(int32_t nr) {
  std::string s = "ERROR MESSAGE --->" + fmt::I(nr, 10);
  s.resize(32, ' ');
  return s;
}

std::vector<std::string> generalErrorLines(int32_t nr, std::string_view text) {
  std::vector<std::string> lines;
  if (nr < 1 || nr > kGeneralErrorCount) return lines;
  if (const ListMessage* l = listMessage(nr)) {
    for (const char* p : l->title) lines.push_back(p);
    lines.push_back(expand(kListEntry, text));
    return lines;
  }
  for (const char* p : kMessages[nr - 1].lines) lines.push_back(expand(p, text));
  return lines;
}

void FEHMLD(int32_t nr, std::string_view name, std::string_view text) {
  std::unique_lock<std::mutex> g(g_lock);
  if (nr == -1 || nr == 0) {
    // The closing call stops with the number of the list it closes.
    int32_t shown = nr == -1 && runState().errorListNr != 0 ? runState().errorListNr : nr;
    g.unlock();
    if (nr == -1) msgLine(kStarLine);
    PRGEND(errorStopText(shown));
  }
  const std::string stop = errorStopText(nr);
  if (const ListMessage* l = listMessage(nr)) {
    if (runState().errorListFlag == 0) {
      head(name);
      for (const char* p : l->title) msgLine(p);
      runState().errorListFlag = 1;
      runState().errorListNr = nr;
    }
    msgLine(expand(kListEntry, text));
    return;
  }
  head(name);
  if (nr < -1 || nr > kGeneralErrorCount) {
    msgLine(" ERROR MESSAGE" + fmt::listInt(nr) + " NOT DEFINED");
  } else {
    for (const char* p : kMessages[nr - 1].lines) msgLine(expand(p, text));
  }
  if (nr == 81 || nr == 82) {
    DIRDMP(name);
    solverArrayReport(name);
  }
  if (nr == 86 || (nr >= 87 && nr <= 89 && text.find("Not enough memory") != std::string_view::npos)) {
    raiseAbort();
    return;
  }
  msgLine(kStarLine);
  g.unlock();
  PRGEND(stop);
}

void errorStop(int32_t nr, std::string_view name, std::string_view text) {
  FEHMLD(nr, name, text);
  PRGEND(errorStopText(nr));  // a number that returns: stop all the same
}

void notInThisBuild(std::string_view routine, std::string_view feature) {
  errorStop(41, routine, std::string(feature) + " is not available in this build");
}

namespace {

constexpr std::string_view kMissingFeatures[] = {
    "trimming operations (STBEOP)",
    "rezoning (LREZO, LDREZO)",
    "TRIMMING OPERATION",
    "REZONING",
};
static_assert(std::size(kMissingFeatures) == size_t(MissingFeature::RezoningCard) + 1);

}  // namespace

void notInThisBuild(std::string_view routine, MissingFeature feature) {
  notInThisBuild(routine, kMissingFeatures[size_t(feature)]);
}

std::span<const std::string_view> missingFeatures() { return kMissingFeatures; }

// Data management reports its numbered errors through the catalogue.
void installErrorCatalogue() { setNumberedError(FEHMLD); }

}  // namespace kovran
