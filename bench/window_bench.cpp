// One conversion through the window, as a user makes it: "选择" with the open
// dialog, "处理" with the save dialog, the worker thread and the progress
// dialog, on Qt's offscreen platform. Prints the seconds from confirming the
// save dialog to the message that the listing is done, for scripts/bench to
// set beside dblist-cli's time on the same files.
#include "Unit1.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>

using namespace dblist;

namespace {

using TClock = std::chrono::steady_clock;

// Answers the file dialogs with the given paths in turn and the message box
// with OK, noting when the save dialog is confirmed and the message shown.
class TUser final : public QObject {
  public:
    TUser(QString source, QString listing) : Paths{source, listing} {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show)
            return false;
        if (auto* Dialog = qobject_cast<QFileDialog*>(watched))
            QTimer::singleShot(0, Dialog, [this, Dialog] { Choose(Dialog); });
        else if (auto* Box = qobject_cast<QMessageBox*>(watched)) {
            Finished = TClock::now();
            Message = Box->text();
            QTimer::singleShot(0, Box, [Box] { Box->accept(); });
        }
        return false;
    }

    double Seconds() const { return std::chrono::duration<double>(Finished - Started).count(); }
    QString Message;

  private:
    void Choose(QFileDialog* dialog) {
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(Paths[Chosen++ % 2]);
        auto* Buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
        const bool Save = dialog->acceptMode() == QFileDialog::AcceptSave;
        Started = TClock::now();
        Buttons->button(Save ? QDialogButtonBox::Save : QDialogButtonBox::Open)->click();
    }

    QString Paths[2];
    int Chosen = 0;
    TClock::time_point Started, Finished;
};

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: dblist_window_bench SOURCE LISTING\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication App(argc, argv);
    App.CreateForm(Form1);
    Form1->Show();
    TUser User(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    try {
        Form1->Button1Click(nullptr);
        Form1->Button2Click(nullptr);
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "dblist_window_bench: %s\n", Error.what());
        return 1;
    }
    if (User.Message != QString::fromUtf8("生成完毕！")) {
        std::fprintf(stderr, "dblist_window_bench: %s\n", User.Message.toLocal8Bit().constData());
        return 1;
    }
    std::printf("%.6f\n", User.Seconds());
    return 0;
}
