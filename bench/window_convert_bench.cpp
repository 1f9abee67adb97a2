// A conversion through the window against the same conversion written in
// place as the window writes it, in one process on the same files, in alternating pairs: "处理"
// with its worker thread, progress window and event loop, against the plain
// call of the converter. Runs over whichever backend the window is built on
// (Qt, or Win32 under Wine), with the file dialogs answered through the form
// layer's stand-in for the user, and no process start-up in either time.
// Prints each pair's ratio (window over plain), then the minimum and median.
#include "FormTesting.h"
#include "Listing.h"
#include "PlainConversion.h"
#include "System.h"
#include "Unit1.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace dblist;

namespace {

using TClock = std::chrono::steady_clock;

double SecondsSince(TClock::time_point start, TClock::time_point end) {
    return std::chrono::duration<double>(end - start).count();
}

// Confirms the source in the open dialog and the listing in the save dialog,
// noting when the save dialog is confirmed and when the message comes.
class TTimingUser final : public TUserStandIn {
  public:
    TTimingUser(std::string source, std::string listing)
        : Source(std::move(source)), Listing(std::move(listing)) {}

    std::optional<std::string> AnswerFileDialog(TFileDialogKind kind, const std::string&) override {
        if (kind == TFileDialogKind::Open)
            return Source;
        Started = TClock::now();
        return Listing;
    }
    void AcknowledgeMessage(TMessageKind, const std::string&, const std::string& text) override {
        Finished = TClock::now();
        Message = text;
    }
    void WatchProgress(TProgressView&) override {}

    double Seconds() const { return SecondsSince(Started, Finished); }
    std::string Message;

  private:
    std::string Source, Listing;
    TClock::time_point Started, Finished;
};

double WindowSeconds(TTimingUser& user) {
    user.Message.clear();
    Form1->Button2Click(nullptr);
    if (user.Message != "生成完毕！") {
        std::fprintf(stderr, "the window answered: %s\n", user.Message.c_str());
        std::exit(EXIT_FAILURE);
    }
    return user.Seconds();
}

} // namespace

int main(int argc, char* argv[]) {
    TApplication App(argc, argv);
    const std::vector<std::string> Arguments = CommandLineArguments(argc, argv);
    if (Arguments.size() < 2 || Arguments.size() > 3) {
        std::fprintf(stderr, "usage: dblist_window_convert_bench SOURCE LISTING [PAIRS]\n");
        return 2;
    }
    const std::string& Source = Arguments[0];
    const std::string& Listing = Arguments[1];
    const int Pairs = Arguments.size() == 3 ? std::atoi(Arguments[2].c_str()) : 7;

    App.CreateForm(Form1);
    Form1->Show();
    TTimingUser User(Source, Listing);
    SetUserStandIn(&User);
    Form1->Button1Click(nullptr);

    std::vector<double> Ratios;
    for (int Pair = 0; Pair < Pairs; ++Pair) {
        // Each goes first in turn, after the listing is gone and a wait: the
        // memory the last listing freed is given back to the virtual
        // machine's host within seconds, and writing into memory handed back
        // costs far more than writing into memory just freed, so both start
        // from memory handed back.
        double Plain = 0, Window = 0;
        for (int Turn = 0; Turn < 2; ++Turn) {
            std::filesystem::remove(std::filesystem::u8path(Listing));
            std::this_thread::sleep_for(std::chrono::seconds(4));
            if ((Pair + Turn) % 2 == 0)
                Plain = bench::PlainConversionSeconds(Source, Listing,
                                                      bench::TListingPlacement::InPlace);
            else
                Window = WindowSeconds(User);
        }
        Ratios.push_back(Window / Plain);
        std::printf("pair %d: window %.3f s, plain %.3f s, ratio %.3f\n", Pair + 1, Window, Plain,
                    Ratios.back());
    }
    SetUserStandIn(nullptr);
    std::sort(Ratios.begin(), Ratios.end());
    std::printf("min %.3f median %.3f\n", Ratios.front(), Ratios[Ratios.size() / 2]);
    return 0;
}
