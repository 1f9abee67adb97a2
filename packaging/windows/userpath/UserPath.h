// The user's PATH as the registry keeps it: the value Path of
// HKCU\Environment, read and written through the registry API so that no
// length limit but the registry's own applies.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dblist {

// A failure, with the text the user reads.
class EPathError {
  public:
    explicit EPathError(std::wstring message) : Text(std::move(message)) {}
    const std::wstring& Message() const noexcept { return Text; }

  private:
    std::wstring Text;
};

// A text value: its registry type (REG_SZ, or REG_EXPAND_SZ, whose
// %VARIABLES% stay as written), the text Windows reads, which ends at the
// first NUL, and the bytes from there on, usually that NUL alone, kept as
// they were.
struct TPathValue {
    DWORD Type = REG_EXPAND_SZ;
    std::wstring Text;
    std::vector<BYTE> Rest = {0, 0};
};

// A value's data as the registry holds it, and back.
TPathValue PathValueOf(DWORD type, const std::vector<BYTE>& data);
std::vector<BYTE> DataOf(const TPathValue& value);

// The user's PATH; nothing when there is none. A value that is not text
// fails.
std::optional<TPathValue> ReadUserPath();
void WriteUserPath(const TPathValue& value);
void DeleteUserPath();

// Tells the programs running, Explorer among them, that the environment
// changed, waiting at most a few seconds for any of them.
void AnnounceEnvironmentChange();

} // namespace dblist
