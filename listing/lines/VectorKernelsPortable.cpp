// What a build without the x86-64 vector formatters offers in their place:
// no processor features, no vector DB formatter and no vector line kernel,
// so that the portable formatters run everywhere.
#include "DbFormatterPrivate.h"
#include "LineCompress.h"
#include "LineTemplate.h"
#include "ProcessorFeatures.h"

namespace dblist {

const bool X86VectorFormattersBuilt = false;

TProcessorFeatures HostProcessorFeatures() {
    return {};
}

} // namespace dblist

namespace dblist::detail {

std::span<const TVectorFormatter> X86VectorFormatters() {
    return {};
}

const TLineKernel* X86LineKernel(const TProcessorFeatures&) {
    return nullptr;
}

std::optional<TCompressKernel> X86CompressKernel(const TLineSpelling&, const TProcessorFeatures&) {
    return std::nullopt;
}

} // namespace dblist::detail
