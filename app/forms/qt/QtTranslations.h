// Qt's own texts (file dialogs, message box buttons, the progress dialog's
// cancel button when none is given) in the user's language.
#pragma once

#include <QLocale>

namespace dblist {

// Installs Qt's translations for locale's languages, from the folder where Qt
// keeps them, in place of any this function installed before. Returns
// whether a catalogue was found; without one Qt speaks English.
bool UseQtTranslations(const QLocale& locale = QLocale());

} // namespace dblist
