// The symbol that names the listed data, in the rules of each format's
// toolchain: given, or made from the source's path as xxd -i makes it.
#pragma once

#include "OutputFormat.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dblist {

// Why name cannot name the data in format, by its row's name rule: plain
// labels of NASM, YASM and MASM alike (WhyNotPlainLabel), or plain
// identifiers of C and C++ (WhyNotCIdentifier). Nothing when it can.
std::optional<std::string> WhyNotDataName(TOutputFormat format, std::string_view name);

// The longest name the format takes: 243 for NASM, YASM and MASM, 2044 for
// C, GNU as and objects.
std::size_t LongestDataName(TOutputFormat format);

// The symbol xxd -i gives path, as typed: "__" before a leading ASCII digit,
// then the path with every byte but an ASCII letter or digit as '_'
// ("./x.bin" gives "__x_bin", "3d/x.bin" "__3d_x_bin").
std::string XxdName(std::string_view path);

// A name the format takes, made from path (a file name, or a path as typed):
// XxdName's, or where the format refuses that, the same with "_data" after
// it (or, if that is not enough, "data_" before it); one too long is cut to
// fit.
std::string DataNameFromPath(TOutputFormat format, std::string_view path);

// Without the locale's say.
bool IsAsciiLetterOrDigit(char c);
// path with every byte but an ASCII letter or digit as '_', as xxd -i and
// objcopy -I binary make names.
std::string Underscored(std::string_view path);

// Standard input's data, for the formats that must name it.
inline constexpr char StandardInputDataName[] = "stdin_data";

// The data's name in a conversion: the one asked for; otherwise, in the
// formats that define symbols, one made from the source path as given, or
// StandardInputDataName; otherwise none.
std::string DataNameFor(TOutputFormat format, const std::string& askedName,
                        const std::string& sourcePath, bool fromStandardInput);

} // namespace dblist
