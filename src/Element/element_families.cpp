// The list of element families.
#include "Element/element_families.h"

#include "Element/hexa20/hexa20_family.h"
#include "Element/hexa8/hexa8_family.h"
#include "Element/layered/layered_family.h"
#include "Element/membrane/membrane_family.h"
#include "Element/quad4/quad4_family.h"
#include "Element/shell3/shell3_family.h"
#include "Element/shell4/shell4_family.h"
#include "Element/tetra/tetra_family.h"

namespace kovran {

namespace {

using Record = ElementFamily (*)();

constexpr Record kFamilies[] = {
    fourNodeShellFamily,     // IQSHL1
    axisymmetricQuadFamily,  // IQUAD2
    planeStrainQuadFamily,   // IQUAD1
    generalTriangleFamily,   // ITSHL2
    faceNodeShellFamily,     // ITSHL1
    hexa8NonlinearFamily,    // IHEXA1
    hexa8LinearFamily,       // IHEXA2
    membraneFamily,          // ITRIA1
    solidShellFamily,        // ITSHL3
    mindlinShellFamily,      // ITSHL4
    kirchhoffShellFamily,    // ITSHL5
    linearTetraFamily,       // ITETA1
    tetra4Family,            // ITETA2
    tetra10Family,           // ITETA3
    linearHexa20Family,      // IHEXA3
    hexa20Family,            // IHEXA4
};

}  // namespace

std::vector<ElementFamily> standardElementFamilies() {
  std::vector<ElementFamily> rows;
  rows.reserve(std::size(kFamilies));
  for (Record r : kFamilies) rows.push_back(r());
  return rows;
}

void installStandardElementFamilies() { installElementFamilies(standardElementFamilies()); }

}  // namespace kovran
