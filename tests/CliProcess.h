// dblist-cli running beside the test, to be stopped where the test wants it:
// its standard input is a pipe the test writes to, and the test waits for
// the states it needs (a file, a blocking system call, the exit) rather than
// for a time. POSIX only.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace dblist::test {

using namespace std::chrono_literals;

// Long enough for any machine under load; reached only when something hangs.
inline constexpr std::chrono::seconds StateTimeout = 60s;

// Waits until ready() holds, looking every millisecond; false on timeout.
template <typename TReady>
bool WaitFor(TReady ready, std::chrono::seconds limit = StateTimeout);

// The SOURCE_DATE_EPOCH every TCliProcess gets, and the header's date for it.
inline constexpr char ListingEpoch[] = "1781512181";
inline constexpr char ListingEpochText[] = "06/15/26 08:29:41";

class TCliProcess {
  public:
    // Starts dblist-cli with arguments, after the words of wrapper (such as
    // setpriv and its options) if any, with SIGINT, SIGTERM and SIGHUP at
    // their defaults and SOURCE_DATE_EPOCH at ListingEpoch. Standard output
    // and error go to files in scratch.
    TCliProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                const std::filesystem::path& scratch, const std::vector<std::string>& wrapper = {});
    TCliProcess(const TCliProcess&) = delete;
    TCliProcess& operator=(const TCliProcess&) = delete;
    // Kills it, if it still runs.
    ~TCliProcess();

    // Writes bytes to its standard input; false when it takes no more.
    bool Feed(const std::string& bytes);
    void EndInput();
    void Signal(int signal) const;
    // Its exit status as a shell gives it (128 + N when signal N ended it),
    // or -1 when it did not end within limit (it is then killed).
    int Wait(std::chrono::seconds limit = StateTimeout);
    // The number of the system call it is blocked in, or -1 while it runs.
    long BlockedIn() const;
    // Its process id, for what /proc shows of it; -1 if it did not start.
    pid_t Pid() const { return Child; }
    std::string Err() const;

  private:
    pid_t Child = -1;
    int Input = -1;
    bool Ended = false;
    std::filesystem::path ErrPath;
};

template <typename TReady>
bool WaitFor(TReady ready, std::chrono::seconds limit) {
    const auto Deadline = std::chrono::steady_clock::now() + limit;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > Deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

} // namespace dblist::test
