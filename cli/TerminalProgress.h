// A one-line progress display on a terminal for long conversions.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace dblist {

// "12.5 MiB / 1.0 GiB (1%), 250.0 MiB/s": bytes done of the total, the
// share done and the rate so far; "12.5 MiB, 250.0 MiB/s" when the total is
// UnknownSize (standard input).
std::string ProgressLine(std::int64_t done, std::int64_t total, double seconds);

// Shows ProgressLine once a conversion has run for a second, redraws it a
// few times a second at most, and clears it when done (also when the
// conversion fails, so that the error stands on a clean line).
class TTerminalProgress {
  public:
    using TClock = std::chrono::steady_clock;
    // Puts text on the terminal at once.
    using TWrite = std::function<void(const std::string& text)>;

    explicit TTerminalProgress(TWrite write, TClock::time_point start = TClock::now())
        : Write(std::move(write)), Start(start) {}
    ~TTerminalProgress() { Finish(); }
    TTerminalProgress(const TTerminalProgress&) = delete;
    TTerminalProgress& operator=(const TTerminalProgress&) = delete;

    void Update(std::int64_t done, std::int64_t total, TClock::time_point now = TClock::now());
    void Finish();

    static constexpr std::chrono::milliseconds FirstAfter{1000};
    static constexpr std::chrono::milliseconds RedrawEvery{200};

  private:
    TWrite Write;
    TClock::time_point Start;
    TClock::time_point LastDrawn{};
    bool Shown = false;
};

} // namespace dblist
