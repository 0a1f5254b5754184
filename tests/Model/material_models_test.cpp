// The material-model registry against the element records and the yield criteria
// against closed forms.
#include "Model/material_models.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Model/element_family.h"
#include "Model/yield_criteria.h"
#include "Input/materials/material_store.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"

namespace kovran {
namespace {

// Each model's pairings come from the element records: the record of a type lists a
// model exactly when the registry admits it; the state counts the records take from the
// registry are its own.
TEST(MaterialModels, AdmittedTypesAndStateCounts) {
  startupDataBase();
  for (const ElementFamily& f : elementFamilies())
    for (int32_t m = 0; m <= kMaterialModelCount + 1; ++m) {
      bool listed = false;
      for (const ModelProperties& p : f.models) listed = listed || p.model == m;
      EXPECT_EQ(admits(m, f.traits.code.get()), listed) << f.name << " model " << m;
    }
  EXPECT_FALSE(admits(1, 99));
  const int32_t states[] = {11, 17, 17, 10, 10, 11, 11, 11, 11};
  for (int32_t m = 1; m <= kMaterialModelCount; ++m) {
    EXPECT_EQ(materialModel(m).number, m);
    EXPECT_EQ(materialModel(m).states, states[m - 1]) << m;
    EXPECT_EQ(materialModel(m).hasRecord(), m <= 3 || m >= 7) << m;
    EXPECT_EQ(materialModel(m).isotropicPlastic(), m == 4 || m == 5) << m;
    EXPECT_EQ(materialModel(m).hasMatrix(), m <= 3) << m;
    EXPECT_EQ(materialModel(m).secondMatrixName.empty(), m != 3) << m;
  }
  // The tangents' 6x6 matrices of models 1 and 2.
  EXPECT_EQ(materialModel(1).matrix().size(), 36);
  EXPECT_EQ(materialModel(1).matrix().values().data(), mat::BIST14.values().data());
  EXPECT_EQ(materialModel(2).matrix().values().data(), mat::BIZ340.values().data());
  // Model 3's locus matrices.
  EXPECT_EQ(materialModel(3).matrix().values().data(), mat::DIALU.values().data());
  EXPECT_EQ(materialModel(3).secondMatrix().values().data(), mat::DIQALU.values().data());
  EXPECT_EQ(materialModel(0).number, 0);
  EXPECT_EQ(materialModel(10).criterion, YieldCriterion::None);
}

// Uniaxial stress gives its own value under every isotropic form; pure shear tau gives
// sqrt(3) tau; Hill48 with F = G = H = 1/2, N = L = M = 3/2 (2N = 3) is von Mises.
TEST(YieldCriteria, ClosedForms) {
  const double uni[6] = {250.0, 0, 0, 0, 0, 0}, shear[6] = {0, 0, 0, 10.0, 0, 0};
  EXPECT_NEAR(vonMises(uni), 250.0, 1e-12);
  EXPECT_NEAR(vonMises(shear), std::sqrt(3.0) * 10.0, 1e-12);
  double p[21] = {};
  p[4] = p[5] = p[6] = 0.5, p[7] = p[8] = p[9] = 3.0;
  const double s[6] = {120.0, -30.0, 15.0, 40.0, 7.0, -9.0};
  for (int32_t form : {1, 2, 3}) {
    double r[6] = {s[0], s[1], form == 3 ? s[2] : 0.0, s[3], form == 1 ? 0.0 : s[4], form == 1 ? 0.0 : s[5]};
    EXPECT_NEAR(vonMisesReduced(r, form), vonMises(r), 1e-12) << form;
    EXPECT_NEAR(hill48(r, p, form), vonMises(r), 1e-12) << form;
  }
  // Barlat89 with a = c = 1, h = p = 1, exponent 2 (the record's weights a/2, c/2 and the
  // outer exponent 1/2): von Mises in plane stress.
  double b[21] = {};
  b[4] = 2.0, b[5] = 0.5, b[6] = 0.5, b[7] = 0.5, b[8] = 1.0, b[9] = 1.0;
  const double plane[6] = {100.0, 40.0, 0, 25.0, 0, 0};
  EXPECT_NEAR(barlat89(plane, b, 1), vonMises(plane), 1e-12);
}

}  // namespace
}  // namespace kovran
