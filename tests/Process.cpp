// What starting a program takes on every system.
#include "Process.h"

#include "TestSupport.h"

namespace dblist::test {

std::vector<std::string> ProgramCommand(const std::filesystem::path& program) {
    if (ProgramEmulator[0] == '\0')
        return {PathText(program)};
    return {ProgramEmulator, PathText(program)};
}

std::vector<std::string> ChangedEnvironment(std::vector<std::string> environment,
                                            const std::vector<std::string>& variables) {
    for (const std::string& Change : variables) {
        const std::string Name = Change.substr(0, Change.find('='));
        std::erase_if(environment, [&](const std::string& Entry) {
            return Entry.compare(0, Name.size() + 1, Name + "=") == 0;
        });
        if (Change.find('=') != std::string::npos)
            environment.push_back(Change);
    }
    return environment;
}

} // namespace dblist::test
