// Password codes take a tenth of a second each in the program; the unit tests derive them with one
// round so that they stay fast. The count the program ships with is checked by
// EncodeNew.TheProgramShipsTheProductionRoundCount.
#include <gtest/gtest.h>

#include "platform/Passwords.h"

namespace qv {

std::uint32_t shippedCodeIterations = 0;

namespace {

class FastPasswordCodes : public ::testing::Environment {
public:
    void SetUp() override {
        shippedCodeIterations = DlgPW::CodeIterations();
        DlgPW::SetCodeIterationsForTests(1);
    }
    void TearDown() override { DlgPW::SetCodeIterationsForTests(shippedCodeIterations); }
};

[[maybe_unused]] ::testing::Environment* const fastPasswordCodes =
    ::testing::AddGlobalTestEnvironment(new FastPasswordCodes);

}  // namespace
}  // namespace qv
