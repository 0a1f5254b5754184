// Card reader: every text input (job, geometry, material and bending files) is read
// as 80-column cards through one global state, InputCardState.
//   REAINI  select the unit read from (1..100); line counters kept per unit
//   LININT  next card, parsed by a field descriptor; end of file / bad field = input
//           errors 1 / 2 (EINFEH, does not return)
//   INTLIN  as LININT, end of file answers IEOF = -1
//   LINPRS / LINPRF / LINREP  parse the current card again (silent / IERR / error 2)
//   LINRED  next card without parsing
//   INTFLD, REAFLD, FLDGIV, DBLVEC  field getters with defaults and given-flags
//   CASCNV  case conversion; LINBCK, LINRWD  back one record / rewind
//   LINUNT  current unit; LINCTX  context lines of the current card (error reports)
//
// A descriptor is a run of six-character items "A78   ", "I5    ", "E10.0 ", "A0    ".
// A card holding a comma is read in free form, otherwise by fixed columns. Cards with
// "$" in column 1 and blank cards are skipped. Numbers are converted here, not by the
// C library: only the forms the card format allows are accepted (an E field may write
// its exponent without "E": "1.5-3" is 0.0015), and an integer that does not fit
// 32 bits is a bad field.
//
// Single-threaded: input phases run outside parallel regions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "datamanagement/card_state.h"

namespace kovran {


void REAINI(int32_t unit);
void LININT(std::string_view desc);
void INTLIN(int32_t& ieof, std::string_view desc);
void LINPRS(std::string_view desc);
void LINPRF(int32_t& ierr, std::string_view desc);
void LINREP(std::string_view desc);
void LINRED(int32_t& ieof);

int32_t INTFLD(int i, int32_t def);
double REAFLD(int i, double def);
bool FLDGIV(int i, int kind);  // kind 1: integer field, otherwise real field
void DBLVEC(int n, double* vec);

// MODE 1: a-z -> A-Z among the first n characters; any other MODE: A-Z -> a-z.
void CASCNV(char* str, int n, int mode);
void CASCNV(std::string& str, int n, int mode);

void LINBCK();
void LINRWD();
int32_t LINUNT();
void LINCTX(int32_t unit);

// Number conversion of the card and record readers. Blanks are not removed here.
namespace numtext {
// Decimal digits (no sign) times 10^exp10, rounded to nearest. False on overflow;
// an underflowing value reads 0.
bool decimalToDouble(bool negative, std::string_view digits, int64_t exp10, double& out);
// Card-format fields: blanks anywhere ignored, an all-blank field reads 0.
// False for a bad field (characters or order the format does not allow, or a value
// out of range).
bool cardInteger(std::string_view field, int32_t& out);
bool cardReal(std::string_view field, double& out);
}  // namespace numtext

}  // namespace kovran
