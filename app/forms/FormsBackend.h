// What every backend provides to the layer's common code beyond Forms.h.
#pragma once

#include "Forms.h"

#include <string>

namespace dblist {

// Shows a modal box with one OK button and waits until it is closed: no
// icon for a plain message; a stop icon, modal for the whole program, for
// an error.
void ShowNativeMessage(TMessageKind kind, const std::string& caption, const std::string& text);

} // namespace dblist
