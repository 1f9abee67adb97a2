#include "TerminalProgress.h"

#include "FileSystem.h"

#include <cstdio>

namespace dblist {
namespace {

std::string Bytes(double count) {
    const char* const Units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    int Unit = 0;
    while (count >= 1024 && Unit < 4) {
        count /= 1024;
        ++Unit;
    }
    char Text[32];
    std::snprintf(Text, sizeof Text, Unit == 0 ? "%.0f %s" : "%.1f %s", count, Units[Unit]);
    return Text;
}

// Back to the line's start, and everything after the cursor erased.
const char ClearLine[] = "\r\033[K";

} // namespace

std::string ProgressLine(std::int64_t done, std::int64_t total, double seconds) {
    const double Rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    if (total == UnknownSize)
        return Bytes(static_cast<double>(done)) + ", " + Bytes(Rate) + "/s";
    const std::int64_t Percent = total > 0 ? done * 100 / total : 100;
    return Bytes(static_cast<double>(done)) + " / " + Bytes(static_cast<double>(total)) + " (" +
           std::to_string(Percent) + "%), " + Bytes(Rate) + "/s";
}

void TTerminalProgress::Update(std::int64_t done, std::int64_t total, TClock::time_point now) {
    if (now - Start < FirstAfter || (Shown && now - LastDrawn < RedrawEvery))
        return;
    const std::chrono::duration<double> Seconds = now - Start;
    Write(ClearLine + ("dblist-cli: " + ProgressLine(done, total, Seconds.count())));
    LastDrawn = now;
    Shown = true;
}

void TTerminalProgress::Finish() {
    if (Shown)
        Write(ClearLine);
    Shown = false;
}

} // namespace dblist
