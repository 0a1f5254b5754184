// Input error catalogue: EINFEH with its 256 messages.
#include "messages/input_error_catalogue.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "datamanagement/fortran_format.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "messages/card_reader.h"

namespace kovran {

namespace {


// One entry per number; each string is one line. A piece "\001a:b\002" stands for
// characters a..b of TEXT (b 0: to its end).
struct Message {
  std::initializer_list<const char*> lines;
};

const Message kMessages[kInputErrorCount] = {
    /*   1 */ {{" End of file is reached, even though further data" " still required.", " Expected Format : " "\0011:0\002"}},
    /*   2 */ {{" The current input line could not be interpreted.", "", " Expected Format : " "\0011:0\002"}},
    /*   3 */ {{" The current input line could not be interpreted.", "", " Expected Format :" "\0011:0\002"}},
    /*   4 */ {{" The option <" "\0011:0\002" "> is missing! Please check syntax."}},
    /*   5 */ {{" The keyword <" "\0011:0\002" "> is missing! Please check syntax."}},
    /*   6 */ {{" The parameter <" "\0011:0\002" "> is missing! Please check syntax."}},
    /*   7 */ {{" Erroneously input. " "\0011:0\002" "-th parameter does not exist !"}},
    /*   8 */ {{" The parameter <" "\0011:0\002" "> is obsolete."}},
    /*   9 */ {{" The parameter <" "\0011:0\002" "> used to control an uncoupled" " membrane run,", " is not correct."}},
    /*  10 */ {{" The paramater <" "\0011:0\002" "> used to select element" " sorting algorithm,", " is not correct."}},
    /*  11 */ {{" The RESTART-increment number " "\0011:0\002" " does not exist."}},
    /*  12 */ {{" The restart option <" "\0011:0\002" "> does not exist."}},
    /*  13 */ {{" The parameter <" "\0011:0\002" "> used to add new rigid tools", " is not correct."}},
    /*  14 */ {{" The parameter <" "\0011:0\002" "> used to add new projected lines", " is not correct."}},
    /*  15 */ {{" For an analysis with multiple processors, the" " following input is mandatory :", " <ELEMENT VARIABLES IN-CORE>"}},
    /*  16 */ {{" Uncoupled membrane:", " The parameter <" "\0011:0\002" "> must be greater than zero."}},
    /*  17 */ {{" Uncoupled membrane:", " The value of the tensile strength <BMZUGF> has to", " be greater than the elastic limit <BMSIGF>."}},
    /*  18 */ {{" Uncoupled membrane:", " The value of the fictive tensile stress <BMSIG> for" " the bending model", " must be greater than zero."}},
    /*  19 */ {{" Uncoupled membrane:", " Reasonable values for the estimated in-plate" " displacement <BMVORS>", " must be within range [0.0 - 1.0]."}},
    /*  20 */ {{" Uncoupled membrane:", " The value of the required tolerance <BMDTOL>", " must be greater than zero."}},
    /*  21 */ {{" Uncoupled membrane:", " The value of maximum number of modified" " Newton-Raphson steps <BMMODV>", " for the bending-phase, must be greater or equal zero."}},
    /*  22 */ {{" Uncoupled membrane:", " The maximum number of coupling-iterations <MAXIKP>", " must be greater or equal 1."}},
    /*  23 */ {{" Coupled membrane:", " The parameter <" "\0011:0\002" "> must be greater than zero."}},
    /*  24 */ {{" Coupled membrane:", " The value of the tensile strength <BMZUGF> has to", " be greater than the elastic limit <BMSIGF>."}},
    /*  25 */ {{" The parameter <" "\0011:0\002" "> used to control a coupled" " membrane run,", " does not have a valid value."}},
    /*  26 */ {{" The modification-factor for the membrane-stabilization" " stiffness <CPSTAB>", " is not within a reasonable range. Actual value = " "\0011:0\002"}},
    /*  27 */ {{" The following line in one of the input-files", " <" "\0011:0\002" ">", " could not recognized as a header line."}},
    /*  28 */ {{" The setname after the keyword <BEGIN> is missing."}},
    /*  29 */ {{" The following setname is longer than 24 characters.", " SETNAM = " "\0011:0\002"}},
    /*  30 */ {{" The following setname is used more than once.", " SETNAM = " "\0011:0\002"}},
    /*  31 */ {{" The maximum possible number of sets has been reached.", " MAXSET = " "\0011:0\002"}},
    /*  32 */ {{" The number of nodes within the set is not correct.", " NKNSET = " "\0011:0\002"}},
    /*  33 */ {{" Beginning at node number " "\0011:0\002" ", the consecutivity of the enumeration", " is no more satisfied."}},
    /*  34 */ {{" An error occurred while reading co-ordinates from a" " t5x-file"}},
    /*  35 */ {{" An error occurred while reading connectivities from a" " t5x-file"}},
    /*  36 */ {{" An incomplete input line occured." "\0011:0\002" " items are expected."}},
    /*  37 */ {{" The number of elements within the set is not correct.", " ---> NELSET = " "\0011:0\002"}},
    /*  38 */ {{" An error occurred while reading element numbers from" " a t5x-file.", " beginning at element number " "\0011:0\002" ", the consecutivity of the enumeration", " is no more satisfied."}},
    /*  39 */ {{" A wrong element type number <ETYP> has been defined" " in a t5x-file.", " ---> ETYP = " "\0011:0\002"}},
    /*  40 */ {{" The following input could not be recognized as the" " expected keyword <END>.", " ---> " "\0011:0\002"}},
    /*  41 */ {{" The following input for a pressure load patch do not" " match any", " face on a deformable body.", " ---> " "\0011:0\002"}},
    /*  42 */ {{" The number of groups of cards used to define material" " library is not valid.", " ---> NBLOCK = " "\0011:0\002"}},
    /*  43 */ {{" The number of groups of cards used to define material" " library must be <=" "\0011:0\002"}},
    /*  44 */ {{" The name of the mbl-file related to keyword <MATERIAL" " LIBRARY> is missing."}},
    /*  45 */ {{" The value of the parameter <EINLES>, used to enforce" " an output of the", " values read from the mlb-file, is not correct."}},
    /*  46 */ {{" The calibration file number is not correct!", " ---> " "\0011:0\002"}},
    /*  47 */ {{" The calibration file number " "\0011:0\002" " is already linked", " to a mbl-file. This can not be done more than once."}},
    /*  48 */ {{" For some material parameter the following requirement" " has to be satisfied :", " ---> " "\0011:0\002"}},
    /*  49 */ {{" An user-defined input for material model: " "\0011:0\002" " is not possible!", " This is only for NO_MBL_1, NO_MBL_4, NO_MBL_6 allowed!"}},
    /*  50 */ {{" The option <" "\0011:0\002" "> has already been set in the t51-file.", " A second definition in the dat-file is not allowed."}},
    /*  51 */ {{" Because option <" "\0011:0\002" "> is not been set in the t51-file,", " it is mandatory to define this option in the dat-file"}},
    /*  52 */ {{" The current line could not be interpreted.", "", " ---> " "\0011:0\002"}},
    /*  53 */ {{" The value of the parameter is always greater or" " equal zero.", " ---> " "\0011:0\002"}},
    /*  54 */ {{" A list definition started by a <(> was not terminated" " with a <)>.", " Please check syntax or number of characters (<=78)."}},
    /*  55 */ {{" A setname is missing in the current line."}},
    /*  56 */ {{" The setname <" "\0011:0\002" "> does not exist."}},
    /*  57 */ {{" The current input could not be interpreted as a list" " definition."}},
    /*  58 */ {{" The end value of a list could not be interpreted.", " Start value <N1> = " "\0011:0\002"}},
    /*  59 */ {{" The end value of a list could not be interpreted.", " Start value <N1> = " "\0011:0\002"}},
    /*  60 */ {{" Internal error : the list to be interpreted is too long!", " Available dimension = " "\0011:8\002" ", required dimension = " "\0019:16\002"}},
    /*  61 */ {{" The step size of a list could not be interpreted.", " Start value <N1> = " "\0011:8\002" " end value <N2> = " "\0019:16\002"}},
    /*  62 */ {{" The list could not be interpreted.", " N1/N2= " "\0011:0\002"}},
    /*  63 */ {{" The <EXCEPT> values of a list could not be interpreted.", " Start value <N1> = " "\0011:8\002" " end value <N2> = " "\0019:16\002" " step size <N3> = " "\00117:24\002"}},
    /*  64 */ {{" The number <GTYP> of a calibration set must be" " greater than zero.", " ---> " "\0011:0\002"}},
    /*  65 */ {{" The number <MTYP> of a material type must be within" " range [1 - " "\0019:12\002" "].", " ---> " "\0011:8\002"}},
    /*  66 */ {{" The element thickness is always greater than zero.", " ---> " "\0011:0\002"}},
    /*  67 */ {{" Two different values for thickness are assigned to" " the same element.", " ---> ELEMENT = " "\0011:8\002" " SETNAME = " "\0019:0\002"}},
    /*  68 */ {{" For some elements of type " "\0011:3\002" ", input concerning" " thickness is missing", " ---> ELEMENT = " "\0014:11\002" " SETNAME = " "\00112:0\002"}},
    /*  69 */ {{" For some elements of type " "\0011:3\002" ", input concerning" " thickness is redundant", " ---> ELEMENT = " "\0014:11\002" " SETNAME = " "\00112:0\002"}},
    /*  70 */ {{" NO GEOMETRY OF POLYGON FOR VARIABLE DRAWBEAD WAS FOUND !", " SIKNAME= " "\0011:0\002"}},
    /*  71 */ {{" The selected element type number is not correct.", " ---> IELTY = " "\0011:0\002"}},
    /*  72 */ {{" The selected material type number is not correct.", " ---> IMATY = " "\0011:0\002"}},
    /*  73 */ {{" In option <" "\00113:0\002" ">, the selected element/material" " combination is not allowed.", " ---> IELTY = " "\0011:6\002" " IMATY = " "\0017:12\002"}},
    /*  74 */ {{" The selected number of in-plane integration points" " is not allowed.", " ---> ANIPD2 = " "\0011:0\002"}},
    /*  75 */ {{" The selected type for in-plane integration is not" " correct.", " ---> IINTTY = " "\0011:0\002"}},
    /*  76 */ {{" The option <ELEMENT INTEGRATION> can only be used in" " combination with", " shell or brick elements (elementtype 1 to 6, 9, 10)."}},
    /*  77 */ {{" The selected number of out-of-plane integration" " layers is not allowed.", " ---> IELTY = " "\0011:6\002" " METHOD = " "\00113:0\002" " NLAYER = " "\0017:12\002"}},
    /*  78 */ {{" For element type IELTY =" "\0011:0\002", " only the Gaussian integration rule should be selected."}},
    /*  79 */ {{" An error occurred while reading a material file : ", " material type   : " "\0011:8\002", " calibration set : " "\0019:16\002", " The following keyword appears more than once. Such " " redundant data is not permitted.", " ---> <" "\00117:0\002" ">"}},
    /*  80 */ {{" An error occurred while reading a material file :", " Material type : " "\0011:8\002" " calibration set : " "\0019:16\002", " The number of value-pairs decsribing strain hardening" " curve is too large.", " ---> " "\00117:0\002"}},
    /*  81 */ {{" An error occurred while reading a material file :", " Material type : " "\0011:8\002" " calibration set : " "\0019:16\002", " All data describing yield curve have to be positive."}},
    /*  82 */ {{" An error occurred while reading a material file :", " Material type : " "\0011:8\002" " calibration set : " "\0019:16\002", " The values phi of the yield curve have to be in", " increasing order."}},
    /*  83 */ {{" The switch used to control the output data through", " the XVORLAT post processor interface is not correct.", " IFPFO1 =" "\0011:0\002"}},
    /*  84 */ {{" The selected number of post variables is not correct.", " NPOSVA =" "\0011:0\002"}},
    /*  85 */ {{" Currently there is no support for an output of " "\0011:0\002"}},
    /*  86 */ {{" Selected layer number : " "\0011:4\002", " is greater than the number of layers " "\0015:0\002" " used during computation."}},
    /*  87 */ {{" Selected number of layers" "\0011:4\002" " is greater than the available number of" "\0015:8\002", " for element type" "\0019:0\002"}},
    /*  88 */ {{" The card " "\0011:0\002", " in POST DATA is not correct.", " The factor of enlargement has to be an integer !"}},
    /*  89 */ {{" The card " "\0011:0\002", " in POST DATA is not correct."}},
    /*  90 */ {{" The number of RESTART-BACK files is not correct.", " NBCKRS=" "\0011:0\002"}},
    /*  91 */ {{" It is mandatory to make settings for option:", " ---> " "\0011:0\002"}},
    /*  92 */ {{" The option below has already been set. More than one" " setting is not allowed.", " ---> " "\0011:0\002"}},
    /*  93 */ {{" The following input line could not be interpreted.", " A separation line was expected.", " ---> " "\0011:0\002"}},
    /*  94 */ {{" The option could not be interpreted or may not exist.", " ---> " "\0011:0\002"}},
    /*  95 */ {{" The number of the to be calculated increments is not" " correct.", " INKANZ=" "\0011:0\002"}},
    /*  96 */ {{" The selected process for solving linear equation systems", " is not correct.", " ---> " "\0011:0\002"}},
    /*  97 */ {{" The envelope memory technology is not implemented" " any more !"}},
    /*  98 */ {{" The CRAY equation solver can not be used in the", " current workstation version."}},
    /*  99 */ {{" The selected memory technology for solving linear" " equation systems is not correct.", " ---> " "\0011:0\002"}},
    /* 100 */ {{" The process according to Gauss for symmetric system matrices", " can not be used in connection with the compact memory" " technology."}},
    /* 101 */ {{" The input at the end of the card for selecting the solver:", " is not possible.", " ---> " "\0011:0\002"}},
    /* 102 */ {{" The Switch for the output of the condition number", " is not correct.", " KONDI=" "\0011:0\002"}},
    /* 103 */ {{" The failure criteria has to be greater than zero.", " CEGEAB=" "\0011:0\002"}},
    /* 104 */ {{" The maximum number of Iterations has to be greater than zzero.", " CEGEMA=" "\0011:0\002"}},
    /* 105 */ {{" The keyword is not correct.", " ---> " "\0011:0\002"}},
    /* 106 */ {{" The optimization process does not exist.", " ---> " "\0011:0\002"}},
    /* 107 */ {{" The keyword for the optimization of the band width and", " the profile is not correct.", " ---> " "\0011:0\002"}},
    /* 108 */ {{" The number of starting nodes is not correct.", " LLIST=" "\0011:0\002"}},
    /* 109 */ {{" The number of starting nodes is not correct.", " NEUNUM=" "\0011:0\002"}},
    /* 110 */ {{" The selected starting point is not correct.", " ---> " "\0011:0\002"}},
    /* 111 */ {{" The value for a minimal band width is not correct.", " MINBD=" "\0011:0\002"}},
    /* 112 */ {{" The value for the maximum number of tries is not correct", " MAXANZ=" "\0011:0\002"}},
    /* 113 */ {{" The value for the number of Iterations is not correct.", " ANZITE=" "\0011:0\002"}},
    /* 114 */ {{" The value for the parameter is not correct.", " LLDEL=" "\0011:0\002"}},
    /* 115 */ {{" The value for the parameter is not correct.", " XDIV=" "\0011:0\002"}},
    /* 116 */ {{" The minimal number of iterations is not correct.", " MINITE=" "\0011:0\002"}},
    /* 117 */ {{" The maximum number of iterations is not correct.", " MAXITE=" "\0011:0\002"}},
    /* 118 */ {{" The minimal number of iterations is greater than", " the maximum number of iterations", " MINITE=" "\0011:4\002", " MAXITE=" "\0015:0\002"}},
    /* 119 */ {{" The switch for the stabilization program", " SPFLAG is set at : " "\0011:0\002", " Just 0 or 1 are possible values."}},
    /* 120 */ {{" The weight for the integration in plane", " (for the triangle shell element with an additional", " free value per node in the middle layer) is not correct.", " ETAD2=" "\0011:0\002"}},
    /* 121 */ {{" The failure criteria is not correct.", " CIABK1->" "\0011:0\002"}},
    /* 122 */ {{" The failure criteria is not correct.", " CIABK2->" "\0011:0\002"}},
    /* 123 */ {{" The limit for the failure criteria of the iterations is" " not correct.", " RABKR=" "\0011:0\002"}},
    /* 124 */ {{" The selected iteration process is not correct.", " CITVER -> " "\0011:0\002"}},
    /* 125 */ {{" The 1st parameter for controlling the inner iterations", " using the modified Newton process is not correct.", " IGSTE0=" "\0011:0\002"}},
    /* 126 */ {{" The admissible Line-Search types are 1 to 4.", " ITLIN=" "\0011:0\002"}},
    /* 127 */ {{" The parameter is not correct. " "\0011:0\002"}},
    /* 128 */ {{" The value for the parameter are not correct. " "\0011:0\002"}},
    /* 129 */ {{" The number of groups of cards used to define <" "\0019:0\002" "> is not correct.", " NBLOCK = " "\0011:8\002"}},
    /* 130 */ {{" The parameter has to have a value between 0 and 3.", " IMELDE = " "\0011:0\002"}},
    /* 131 */ {{" The parameter has to be greater than 0. " "\0011:0\002"}},
    /* 132 */ {{" A It is mandatory, that MAXDIS > VORDIS is. ", "\0011:0\002"}},
    /* 133 */ {{" The parameter has to have a value between 0. and 1.", "\0011:0\002"}},
    /* 134 */ {{" The number of groups of cards for CONSTRAIN" " is not correct", " " "\0011:0\002"}},
    /* 135 */ {{" The flag has to have a value of either 0 or 1. " "\0011:0\002"}},
    /* 136 */ {{" The parameter has to have a value between 0. and 360.", "\0011:0\002"}},
    /* 137 */ {{" The parameter has to have a value between 180. and 360.", " " "\0011:0\002"}},
    /* 138 */ {{" Switching friction model from an internal type (1 or 2)" " to a user-defined", " one (type > 2) via USER-SUBROUTINE is not wllowed."}},
    /* 139 */ {{" Switching friction model from a user-defined one" " (type > 2) via", " USER-SUBROUTINE to an internal type (1 or 2) is not" " alowed."}},
    /* 140 */ {{" The selected value for friction type is not correct." " Admissible value ranges [1 - 4].", " ---> REITAU =" "\0011:0\002"}},
    /* 141 */ {{" The selected value for friction type is only possible," " for NBLOCK > 0.", " ---> NBLOCK =" "\0011:0\002"}},
    /* 142 */ {{" The parameter has to be greater than or equal zero. " "\0011:0\002"}},
    /* 143 */ {{" The combination <ELEMENTGROESSEN-OUT-OF-CORE>", " in  connection  with  REITYP = 2 or 3  is not possible.", " The Option <ELEMENTGROESSEN-IN-CORE> has to be selected", " instead."}},
    /* 144 */ {{" The smoothing parameter has to be greater than zero.", " VKON = " "\0011:0\002"}},
    /* 145 */ {{" The number of blocks to define the " "\0019:0\002" " is not correct.", " NBLK1=" "\0011:8\002"}},
    /* 146 */ {{" The Vector of the initial movement for tool " "\0011:0\002", " must not be zero."}},
    /* 147 */ {{" The number of tools coupled to " "\0019:0\002", " is " "\0011:4\002" ". This is more than the admissible number" " of " "\0015:8\002" " coupled tools."}},
    /* 148 */ {{" For a simulation with membrane elements, the force" " controlled", " tool type " "\0011:0\002" "can not be used."}},
    /* 149 */ {{" The Load/Displacement vector for tool " "\0011:0\002", " must not be zero."}},
    /* 150 */ {{" The value has to be zero during bending operations !", " ITASL = " "\0011:0\002"}},
    /* 151 */ {{" The normalized vector along rotation axis for tool " "\0011:0\002", " should be greater than zero1"}},
    /* 152 */ {{" The value has to be between 0 and 9.", " TSTAR= " "\0011:0\002"}},
    /* 153 */ {{" Incorrect value " "\0011:0\002" " for NHBEID.", " Possible values for NHBEID are 1 or 2."}},
    /* 154 */ {{" The normalized translation vector for tool " "\0011:0\002", " should be greater than zero!"}},
    /* 155 */ {{" For single action closing" " with auto force controlled tool,", " its master " "\0011:0\002" " as displacement controlled tool", " can only move with an absolut velocity of unit 1!"}},
    /* 156 */ {{" The normalized translation vectors for tool " "\0011:0\002", " describing initial movement as well as closing direction" " (tool type 3, 4 or 5)", " have to point in the same direction."}},
    /* 157 */ {{" Trim operation are being used and the element", " values are supposed to be stored OUT-OF-CORE.", " Such a combination is not possible.", " Please use ELEMENTGROESSEN-IN-CORE."}},
    /* 158 */ {{" Possible parameters for switching the" " trimming-stabilization-program", " on and off range from -1 TO 4.", " EINSFC=" "\0011:0\002"}},
    /* 159 */ {{" The number of groups to define " "\0019:0\002" " is out of range", "NBLOCK = " "\0011:4\002", "MAXBLK = " "\0015:8\002"}},
    /* 160 */ {{" Increment number or time step at which trimming step" " should be carried out", " is missing!"}},
    /* 161 */ {{" The control-flag defining time of the trim step is not" " correct.", " Possible values are : 0 or 1."}},
    /* 162 */ {{" The set " "\0019:0\002" " defining trim direction of trim step" "\0011:8\002", " should consists of only one polygon element."}},
    /* 163 */ {{" The set " "\0019:0\002" " defining trim direction of trim step" "\0011:8\002", " defines a zero vector!"}},
    /* 164 */ {{" The length of polygon segment " "\0011:4\002" " in trimline " "\0019:0\002", " of trim step " "\0015:8\002" " is equal to zero."}},
    /* 165 */ {{" The consecutivity of the node numbering in trimline " "\0019:0\002", " of trim step " "\0011:8\002" " is not satisfied."}},
    /* 166 */ {{" The time step must be greater than zero.", " ---> DZEIT = " "\0011:0\002"}},
    /* 167 */ {{" For  MINZEI = " "\0011:13\002" " DZEIT = " "\00114:26\002" " and  MAXZEI = " "\00127:0\002", " the following rule has to apply:", " 0 < = MINZEI < = DZEIT < = MAXZEI"}},
    /* 168 */ {{" The value ZIEZEI = " "\0011:0\002", " has to be greater than the passed total time."}},
    /* 169 */ {{" FOR USIZEI = " "\0011:4\002" " and OSIZEI = " "\0015:0\002", " the following has to be valid : 0 <= USIZEI < OSIZEI !"}},
    /* 170 */ {{" For USAZEI = " "\0011:4\002" " and OSAZEI = " "\0015:0\002", " the following has to be valid : 0 <= USAZEI < OSAZEI !"}},
    /* 171 */ {{" USIZEI=" "\0011:0\002" " has to have a value between 2 and 100."}},
    /* 172 */ {{" The keyword <" "\0011:0\002" "> is not yet implemented !"}},
    /* 173 */ {{" The keywords <TYPN>, <TYPS> or <TYPP> can not be used" " together with", " the keywords <TYP1>, <TYP2> or <TYP3> respectively."}},
    /* 174 */ {{" The tying condition type <" "\0011:0\002" "> does not exist."}},
    /* 175 */ {{" For uncoupled-membrane simulation, only tying conditions", " of type <TYP1> are allowed."}},
    /* 176 */ {{" For coupled-membrane simulation, only tying conditions", " of type <TYP1> or <TYP2> are allowed."}},
    /* 177 */ {{" The input concerning the affected degrees of freedom" "\0011:0\002", " is not correct."}},
    /* 178 */ {{" The list of tying nodes should include more than only" " one node."}},
    /* 179 */ {{" The lists of tying nodes should be of same size."}},
    /* 180 */ {{" The input concerning the affected degrees of freedom" "\0011:0\002", " is not correct."}},
    /* 181 */ {{" One of the vectors defining local system for nodal" " transformation", " exhibits a magnitude smaller than EPS3 =" "\0011:13\002"}},
    /* 182 */ {{" X- and Y-direction defining local system for nodal" " transformation are parallel"}},
    /* 183 */ {{" The below input concerning nodal data is not correct.", " ---> " "\0011:0\002"}},
    /* 184 */ {{" The below input concerning nodal data is not correct.", " ---> " "\0011:0\002"}},
    /* 185 */ {{" The number of degrees of freedom for node " "\0011:0\002", " is smaller than the greatest degree of freedom", " number that has to get a node load."}},
    /* 186 */ {{" The connectivities describing pressure load patches" " are missing.", " The pressure load data should first be read from a" " t54-File."}},
    /* 187 */ {{" Reading new pressure loads connectivities is allowed" " only in case", " pressure loads value is modified."}},
    /* 188 */ {{}},
    /* 189 */ {{" The input concerning the affected degrees of freedom" "\0011:0\002", " is not correct."}},
    /* 190 */ {{" The maximum number of force components should be less or" " equal 3."}},
    /* 191 */ {{" The required criteria for the Newton iteration in the", " material routine is not allowed.", " FTOL = " "\0011:0\002"}},
    /* 192 */ {{" The value for choosing the method to make material", " matrix symmetrical is not allowed.", " SYMFLA = " "\0011:0\002"}},
    /* 193 */ {{" When using equation solver for symmetric matrices, a" " method to make", " the material matrix symmetric has to be choosed."}},
    /* 194 */ {{" The value for the 1st parameter of the material dumping", " function is not allowed.", " SKALD1 = " "\0011:0\002"}},
    /* 195 */ {{" The value for the 2nd parameter of the material dumping", " function is not allowed.", " SKALD2 = " "\0011:0\002"}},
    /* 196 */ {{" The incremental stepping for post-output" " is not correct.", " " "\0011:0\002"}},
    /* 197 */ {{" The time stepping for post-output" " is not correct.", " " "\0011:0\002"}},
    /* 198 */ {{" The selected number of lists" "\0011:6\002", " is greater than the maximum possible number. MAXAUS =" "\0017:0\002"}},
    /* 199 */ {{" The incremental stepping for element-data output" " is not correct.", " " "\0011:0\002"}},
    /* 200 */ {{" The flag for the output at the end of the incremental", " block for the output of element values is not correct.", " FNKEAU=" "\0011:0\002"}},
    /* 201 */ {{" The time stepping for element-data output" " is not correct.", " RNKEAU =" "\0011:0\002"}},
    /* 202 */ {{" The list of elements is not complete.", " ---> " "\0011:0\002"}},
    /* 203 */ {{" The selected number of element post values :" "\0011:6\002", " is greater than the available number of    : " "\0017:0\002"}},
    /* 204 */ {{" The selected element post value does not exist.", " ---> " "\0011:0\002"}},
    /* 205 */ {{" The list is not complete.", " ---> " "\0011:0\002"}},
    /* 206 */ {{" The flag for the output at the end of the incremental", " block for the output of node values is not correct.", " FNKKAU=" "\0011:0\002"}},
    /* 207 */ {{" The time stepping of the increments that", " have to be written is not correct. (node values)", " RNKKAU=" "\0011:0\002"}},
    /* 208 */ {{" The list of nodes is not complete.", " ---> " "\0011:0\002"}},
    /* 209 */ {{" The selected number of nodal post values : " "\0011:6\002", " is greater than the available number of  : " "\0017:0\002"}},
    /* 210 */ {{" The selected nodal post value does not exist.", " ---> " "\0011:0\002"}},
    /* 211 */ {{" The coordinate data for option <RIGID BODY" " TRANSFORMATIONS>", " could not be interpreted.", " ---> " "\0011:0\002"}},
    /* 212 */ {{" Until now one can not use the connected membrane", " in connection with the rezoning option."}},
    /* 213 */ {{" The option <ELEMENT VARIABLES OUT-OF-CORE> has been", " chosen along with REZONING. This is not possible."}},
    /* 214 */ {{" The number of list given NREZLI=" "\0011:6\002", " is greater than the maximum number possible MXRELI=" "\0017:0\002"}},
    /* 215 */ {{" The incremental stepping is not correct.", " INKREZ=" "\0011:0\002"}},
    /* 216 */ {{" The depth of penetration as of which nodes will be", " constrained has to be greater than zero.", " KONREZ=" "\0011:0\002"}},
    /* 217 */ {{" The rezoning criterion is not correct.", " REZKRI=" "\0011:0\002"}},
    /* 218 */ {{" The rezoning criterion REZKRI=" "\0011:0\002", " is only valid for shell elements."}},
    /* 219 */ {{" The rezoning criterion REZKRI=" "\0011:0\002", " does not apply for 2D-elements."}},
    /* 220 */ {{" If using the rezoning criterion REZKRI=" "\0011:0\002", " the angle has to range between [0. , 90.]."}},
    /* 221 */ {{" If using the rezoning criterion REZKRI=" "\0011:0\002", " the shape quotient has to range between [0. , 1.]."}},
    /* 222 */ {{" If using the rezoning criterion REZKRI=" "\0011:0\002", " the relative error has to be greater than zero."}},
    /* 223 */ {{" If using the rezoning criterion REZKRI=" "\0011:0\002", " the allowable penetration has to be greater than zero."}},
    /* 224 */ {{" If using the rezoning criterion REZKRI=" "\0011:0\002", " the allowable percental edge angle difference", " within the element has to be greater than zero."}},
    /* 225 */ {{" If using the rezoning criterion REZKRI=" "\0011:0\002", " the allowable percental difference in the element", " slimness has to be greater than zero."}},
    /* 226 */ {{" If using the rezoning criterion REZKRI=" "\0011:0\002", " the value for the enlargement has to be" " greater than zero."}},
    /* 227 */ {{" Only one mandrel can be used at the time !"}},
    /* 228 */ {{" The given number of mandrel segments is not correct !", " Requirement to meet: 2 <= NDORA <=" "\0011:0\002"}},
    /* 229 */ {{" Error in thorn segment: " "\0011:0\002", " The given bending radius has got to be greater than zero !"}},
    /* 230 */ {{" Error in thorn segment: " "\0011:0\002", " The given bending angle has got to be greater than zero !"}},
    /* 231 */ {{" The stepping of the Back-Restart file for the increment,", " that are supposed to be written, is wrong.", " NINKRB=" "\0011:0\002"}},
    /* 232 */ {{" Flag for the output of the Back-Restart file", " at the end of incremental block is not correct.", " FINKRB=" "\0011:0\002"}},
    /* 233 */ {{" The time stepping of the Back-Restart file for the", " increment, that are supposed to be written, is wrong.", " RINKRB=" "\0011:0\002"}},
    /* 234 */ {{" The stepping of the User-Restart file for the increment,", " that are supposed to be written, is wrong.", " NINKRE=" "\0011:0\002"}},
    /* 235 */ {{" Flag for the output of the User-Restart file", " at the end of incremental block is not correct.", " FINKRE=" "\0011:0\002"}},
    /* 236 */ {{" The time stepping of the User-Restart file for the", " increment, that are supposed to be written, is wrong.", " RINKRE=" "\0011:0\002"}},
    /* 237 */ {{" For trimming operation, ratio between the largest", " distance from node to secant and MBDICK (BDEL) ", " must be > 1."}},
    /* 238 */ {{" For trimming operation, the largest angle of shell", " element (GRZANG) must be between 60 and 160 Degrees."}},
    /* 239 */ {{" For trimming operation, ratio between the longest edge", " and the shortest edge of shell element (GRZVHT)", " must be > 1."}},
    /* 240 */ {{" The contact modification (direction and distance) type", " is wrong, it must be >= -1.", " NCONTP=" "\0011:0\002"}},
    /* 241 */ {{" The connectivity of the variable drawbead " "\0011:0\002" " must be end to end."}},
    /* 242 */ {{" For contact the definition of a spacer thickness for a", " force controlled tool of type " "\0011:0\002" " may not be too big!"}},
    /* 243 */ {{" The trimline " "\0019:0\002" " of trim step " "\0011:8\002", " should be an open polygon!"}},
    /* 244 */ {{" The trimline " "\0019:0\002" " of trim step " "\0011:8\002", " should be a closed polygon!"}},
    /* 245 */ {{" An error occurred while reading a material file :", " Material type : " "\0011:8\002" " calibration set : " "\0019:16\002", " First phi value of yield curve must be 0."}},
    /* 246 */ {{" An error occurred while reading a material file :", " Material type : " "\0011:8\002" " calibration set : " "\0019:16\002", " First stress value of yield curve must be > 0."}},
    /* 247 */ {{" Parameter identification for material model Barlat89" " failed."}},
    /* 248 */ {{" Parameter identification for material model Banabic2003" " failed."}},
    /* 249 */ {{" Negative volume encountered for Tetra4 Element." " Please check Element Connectivities."}},
    /* 250 */ {{" Negative volume encountered for Tetra10 Element." " Please check Element Connectivities."}},
    /* 251 */ {{" Negative volume encountered for Hexa20 Element." " Please check Element Connectivities."}},
    /* 252 */ {{" The time step is not a finite number of a plausible size.", " ---> DZEIT = " "\0011:0\002"}},
    /* 253 */ {{" A prescribed value is not a finite number of a plausible size.", " ---> " "\0011:0\002"}},
    /* 254 */ {{" The bound of the rezoning criterion along a polygon (REZKRI=10)", " must be smaller than 1000.", " ADMKRI=" "\0011:0\002"}},
    /* 255 */ {{" Axisymmetric elements (type 2) and plane-strain elements (type 5)", " cannot be used in one analysis."}},
    /* 256 */ {{" The distortional hardening (material model 3) takes the exponent NALU = 4 only.", " ---> " "\0011:0\002"}},
};

// Characters a..b (1-based, b 0 = to the end) of text; nothing beyond its end.
std::string_view slice(std::string_view t, size_t a, size_t b) {
  if (a < 1 || a > t.size()) return {};
  size_t last = b == 0 ? t.size() : std::min(b, t.size());
  if (last < a) return {};
  return t.substr(a - 1, last - a + 1);
}

std::string expand(const char* tmpl, std::string_view text) {
  std::string out;
  for (const char* p = tmpl; *p;) {
    if (*p != '\001') {
      out.push_back(*p++);
      continue;
    }
    ++p;
    size_t a = 0, b = 0;
    while (*p >= '0' && *p <= '9') a = a * 10 + size_t(*p++ - '0');
    if (*p == ':') ++p;
    while (*p >= '0' && *p <= '9') b = b * 10 + size_t(*p++ - '0');
    if (*p == '\002') ++p;
    out += slice(text, a, b);
  }
  return out;
}

const std::string kStarLine = " " + std::string(78, '*');

}  // namespace

std::vector<std::string> inputErrorLines(int32_t nr, std::string_view text) {
  std::vector<std::string> out;
  if (nr < 1 || nr > kInputErrorCount) return out;
  for (const char* l : kMessages[nr - 1].lines) out.push_back(expand(l, text));
  return out;
}

namespace {

constexpr int32_t kWarning = 3;

void report(int32_t nr, std::string_view name, std::string_view text) {
  msgLine("");
  msgLine("");
  msgLine(kStarLine);
  msgLine(std::string(nr == kWarning ? " WARNING" : " ERROR") + " REPORTED BY SUBROUTINE " + std::string(name));
  if (nr >= 1 && nr <= kInputErrorCount) {
    for (const std::string& l : inputErrorLines(nr, text)) msgLine(l);
  } else {
    msgLine(" ERROR NUMBER" + fmt::listInt(nr) + " NOT DEFINED");
  }
  LINCTX(kMessageUnit);
  msgLine(kStarLine);
}

}  // namespace

void EINFEH(int32_t nr, std::string_view name, std::string_view text) {
  std::string stopText = "ERROR NUMBER --->" + fmt::I(nr, 10);
  stopText.resize(32, ' ');
  report(nr, name, text);
  PRGEND(stopText);
}

void inputWarning(std::string_view name, std::string_view text) { report(kWarning, name, text); }

}  // namespace kovran
