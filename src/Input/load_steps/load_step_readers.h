// Keyword readers of the load-step blocks built so far (READER(UNIT, GIVEN); UNIT the
// listing for the echo, GIVEN 1 when the keyword card is the next card, 0 for the
// default call that reads no card).
//   ANZINK  keywords 1 and 24: INKANZ, INKA, INKE, BLOTYP, block name BLONAM (DATPOST),
//           block direction (BLKDIR); input error 95
//   CONTRP  keyword 3, iteration control (MINITE ... ITLIN, IGSTE); input errors
//           116-125, 105; with line search CONLSP (NLIN, XLIA, XLIE, XTOL, VBGMAX,
//           IBGMAX, SKIPLS, LBGFLG; DofD15 for type 4; input errors 126-128)
//   ZEITSP  keyword 9, time step (DZEIT, IZEITS, BEWZEI, ZEIFLA, GZEITA, control
//           defaults); ZEITS1 / ZEITS2 the second card of mode 1 / 2 (MINZEI, MAXZEI,
//           ZIEZEI, FAKZEI, thresholds; ITSP and ZESP cleared); input errors 128, 131,
//           135, 142, 166-171, error 58
//   ARTOPN  keyword 2, equation solver (LSSODU, LSVERF, LSMEMO, SOLVER, LSTSOL, OPTASS,
//           ASSINO, MOOFA, KONDI, LOENEU); ARITER card 5, direct or PCG solver (IVLLGS,
//           SOLCPU, CEGEAB, CEGEMA, DofD17); input errors 5, 96-100, 102-105. The
//           rebuild after switching the element sorting off makes the after-call check
//   RANDBP  keyword 13, boundary conditions (DofI18 0 prescribed / 1 free, DofR43 the
//           value as a rate, NodeI17, MITSYM); RANDB0 frees all, RANDB1 the groups;
//           input errors 129, 183, error 68; code "S" stops (symmetry edges not built)
//   KNOTLP  keyword 14, nodal loads (DofR43 on free unknowns); KNOTL1 the groups; input
//           errors 129, 184, 185
//   DAMPFP  keyword 11, damping values (DofDamping, kept from block to block); DAMPF1
//           the groups; input errors 129, 180, error 67
//   INTELO  keyword 20, element listing selection (ELEAUS, NELAUS, AKELVA, INKEAU, RNKEAU,
//           FNKEAU, NSETEA, ELVAUS, ELLIST, LAGEN; raises WSELKN); input errors 5,
//           198-205
//   INTKNO  keyword 21, node listing selection (KNOAUS, NKNAUS, AKKNVA, INKKAU, RNKKAU,
//           FNKKAU, NSETKA, KNVAUS, KNLIST; raises WSELKN); input errors 198, 199,
//           206-210
//   RBMOVE  keyword 23, rigid-body move of the blank (RIGFLA, RIGDEL, RIGMA1, RIGMA2,
//           RIGVE1, RIGVE2); RBMOV1 the points (coordinates, node positions, or a
//           translation and a turn), RBMOV2 the two frames; input error 211, errors 69, 70
//   TRANBP  keyword 12, nodal transformations (NodeI49 the system of each node, FieldR49
//           the x, y, z axes of each system); TRANB1 the groups, TRANB2 one system;
//           input errors 129, 181, 182
//   DRUCKP  keyword 15, pressure loads (MOOLIT, MOODL, VFLAG, VOLNUG, VWERK, fields 55,
//           56, 57, 164; INPDRK for the element file); DRUCK1 the values, DRUCK2 the
//           tool volume rates; input errors 129, 186, 187
//   VOLUMP  keyword 16, volume loads (MAGICF, HIDVOL, MOOVOL, fields 48, 59, 60);
//           VOLUM1 the groups; input errors 129, 189
//   MATERP  keyword 17, material parameters (FTOL, SYMFLA, SKALD1, SKALD2, DIR1); input
//           errors 191-195
//   POSTID  keyword 18, post increments (NINKAK, RINKAK, FINKAK, NINKPO, RINKPO,
//           FINKPO); input errors 196, 197
//   RESTID  keyword 19, restart increments (NINKRB, RINKRB, FINKRB, NINKRE, RINKRE,
//           FINKRE); input errors 231-236
//   KONTAP  keyword 4, contact (block KONTAKT): KONTAC the control data (IMELDE,
//           MAXITK, VORDIS, penalty and multiplier values), KONTAL the release data
//           (NAKLOS, NAKKRI, NAPRO, NOKKRI, DZUGLM, the copies MA*), KONTAF the
//           constraint data (VERKRI, PATFES, ECKFES, KNTSWC, DISTLM, NodeR163), KONTAS
//           the rigid/deformable exclusion rows (FieldI62 starts, FieldI63 tools),
//           KONTAD the deformable pairs (KONTAB, DEFTAB); input errors 5, 53, 129-137
//   FRICTP  keyword 5, friction (block REIBUNG: REITYP, REITAU, AREIB, BREIB, IPAR1,
//           IPAR2 and the per-set tables); REIBPA the groups, REIBM3/REIBM4 the fields
//           of the user models (NodeR121, NodeR122, NodeI121) after the contact
//           topology; input errors 129, 131, 135, 138-144
//   WERKZP  keyword 6, tool control (block WERKZEUG): WERKPO unloading/positioning,
//           WERKZR initial movement, WERKZV the velocity/load groups with WERKZT (one
//           tool's motion kind), WERKNH (blank-holder parameters) and WERKRS (closing
//           distances); then WERK35 (couplings, internal initial movements), WERKCK
//           (switched-off tools, load tools without force, counters, working
//           directions) and WERKIN (blank-holder fields, GETYP); input errors 4, 127,
//           131, 133, 145-156, 242, errors 54, 63, 122. Kind 6 (mandrel bending) stops
//   PROJLP  keyword 7, projected lines as draw beads (block PROJLINE: VGPARA, FKLEMM,
//           PLKAUS, NAKPRJ; LASTPL, LKLEMM; SIKDIR, TOPSIK column 5, FieldI170, LineR175,
//           the bead-line geometry); PROJL1 the groups (GROUPS per set: -1 named, 9999
//           with "VAR"), PROJL2 the kinds (-1 uniform, -2 locking, -3 varying, else the
//           polygon of the same name) and NPROJ := the sets named; input errors 56, 70,
//           129, 159 (a set above 100), 241
//   ZAHTST  FLAG 0 when TEXT is written as a number, 1 when it is a name
//   BESINP  keyword 8, the trimming operations (block BESCHNIT: NAKBES, EINSFC, CUTERG,
//           ELEBES and the table of MAXBES rows; TOPSIK column 5); BESIN1 the cards of
//           the operations, BESCHK their directions and trim lines, then one triangular
//           type for the blank (error 55 under BESINI); input errors 55-56, 129, 135,
//           157-165, 237-239, 243, 244, error 57. checkTrimmingTimes, once the block is
//           read: a warning for each operation timed outside its block
//   REZONP  keyword 22, the rezoning settings (block REZONING) and, through REZLST, its
//           lists (RELIST, REZKRI, ADMKRI, REZLIM, PRJDIR, GEWINT); REZCHK every element
//           of a triangle type (error 73); input errors 212-217, 219-221, 226, 254,
//           errors 57, 66. REZEND at the block's closing card: REZPAR (time-step
//           thresholds and contact release values) for a block with rezoning lists
// An analysis (ANALYS not 0) that asks for trimming or rezoning stops at the card while
// their services are not in this build (Model/built_features.h).
// Every error ends the run; ARTOPN and FRICTP (after the contact topology) make the
// after-call check.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Input/load_steps/tool_card.h"

namespace kovran {

void ANZINK(int32_t unit, int32_t given);
void CONTRP(int32_t unit, int32_t given);
void CONLSP(int32_t unit);
void ZEITSP(int32_t unit);
void ZEITS1(int32_t unit, int32_t gfla, int32_t bewzei, double dzeit, double gzeit);
void ZEITS2(int32_t unit, int32_t gfla, int32_t bewzei, double dzeit, double gzeit);
void ARTOPN(int32_t unit, int32_t given);
void ARITER(int32_t unit, int32_t& ivllgs);
void RANDBP(int32_t unit, int32_t given);
void RANDB0();
void RANDB1(int32_t unit, int32_t ngr);
void KNOTLP(int32_t unit, int32_t given);
void KNOTL1(int32_t unit, int32_t ngr);
void DAMPFP(int32_t unit, int32_t given);
void DAMPF1(int32_t unit, int32_t ngr);
void INTELO(int32_t unit, int32_t given);
void INTKNO(int32_t unit, int32_t given);
void RBMOVE(int32_t unit, int32_t given);
void RBMOV1(int32_t unit);
void RBMOV2(int32_t unit);
void TRANBP(int32_t unit, int32_t given);
void TRANB1(int32_t unit, int32_t ntr);
void DRUCKP(int32_t unit, int32_t given);
void DRUCK1(int32_t unit, int32_t ngr);
void DRUCK2(int32_t unit, int32_t nv);
void MATERP(int32_t unit, int32_t given);
void VOLUMP(int32_t unit, int32_t given);
void VOLUM1(int32_t unit, int32_t ngr);
void POSTID(int32_t unit, int32_t given);
void RESTID(int32_t unit, int32_t given);
void KONTAP(int32_t unit, int32_t given);
void KONTAC(int32_t unit, int32_t nblock);
void KONTAL(int32_t unit, int32_t nblock);
void KONTAF(int32_t unit, int32_t nblock);
void KONTAS(int32_t unit, int32_t nbloc1);
void KONTAD(int32_t unit, int32_t nbloc2, int32_t maxset);
void FRICTP(int32_t unit, int32_t given);
void REIBPA(int32_t unit, int32_t nblock);
void REIBM3(int32_t unit);
void REIBM4(int32_t unit);
void WERKZP(int32_t unit, int32_t given);
void WERKPO(int32_t unit, int32_t n);
void WERKZR(int32_t unit, int32_t n);
void WERKZV(int32_t unit, int32_t n, load_steps::ToolCardState& card);
void WERKZT(int32_t unit, const std::string& name, int32_t k, int32_t kind, int32_t ival);
void WERKNH(int32_t unit, int32_t mode);
void WERKRS(int32_t unit);
void WERK35(int32_t unit);
void WERKCK(const load_steps::ToolCardState& card);
void WERKIN(int32_t unit);
void PROJLP(int32_t unit, int32_t given);
void PROJL1(int32_t unit, int32_t nproj, std::vector<int32_t>& groups);
void PROJL2(int32_t unit, const std::vector<int32_t>& groups, int32_t& nproj);
void BESINP(int32_t unit, int32_t given);
void BESIN1(int32_t unit, int32_t nbes);
void BESCHK(int32_t nbes);
void checkTrimmingTimes();
void REZONP(int32_t unit, int32_t given);
void REZCHK();
void REZLST(int32_t unit);
void REZPAR(int32_t unit);
void REZEND(int32_t unit);
void ZAHTST(std::string_view text, int32_t& flag);

namespace load_steps {
// The rows of the rigid/deformable table after LISTED (nodes, each as often as listed)
// got TOOL in front of their rows: STARTS the NAKKN + 1 row starts, ENTRIES the tools.
void addToolRows(FieldView<int32_t> starts, std::vector<int32_t>& entries, const std::vector<int32_t>& listed,
                 int32_t tool);
}  // namespace load_steps

}  // namespace kovran
