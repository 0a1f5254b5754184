// Handles on the named variables that the increment start, the time-step control, the
// increment body, the Newton control, the line searches and the residual norms share.
// Values live in the variable store; these are only their words.
#pragma once

#include "datamanagement/named_variable.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/beschnit.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/rezoning.h"
#include "datamanagement/variables/werkzeug.h"

namespace kovran::itv {

using namespace kovran::var;

// start-up
// MACHZAHL
// GLSTEUR
// INCITER
// MEMBRAN
// KONTAKT
// WERKZEUG
// ELEMTYP
// REZONING
// BESCHNIT

}  // namespace kovran::itv
