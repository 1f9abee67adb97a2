#include "ListingHeader.h"

#include "DateTime.h"
#include "FileSystem.h"
#include "System.h"

namespace dblist {

std::string ShownFileName(const std::string& sourcePath) {
    std::string Name = ExtractFileName(sourcePath);
    for (char& Char : Name)
        if (static_cast<unsigned char>(Char) < 0x20 || Char == 0x7F)
            Char = '?';
    return Name;
}

std::string ListingHeader(const std::string& sourcePath, const std::string& dateTimeText,
                          THeaderForm form) {
    if (form == THeaderForm::None)
        return "";
    return SystemText(";;Source File: " + ShownFileName(sourcePath) +
                      (form == THeaderForm::Dated ? " Generate Date: " + dateTimeText : "") +
                      "\r\n");
}

std::string SemicolonHeader(const std::string& sourcePath, const std::string& dateTimeText,
                            THeaderForm form) {
    if (form == THeaderForm::None)
        return "";
    return "; Source File: " + ShownFileName(sourcePath) +
           (form == THeaderForm::Dated ? " Generate Date: " + dateTimeText : "") + "\n";
}

std::string CurrentDateTimeText() {
    return DateTimeToStr(Now(), UserFormatSettings());
}

} // namespace dblist
