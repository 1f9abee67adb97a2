/*
 * Builds the one-line block comment that names the source, made harmless inside C-style comments
 * before its own marks go on.
 */
#include "HeaderComment.h"

#include "ListingHeader.h"
#include "System.h"

namespace dblist {
namespace {

// The text with every '/' that touches a '*' written as '?'.
std::string WithoutCommentMarks(std::string text) {
    for (std::size_t At = 0; At < text.size(); ++At)
        if (text[At] == '/' &&
            ((At > 0 && text[At - 1] == '*') || (At + 1 < text.size() && text[At + 1] == '*')))
            text[At] = '?';
    return text;
}

} // namespace

std::string BlockCommentHeader(const std::string& sourcePath, const std::string& dateTimeText,
                               THeaderForm form) {
    if (form == THeaderForm::None)
        return "";
    const std::string Date = form == THeaderForm::Dated ? " Generate Date: " + dateTimeText : "";
    // The marks are added after the replacement, which would otherwise spoil them too.
    return SystemText(
        "/* " + WithoutCommentMarks("Source File: " + ShownFileName(sourcePath) + Date) + " */\n");
}

} // namespace dblist
