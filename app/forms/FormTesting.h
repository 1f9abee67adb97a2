// What tests of a window need from the form layer, whichever backend runs
// it: a stand-in for the user at the modal windows the layer opens, and user
// input delivered the way the backend's real input arrives, so that what
// blocks or ignores input blocks or ignores it here too.
#pragma once

#include "Forms.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace dblist {

// The progress window of RunWithProgress, as the user sees it.
class TProgressView {
  public:
    virtual ~TProgressView() = default;
    virtual std::string Caption() const = 0;
    virtual std::string Text() const = 0;
    // The bar: its position between 0 and Maximum.
    virtual int Position() const = 0;
    virtual int Maximum() const = 0;
    virtual std::string CancelCaption() const = 0;
    // Clicks the cancel button with the mouse (dblist_forms_testing).
    void ClickCancel();

  protected:
    // The backend's own cancel button, which ClickCancel clicks.
    virtual TNativeControl& CancelButton() = 0;
};

// Stands in for the user at the layer's modal windows. While one is set, a
// file dialog asks it for the path instead of showing itself, a message box
// or error box tells it what it would show instead of waiting for OK, and
// the progress window, shown as usual, is handed to it.
class TUserStandIn {
  public:
    virtual ~TUserStandIn() = default;
    // The path the user confirms in a dialog pre-filled with prefilled, or
    // nothing when they cancel it.
    virtual std::optional<std::string> AnswerFileDialog(TFileDialogKind kind,
                                                        const std::string& prefilled) = 0;
    virtual void AcknowledgeMessage(TMessageKind kind, const std::string& caption,
                                    const std::string& text) = 0;
    // The progress window has just appeared; view lasts until this returns.
    virtual void WatchProgress(TProgressView& view) = 0;
};

// Sets the stand-in (null for the real user); the layer does not own it.
void SetUserStandIn(TUserStandIn* standIn);
TUserStandIn* CurrentUserStandIn();

// ---- simulated user input (the dblist_forms_testing library) ---------------

struct TScreenRect {
    int Left, Top, Width, Height;
    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
    bool operator==(const TScreenRect&) const = default;
};

// Shows the form and waits until it is on screen and active.
void ShowAndActivate(TForm& form);
// Lets the user-interface thread handle what arrives for a while.
void ProcessEventsFor(std::chrono::milliseconds time);

// Clicks the control's middle with the mouse.
void ClickWithMouse(TControl& control);
// Presses Tab in the active window.
void PressTab();
bool HasFocus(const TControl& control);
// Asks the form to close, as its close box does; true when it did.
bool AskToClose(TForm& form);
bool IsVisible(const TControl& control);

// Gives the form a new outer size, frame included, as dragging its border
// does.
void ResizeForm(TForm& form, int width, int height);
struct TScrollBars {
    bool Horizontal, Vertical;
    bool operator==(const TScrollBars&) const = default;
};
// The scroll bars the form shows now.
TScrollBars ScrollBarsOf(const TForm& form);

// Drags local files over the form and drops them; true when the form took
// them.
bool DropFiles(TForm& form, const std::vector<std::string>& paths);

// What the label shows of its caption, and the tooltip that shows when the
// mouse rests on it (empty for none).
std::string ShownText(const TLabel& label);
std::string ToolTipOf(const TLabel& label);
// How wide text is, in pixels, drawn in the control's font.
int TextWidth(const TControl& control, const std::string& text);
// How tall a line of text is, in pixels, in the control's font.
int LineHeight(const TControl& control);

// Where the control is on the screen: for a form, its outer frame.
TScreenRect ScreenBounds(const TControl& control);
// Where the control's client area is on the screen: its children's places
// count from its top left corner. For a form, as much of it as the window
// shows.
TScreenRect ClientScreenBounds(const TControl& control);

} // namespace dblist
