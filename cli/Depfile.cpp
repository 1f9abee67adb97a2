#include "Depfile.h"

#include "EInOutError.h"

#include <string_view>

namespace dblist {
namespace {

// A name as GNU make and Ninja read it back: a space after 2N+1 backslashes
// is N backslashes and a space, '#' and ':' take a backslash, '$' is doubled.
// GCC leaves ':' bare, which Make takes for a rule's own colon.
std::string Escaped(const std::string& path) {
    std::string Text;
    std::size_t Backslashes = 0;
    for (const char Char : path) {
        if (Char == ' ')
            Text.append(Backslashes + 1, '\\');
        else if (Char == '#' || Char == ':')
            Text += '\\';
        else if (Char == '$')
            Text += '$';
        Text += Char;
        Backslashes = Char == '\\' ? Backslashes + 1 : 0;
    }
    return Text;
}

} // namespace

std::optional<std::string> WhyNotInDepfile(const std::string& path) {
    if (path.empty())
        return "a dependency file cannot name a file without a name";
    // Ninja 1.11 ends a name at each of these; Make reads ';', '|' and '='
    // as parts of the rule.
    constexpr std::string_view NinjaEnds = "\"&'*<>?^`";
    for (std::size_t At = 0; At < path.size(); ++At) {
        const char Char = path[At];
        const std::string Quoted = std::string("'") + Char + "'";
        if (static_cast<unsigned char>(Char) < 0x20 || Char == 0x7F)
            return "a dependency file cannot hold a line break, a tab or another control "
                   "character in a name";
        if (NinjaEnds.find(Char) != std::string_view::npos)
            return "Ninja ends a name in a dependency file at " + Quoted;
        if (Char == ';')
            return "Make reads ';' in a dependency file as the start of a recipe";
        if (Char == '|')
            return "Make reads '|' in a dependency file as the start of order-only "
                   "prerequisites";
        if (Char == '=')
            return "Make reads '=' in a dependency file as a variable's assignment";
        if (Char != '\\')
            continue;
        if (At + 1 == path.size())
            return "Make and Ninja read a backslash at the end of a name differently";
        const char Next = path[At + 1];
        if (Next == '#' || Next == ':' || Next == '$')
            return std::string("Make and Ninja read a backslash before '") + Next + "' differently";
    }
    return std::nullopt;
}

void CheckDepfileNames(const std::string& target, const std::vector<std::string>& inputs) {
    if (const auto Why = WhyNotInDepfile(target))
        throw EInOutError(ErrorInvalidParameter, *Why, target);
    for (const std::string& Input : inputs)
        if (const auto Why = WhyNotInDepfile(Input))
            throw EInOutError(ErrorInvalidParameter, *Why, Input);
}

std::string DepfileText(const std::string& target, const std::vector<std::string>& inputs) {
    std::string Text = Escaped(target) + ":";
    for (const std::string& Input : inputs)
        Text += " \\\n " + Escaped(Input);
    Text += '\n';
    for (const std::string& Input : inputs)
        Text += '\n' + Escaped(Input) + ":\n";
    return Text;
}

void WriteDepfile(TFileSystem& files, const std::string& depfilePath, const std::string& target,
                  const std::vector<std::string>& inputs) {
    CheckDepfileNames(target, inputs);
    const std::string Text = DepfileText(target, inputs);
    const auto Depfile = files.OpenListingReplacement(depfilePath);
    const TFileIdentity Identity = Depfile->Identity();
    std::vector<std::string> Named = inputs;
    Named.push_back(target);
    for (const std::string& Name : Named) {
        if (Identity == TFileIdentity{} || !files.FileExists(Name))
            continue;
        if (files.OpenSource(Name)->Identity() == Identity)
            throw EInOutError(ErrorSharingViolation,
                              "The dependency file would replace a file it names", depfilePath);
    }
    Depfile->Write({Text.data(), Text.size()});
    Depfile->Close();
}

std::string DepfileBesideListing(const std::string& listingPath) {
    return listingPath + ".d";
}

} // namespace dblist
