// The parts of the form layer that are the same over every backend.
#include "Forms.h"

#include "EInOutError.h"
#include "FileSystem.h"
#include "FormTesting.h"
#include "FormsBackend.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

namespace dblist {

TApplication* Application = nullptr;

namespace {
TUserStandIn* StandIn = nullptr;
}

void SetUserStandIn(TUserStandIn* standIn) {
    StandIn = standIn;
}
TUserStandIn* CurrentUserStandIn() {
    return StandIn;
}

// ---- layout -----------------------------------------------------------------

std::vector<std::string> TabOrderOf(const std::vector<TLayoutRow>& layout) {
    std::map<std::string, const TLayoutRow*> Rows;
    std::set<std::string> Parents;
    for (const auto& Row : layout) {
        Rows[Row.Name] = &Row;
        Parents.insert(Row.Parent);
    }
    std::vector<std::pair<std::vector<int>, std::string>> Stops;
    for (const auto& Row : layout) {
        if (Row.TabOrder < 0 || *Row.Parent == '\0' || Parents.count(Row.Name) != 0)
            continue;
        std::vector<int> Key;
        for (const TLayoutRow* At = &Row; At != nullptr && *At->Parent != '\0';
             At = Rows.count(At->Parent) != 0 ? Rows[At->Parent] : nullptr)
            Key.insert(Key.begin(), At->TabOrder);
        Stops.emplace_back(Key, Row.Name);
    }
    std::stable_sort(Stops.begin(), Stops.end(),
                     [](const auto& A, const auto& B) { return A.first < B.first; });
    std::vector<std::string> Names;
    for (const auto& Stop : Stops)
        Names.push_back(Stop.second);
    return Names;
}

TForm::~TForm() {
    Components.clear();
}

TObject* TForm::FindComponent(const std::string& name) const {
    for (const auto& Named : Components)
        if (Named.Name == name)
            return Named.Component.get();
    return nullptr;
}

TControl* TForm::FindControl(const std::string& name) const {
    return dynamic_cast<TControl*>(FindComponent(name));
}

void TForm::ApplyLayout(const std::vector<TLayoutRow>& layout) {
    Layout = layout;
    int Right = 0, Bottom = 0;
    for (const auto& Row : Layout) {
        if (*Row.Parent == '\0') {
            SetCaption(Row.Caption);
            PlaceForm(Row);
            continue;
        }
        TControl* Control = FindControl(Row.Name);
        TControl* Parent = FindControl(Row.Parent);
        PlaceControl(*Control, Parent, Row);
        Control->SetCaption(Row.Caption);
        Control->ApplySettings(Row.Settings);
        if (Parent == nullptr) {
            Right = std::max(Right, Row.Left + Row.Width);
            Bottom = std::max(Bottom, Row.Top + Row.Height);
        }
    }
    // Scroll bars appear once the window is smaller than its controls.
    SetScrollExtent(Right, Bottom);

    std::vector<TControl*> Stops;
    for (const std::string& Name : TabOrderOf(Layout))
        Stops.push_back(FindControl(Name));
    SetTabOrder(Stops);
}

// ---- labels -----------------------------------------------------------------

namespace {

const char Ellipsis[] = "…";
// What follows the last full stop is an extension up to this many
// characters, the full stop included; a longer tail is part of the name.
constexpr std::size_t LongestExtension = 16;

// Where each UTF-8 character of text starts, and then its end.
std::vector<std::size_t> CharacterStarts(const std::string& text) {
    std::vector<std::size_t> Starts;
    for (std::size_t At = 0; At < text.size(); ++At)
        if ((static_cast<unsigned char>(text[At]) & 0xC0) != 0x80)
            Starts.push_back(At);
    Starts.push_back(text.size());
    return Starts;
}

// The characters from the last full stop on, or 0 without a short one.
std::size_t ExtensionLength(const std::string& text, const std::vector<std::size_t>& starts) {
    const std::size_t Dot = text.rfind('.');
    if (Dot == std::string::npos || Dot == 0)
        return 0;
    const auto From = std::lower_bound(starts.begin(), starts.end(), Dot);
    const auto Length = static_cast<std::size_t>(starts.end() - From) - 1;
    return Length <= LongestExtension ? Length : 0;
}

} // namespace

std::string ShortenedToFit(const std::string& text, int width,
                           const std::function<int(const std::string&)>& widthOf) {
    if (widthOf(text) <= width)
        return text;
    const std::vector<std::size_t> Starts = CharacterStarts(text);
    const std::size_t Count = Starts.size() - 1;
    const std::size_t Extension = ExtensionLength(text, Starts);
    // The text with kept of its characters, the start's and the end's. The
    // end holds the extension, but the start keeps a quarter at least.
    const auto Shortened = [&](std::size_t kept) {
        const std::size_t End = std::min(std::max(kept / 2, Extension), kept - (kept + 3) / 4);
        return text.substr(0, Starts[kept - End]) + Ellipsis + text.substr(Starts[Count - End]);
    };
    // The most characters kept that fit, found by halving. Keeping none is
    // the least the line shows; keeping all never fits.
    std::size_t Fit = 0, TooMany = Count;
    while (TooMany - Fit > 1) {
        const std::size_t Kept = (Fit + TooMany) / 2;
        (widthOf(Shortened(Kept)) <= width ? Fit : TooMany) = Kept;
    }
    return Shortened(Fit);
}

// ---- dialogs and messages ---------------------------------------------------

bool TFileDialog::Execute() {
    if (StandIn != nullptr) {
        const auto Answer = StandIn->AnswerFileDialog(Kind, Path);
        if (Answer)
            Path = *Answer;
        return Answer.has_value();
    }
    std::string Confirmed;
    if (!ExecuteNative(Confirmed))
        return false;
    Path = Confirmed;
    return true;
}

void ShowMessage(const std::string& text) {
    if (StandIn != nullptr)
        StandIn->AcknowledgeMessage(TMessageKind::Plain, Application->Title(), text);
    else
        ShowNativeMessage(TMessageKind::Plain, Application->Title(), text);
}

// ---- the application --------------------------------------------------------

std::string ApplicationTitleFor(const std::string& executablePath) {
    const std::string Name = ExtractFileName(executablePath);
    std::string Title = Name.substr(0, Name.find('.'));
    // Lower case of ASCII letters only: bytes of longer UTF-8 characters
    // stay as they are.
    for (std::size_t At = 1; At < Title.size(); ++At)
        if (Title[At] >= 'A' && Title[At] <= 'Z')
            Title[At] = static_cast<char>(Title[At] - 'A' + 'a');
    return Title;
}

void TApplication::HandleEvent(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& Error) {
        ShowException(Error);
    } catch (...) {
        // Nothing may cross the toolkit's event loop, whatever was thrown.
        ShowException(std::runtime_error("Unexpected failure"));
    }
}

void TApplication::ShowException(const std::exception& error) {
    const std::string Text = WithFullStop(error.what());
    if (StandIn != nullptr)
        StandIn->AcknowledgeMessage(TMessageKind::Error, ApplicationTitle, Text);
    else
        ShowNativeMessage(TMessageKind::Error, ApplicationTitle, Text);
}

} // namespace dblist
