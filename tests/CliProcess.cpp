#include "CliProcess.h"

#include "Process.h"
#include "TestSupport.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace dblist::test {

TCliProcess::TCliProcess(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments,
                         const std::filesystem::path& scratch,
                         const std::vector<std::string>& wrapper)
    : ErrPath(scratch / "cli.err") {
    int Pipe[2];
    if (::pipe2(Pipe, O_CLOEXEC) != 0)
        return;
    Input = Pipe[1];
    // A test that the reader left must not die of SIGPIPE: Feed says so.
    std::signal(SIGPIPE, SIG_IGN);

    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, Pipe[0], 0);
    const std::string OutPath = PathText(scratch / "cli.out");
    posix_spawn_file_actions_addopen(&Actions, 1, OutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&Actions, 2, PathText(ErrPath).c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Whatever the test runner was started with: a background job of a
    // script ignores SIGINT.
    posix_spawnattr_t Attributes;
    posix_spawnattr_init(&Attributes);
    sigset_t Defaults, None;
    sigemptyset(&Defaults);
    for (const int Signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        sigaddset(&Defaults, Signal);
    sigemptyset(&None);
    posix_spawnattr_setsigdefault(&Attributes, &Defaults);
    posix_spawnattr_setsigmask(&Attributes, &None);
    posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<std::string> Words = wrapper;
    for (const std::string& Word : ProgramCommand(program))
        Words.push_back(Word);
    Words.insert(Words.end(), arguments.begin(), arguments.end());
    std::vector<char*> Argv;
    for (std::string& Word : Words)
        Argv.push_back(Word.data());
    Argv.push_back(nullptr);
    std::string Epoch = std::string("SOURCE_DATE_EPOCH=") + ListingEpoch;
    std::vector<char*> Environment;
    for (char** Variable = environ; *Variable != nullptr; ++Variable)
        if (std::string_view(*Variable).substr(0, Epoch.find('=') + 1) != "SOURCE_DATE_EPOCH=")
            Environment.push_back(*Variable);
    Environment.push_back(Epoch.data());
    Environment.push_back(nullptr);
    if (posix_spawn(&Child, Argv[0], &Actions, &Attributes, Argv.data(), Environment.data()) != 0)
        Child = -1;
    posix_spawnattr_destroy(&Attributes);
    posix_spawn_file_actions_destroy(&Actions);
    ::close(Pipe[0]);
}

TCliProcess::~TCliProcess() {
    EndInput();
    if (Child > 0 && !Ended) {
        ::kill(Child, SIGKILL);
        ::waitpid(Child, nullptr, 0);
    }
}

bool TCliProcess::Feed(const std::string& bytes) {
    std::size_t Done = 0;
    while (Done < bytes.size()) {
        const ssize_t Put = ::write(Input, bytes.data() + Done, bytes.size() - Done);
        if (Put <= 0)
            return false;
        Done += static_cast<std::size_t>(Put);
    }
    return true;
}

void TCliProcess::EndInput() {
    if (Input >= 0)
        ::close(std::exchange(Input, -1));
}

void TCliProcess::Signal(int signal) const {
    if (Child > 0 && !Ended)
        ::kill(Child, signal);
}

int TCliProcess::Wait(std::chrono::seconds limit) {
    if (Child <= 0)
        return -1;
    int Status = 0;
    if (!WaitFor([&] { return ::waitpid(Child, &Status, WNOHANG) == Child; }, limit)) {
        ::kill(Child, SIGKILL);
        ::waitpid(Child, nullptr, 0);
        Ended = true;
        return -1;
    }
    Ended = true;
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

long TCliProcess::BlockedIn() const {
    std::ifstream Calls("/proc/" + std::to_string(Child) + "/syscall");
    long Number = -1;
    return Calls >> Number ? Number : -1;
}

std::string TCliProcess::Err() const {
    return ReadText(ErrPath);
}

} // namespace dblist::test
