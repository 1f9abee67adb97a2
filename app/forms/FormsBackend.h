// What a backend provides to the layer's common code (FormLayer.cpp). A backend
// is a folder beside this file with a CMakeLists.txt that adds its sources to
// dblist_forms and dblist_forms_testing. It defines:
// - TNativeControl, TNativeDialog and TNativeApplication, its own objects
//   behind a control, a file dialog and the application;
// - every member of TControl, TGroupBox, TLabel, TButton and TRadioButton
//   (a label shows its caption as ShortenedToFit gives it);
//   TForm's constructor, Caption, SetCaption, Show, Close and the steps of
//   ApplyLayout (PlaceForm, PlaceControl, SetScrollExtent, SetTabOrder);
//   TFileDialog's constructor, destructor and ExecuteNative;
// - TApplication's constructor, destructor, SetIcon and Run;
// - RunWithProgress, which hands its progress window to the user stand-in
//   (FormTesting.h) when one is set and the window appears;
// - ShowNativeMessage below;
// - for dblist_forms_testing, the simulated input of FormTesting.h, with
//   TProgressView::ClickCancel.
// A control's click and a form's drop run their handlers through
// Application->HandleEvent, which reports what they throw.
#pragma once

#include "Forms.h"
#include "ShortenedToFit.h"

#include <functional>
#include <string>

namespace dblist {

// Shows a modal box with one OK button and waits until it is closed: no
// icon for a plain message; a stop icon, modal for the whole program, for
// an error.
void ShowNativeMessage(TMessageKind kind, const std::string& caption, const std::string& text);

} // namespace dblist
