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
