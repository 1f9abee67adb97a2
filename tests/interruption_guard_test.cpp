// The stages of a guarded replacement against interruptions, in child
// processes that really end by the signal: what is removed and how the
// program ends, for an interruption at each step of a replacement.
#include "Interruption.h"
#include "InterruptionGuard.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

namespace dblist::test {
namespace {

namespace fs = std::filesystem;

// The children are forks, not new runs of the program, which emulated
// builds could not start.
class InterruptionGuardTest : public TScratchTest {
  protected:
    void SetUp() override {
        TScratchTest::SetUp();
        Temporary = File("out.asm.dblist-part");
    }

    void MakeTemporary() const { std::ofstream(Temporary) << "part"; }

    std::string Temporary;
};

// The interruption the handler would pass on, at the moment the test chooses.
void Interrupt() {
    OnInterruption(SIGTERM);
}

TEST_F(InterruptionGuardTest, WhileTheTemporaryIsCreatedAnInterruptionWaitsForTheOutcome) {
    // Created: the interruption then removes it and ends the program.
    EXPECT_EXIT(
        {
            EndOnInterruption();
            TInterruptionGuard Guard(Temporary);
            Interrupt();
            MakeTemporary();
            Guard.EndCreate(true);
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGTERM), "");
    EXPECT_FALSE(fs::exists(Temporary));

    // Not created (another writer's file has the name): it stays, and the
    // program still ends by the signal.
    MakeTemporary();
    EXPECT_EXIT(
        {
            EndOnInterruption();
            TInterruptionGuard Guard(Temporary);
            Interrupt();
            Guard.EndCreate(false);
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGTERM), "");
    EXPECT_TRUE(fs::exists(Temporary));
}

TEST_F(InterruptionGuardTest, ASignalWhileWritingRemovesTheTemporary) {
    EXPECT_EXIT(
        {
            EndOnInterruption();
            TInterruptionGuard Guard(Temporary);
            MakeTemporary();
            Guard.EndCreate(true);
            std::raise(SIGTERM);
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGTERM), "");
    EXPECT_FALSE(fs::exists(Temporary));
}

TEST_F(InterruptionGuardTest, OnceCommittedAnInterruptionEndsWithSuccess) {
    EXPECT_EXIT(
        {
            EndOnInterruption();
            TInterruptionGuard Guard(Temporary);
            MakeTemporary();
            Guard.EndCreate(true);
            Guard.BeginCommit();
            Interrupt();
            Guard.EndCommit(true);
            std::raise(SIGTERM);
            std::_Exit(3);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_TRUE(fs::exists(Temporary));
}

} // namespace
} // namespace dblist::test
