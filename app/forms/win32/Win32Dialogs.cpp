// The system's file dialogs and message boxes.
#include "FormsBackend.h"
#include "Win32Forms.h"

#include "Win32Text.h"

#include <commdlg.h>

#include <algorithm>

namespace dblist {

// The system's dialog keeps nothing between showings: the layer hands it the
// path last confirmed each time.
class TNativeDialog {};

TFileDialog::TFileDialog(TFileDialogKind kind)
    : Kind(kind), Native(std::make_unique<TNativeDialog>()) {}

TFileDialog::~TFileDialog() = default;

bool TFileDialog::ExecuteNative(std::string& confirmed) {
    // Paths of up to 259 characters, as the system's own limit.
    std::wstring Buffer(MAX_PATH, L'\0');
    const std::wstring Prefilled = WideFromUtf8(Path).substr(0, MAX_PATH - 1);
    std::copy(Prefilled.begin(), Prefilled.end(), Buffer.begin());
    OPENFILENAMEW Dialog{};
    Dialog.lStructSize = sizeof Dialog;
    Dialog.hwndOwner = ::GetActiveWindow();
    Dialog.lpstrFile = Buffer.data();
    Dialog.nMaxFile = MAX_PATH;
    // Explorer style, resizable, without the read-only box; neither the name
    // nor its folder need exist, and an existing listing is replaced without
    // a question. The current folder stays where it was.
    Dialog.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    const BOOL Confirmed =
        Kind == TFileDialogKind::Open ? ::GetOpenFileNameW(&Dialog) : ::GetSaveFileNameW(&Dialog);
    if (!Confirmed)
        return false;
    confirmed = Utf8FromWide(Buffer.c_str());
    return true;
}

void ShowNativeMessage(TMessageKind kind, const std::string& caption, const std::string& text) {
    const std::wstring Caption = WideFromUtf8(caption), Text = WideFromUtf8(text);
    if (kind == TMessageKind::Error) {
        // Modal for the whole program: every window of it waits.
        HWND Active = ::GetActiveWindow();
        ::MessageBoxW(nullptr, Text.c_str(), Caption.c_str(), MB_OK | MB_ICONSTOP | MB_TASKMODAL);
        if (Active != nullptr && ::IsWindow(Active))
            ::SetActiveWindow(Active);
    } else {
        ::MessageBoxW(::GetActiveWindow(), Text.c_str(), Caption.c_str(), MB_OK | MB_APPLMODAL);
    }
}

} // namespace dblist
