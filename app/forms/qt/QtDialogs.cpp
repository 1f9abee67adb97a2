// Qt's file dialogs and message boxes.
#include "FormsBackend.h"
#include "QtForms.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QMessageBox>

namespace dblist {

// Qt's own dialog, the same on every desktop. It stays, so that it opens in
// the folder the user last went to.
class TNativeDialog {
  public:
    QFileDialog Window;
};

TFileDialog::TFileDialog(TFileDialogKind kind)
    : Kind(kind), Native(std::make_unique<TNativeDialog>()) {
    QFileDialog& Window = Native->Window;
    const bool Save = Kind == TFileDialogKind::Save;
    Window.setOption(QFileDialog::DontUseNativeDialog);
    Window.setFileMode(QFileDialog::AnyFile);
    Window.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    Window.setOption(QFileDialog::DontConfirmOverwrite, Save);
}

TFileDialog::~TFileDialog() = default;

bool TFileDialog::ExecuteNative(std::string& confirmed) {
    QFileDialog& Window = Native->Window;
    if (!Path.empty())
        Window.selectFile(PathText(Path));
    const int Outcome = Window.exec();
    // The name field's completion list may still be on its way when the
    // dialog closes; left open, it would eat the user's next click.
    for (auto* Completer : Window.findChildren<QCompleter*>())
        Completer->popup()->hide();
    if (Outcome != QDialog::Accepted || Window.selectedFiles().isEmpty())
        return false;
    confirmed = PathFromText(Window.selectedFiles().constFirst());
    return true;
}

void ShowNativeMessage(TMessageKind kind, const std::string& caption, const std::string& text) {
    const bool Error = kind == TMessageKind::Error;
    QMessageBox Box(Error ? QMessageBox::Critical : QMessageBox::NoIcon, QtText(caption),
                    QtText(text), QMessageBox::Ok);
    if (Error)
        Box.setWindowModality(Qt::ApplicationModal);
    Box.exec();
}

} // namespace dblist
