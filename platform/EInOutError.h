// The one error type that file operations raise. It carries the system's
// error code (the Windows code, whatever the host), the text the user reads,
// and the file the failing step was working on.
#pragma once

#include <stdexcept>
#include <string>

namespace dblist {

// Error codes the program speaks. They are the Windows system codes, which
// the messages and the users' habits are built around, on every host.
enum TIoErrorCode : int {
    ErrorFileNotFound = 2,
    ErrorPathNotFound = 3,
    ErrorTooManyOpenFiles = 4,
    ErrorAccessDenied = 5,
    ErrorInvalidHandle = 6,
    ErrorNotEnoughMemory = 8,
    ErrorNotReady = 21,
    ErrorGenFailure = 31,
    ErrorSharingViolation = 32,
    ErrorLockViolation = 33,
    ErrorInvalidParameter = 87,
    ErrorReadBeyondEnd = 100,
    ErrorDiskFull = 101,
    ErrorFileNotOpen = 103,
    ErrorInvalidNumericInput = 106,
    ErrorBrokenPipe = 109,
    ErrorFileTooLarge = 223,
    ErrorIoDevice = 1117,
    ErrorCantResolveFilename = 1921,
};

// The text shown for an error code: the run-time library's wording, or
// "I/O error N" for codes without a text of their own.
std::string IoErrorText(int errorCode);

// A message as the error box shows it: a full stop is added unless the text is
// empty or already ends in a full stop or a character coded below it.
std::string WithFullStop(const std::string& message);

class EInOutError : public std::runtime_error {
  public:
    // The standard text for the code.
    EInOutError(int errorCode, std::string fileName);
    // A text of the caller's own, for failures the code table does not name.
    EInOutError(int errorCode, const std::string& message, std::string fileName);
    // The standard text for the code, with the system's own words for the
    // failure, which are kept only for codes without a text of their own and
    // for ErrorPathNotFound, whose text does not say what is wrong.
    static EInOutError FromSystem(int errorCode, std::string fileName, std::string systemReason);

    int ErrorCode() const noexcept { return Code; }
    // The path of the file the failing step was on; empty when there was none.
    const std::string& FileName() const noexcept { return File; }
    // What the system said of a failure whose code the table has no text for,
    // such as "Too many levels of symbolic links" for code 1921, or of a path
    // not found; empty otherwise. The window shows the table's text alone
    // ("I/O error 1921"), the command line adds this to it.
    const std::string& SystemReason() const noexcept { return Reason; }

  private:
    int Code;
    std::string File;
    std::string Reason;
};

} // namespace dblist
