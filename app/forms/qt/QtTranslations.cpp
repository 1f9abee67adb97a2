#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace dblist {

bool UseQtTranslations(const QLocale& locale) {
    // One catalogue at a time: a new locale replaces the old one.
    static std::unique_ptr<QTranslator> Installed;
    if (Installed)
        QCoreApplication::removeTranslator(Installed.get());
    Installed = std::make_unique<QTranslator>();
    // The widgets' texts are all in qtbase; the catalogue is picked by the
    // locale's languages in order (LANGUAGE, then LC_MESSAGES or LANG).
    if (!Installed->load(locale, "qtbase", "_",
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        Installed.reset();
        return false;
    }
    QCoreApplication::installTranslator(Installed.get());
    return true;
}

} // namespace dblist
