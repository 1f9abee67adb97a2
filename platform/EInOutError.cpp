#include "EInOutError.h"

#include <utility>

namespace dblist {

std::string IoErrorText(int errorCode) {
    switch (errorCode) {
    case ErrorFileNotFound:
        return "File not found";
    case ErrorPathNotFound:
        return "Invalid filename";
    case ErrorTooManyOpenFiles:
        return "Too many open files";
    case ErrorAccessDenied:
        return "File access denied";
    case ErrorReadBeyondEnd:
        return "Read beyond end of file";
    case ErrorDiskFull:
        return "Disk full";
    case ErrorInvalidNumericInput:
        return "Invalid numeric input";
    default:
        return "I/O error " + std::to_string(errorCode);
    }
}

std::string WithFullStop(const std::string& message) {
    if (message.empty() || static_cast<unsigned char>(message.back()) <= '.')
        return message;
    return message + '.';
}

namespace {

// "Invalid filename" does not say which part of the name is wrong, such as a
// folder that does not exist: the system's words do.
bool TextSaysItAll(int errorCode) {
    return errorCode != ErrorPathNotFound &&
           IoErrorText(errorCode) != "I/O error " + std::to_string(errorCode);
}

} // namespace

EInOutError::EInOutError(int errorCode, std::string fileName)
    : EInOutError(errorCode, IoErrorText(errorCode), std::move(fileName)) {}

EInOutError EInOutError::FromSystem(int errorCode, std::string fileName, std::string systemReason) {
    EInOutError Error(errorCode, std::move(fileName));
    if (!TextSaysItAll(errorCode))
        Error.Reason = std::move(systemReason);
    return Error;
}

EInOutError::EInOutError(int errorCode, const std::string& message, std::string fileName)
    : std::runtime_error(message), Code(errorCode), File(std::move(fileName)) {}

} // namespace dblist
