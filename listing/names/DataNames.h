// The symbol that names the listed data, in the rules of each format's
// toolchain: given, or made from the source's file name as xxd -i makes it.
#pragma once

#include "OutputFormat.h"

#include <optional>
#include <string>
#include <string_view>

namespace dblist {

// Why name cannot name the data in format, by its row's name rule: plain
// labels of NASM, YASM and MASM alike (WhyNotPlainLabel), or plain
// identifiers of C and C++ (WhyNotCIdentifier). Nothing when it can.
std::optional<std::string> WhyNotDataName(TOutputFormat format, std::string_view name);

// A name the format takes, made from a file name as xxd -i makes one: every
// byte but an ASCII letter or digit becomes '_', and a leading digit gets a
// '_' before it (a single one: two begin a name reserved in C). A name the
// format refuses gets "_data" after it (or, if that is not enough, "data_"
// before it), and one too long is cut to fit.
std::string DataNameFromFileName(TOutputFormat format, std::string_view fileName);

// Standard input's data, for the formats that must name it.
inline constexpr char StandardInputDataName[] = "stdin_data";

// The data's name in a conversion: the one asked for; otherwise, in the
// formats that define symbols, one made from the source path's file name,
// or StandardInputDataName; otherwise none.
std::string DataNameFor(TOutputFormat format, const std::string& askedName,
                        const std::string& sourcePath, bool fromStandardInput);

} // namespace dblist
