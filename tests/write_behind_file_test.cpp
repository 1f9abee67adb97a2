// The writer thread's output: what is written, in what order, and which
// failure is raised.
#include "EInOutError.h"
#include "WriteBehindFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace dblist::test {
namespace {

// An output that keeps what reaches it and fails its write numbered FailAt
// (from 1) with code 101.
class TCountingOutput final : public TOutputFile {
  public:
    void Write(std::span<const char> data) override {
        if (++Writes == FailAt)
            throw EInOutError(101, "out.asm");
        Written.append(data.data(), data.size());
    }
    void Truncate() override { Written.clear(); }
    TFileIdentity Identity() override { return {1, 2}; }
    bool IsPlainFile() override { return true; }
    void Close() override { Closed = true; }

    std::string Written;
    int Writes = 0, FailAt = 0;
    bool Closed = false;
};

TEST(WriteBehindFile, StepsKeepTheirOrderAndTheFirstFailure) {
    const struct {
        const char* What;
        std::vector<std::string> Writes;
        int StepFailure; // raised by the steps after their writes; 0: none
        int FailingWrite;
        int RaisedCode; // 0: nothing raised
        std::string Written;
    } Cases[] = {
        {"all written, in order", {"one", "two", "three"}, 0, 0, 0, "onetwothree"},
        {"copied in pieces of the buffer's size", {"0123456789"}, 0, 0, 0, "0123456789"},
        {"a step fails: what came before is written", {"one", "two"}, 5, 0, 5, "onetwo"},
        {"an earlier write fails: its failure is raised", {"one", "two"}, 5, 2, 101, "one"},
        {"nothing reaches the file after a failed write", {"one", "two", "three"}, 0, 1, 101, ""},
        {"the last write fails", {"one", "two", "three"}, 0, 3, 101, "onetwo"},
    };
    // Written behind, on the writer thread, and in line, on the caller's.
    for (const bool Behind : {true, false})
        for (const auto& Case : Cases) {
            TCountingOutput Target;
            Target.FailAt = Case.FailingWrite;
            int Raised = 0;
            try {
                TWriteBehindFile Output(Target, 5, Behind);
                Output.Run([&] {
                    for (const std::string& Text : Case.Writes)
                        Output.Write(Text);
                    if (Case.StepFailure != 0)
                        throw EInOutError(Case.StepFailure, "a.bin");
                    return 0;
                });
            } catch (const EInOutError& Error) {
                Raised = Error.ErrorCode();
            }
            EXPECT_EQ(Raised, Case.RaisedCode) << Case.What << (Behind ? "" : ", in line");
            EXPECT_EQ(Target.Written, Case.Written) << Case.What << (Behind ? "" : ", in line");
        }
}

TEST(WriteBehindFile, BufferIsHandedOverAndCloseWritesFirst) {
    TCountingOutput Target;
    TWriteBehindFile Output(Target, 8);
    std::string Expected;
    for (int Round = 0; Round < 50; ++Round) {
        const std::span<char> Free = Output.Buffer();
        ASSERT_EQ(Free.size(), 8u);
        const std::string Text = std::to_string(Round) + ";";
        std::copy(Text.begin(), Text.end(), Free.begin());
        Output.Write(Free.first(Text.size()));
        Expected += Text;
    }
    Output.Close();
    EXPECT_TRUE(Target.Closed);
    EXPECT_EQ(Target.Written, Expected);
    EXPECT_EQ(Target.Writes, 50) << "one write for each buffer handed over";
}

} // namespace
} // namespace dblist::test
