// What only the Qt backend has: Qt's own file dialogs and message boxes as
// the user meets them, and drops that carry more than local files. The
// window's behaviour is tested on every backend in window_test.cpp.
#include "FileSizeLimit.h"
#include "QtForms.h"
#include "Unit1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>

using namespace dblist;

namespace {

// Answers the modal windows the program opens, in turn, and keeps what they
// showed. A modal window nobody expected is closed and noted, so that a test
// fails instead of hanging.
class TModalAnswers : public QObject {
  public:
    struct TBox {
        QString Title, Text;
        QMessageBox::Icon Icon;
    };

    TModalAnswers() {
        connect(&Timer, &QTimer::timeout, this, &TModalAnswers::Answer);
        Timer.start(5);
    }

    // Types path into the file dialog and confirms it.
    void ChooseFile(const QString& path) {
        Answers.push_back([this, path](QWidget* window) {
            auto* Dialog = qobject_cast<QFileDialog*>(window);
            if (Dialog == nullptr)
                return Unexpected(window);
            NotePrefilled(Dialog);
            // As typing does for a user: the name typed counts, not a file
            // still marked in the list.
            for (auto* View : Dialog->findChildren<QAbstractItemView*>())
                View->clearSelection();
            auto* Name = Dialog->findChild<QLineEdit*>("fileNameEdit");
            Name->setText(path);
            auto* Buttons = Dialog->findChild<QDialogButtonBox*>("buttonBox");
            Buttons
                ->button(Dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                         : QDialogButtonBox::Open)
                ->click();
        });
    }

    void CancelFileDialog() {
        Answers.push_back([this](QWidget* window) {
            auto* Dialog = qobject_cast<QFileDialog*>(window);
            if (Dialog == nullptr)
                return Unexpected(window);
            NotePrefilled(Dialog);
            Dialog->reject();
        });
    }

    // Notes what the message box says and presses Enter, which means OK.
    void AcknowledgeMessage() {
        Answers.push_back([this](QWidget* window) {
            auto* Box = qobject_cast<QMessageBox*>(window);
            if (Box == nullptr)
                return Unexpected(window);
            Boxes.push_back({Box->windowTitle(), Box->text(), Box->icon()});
            QTest::keyClick(Box, Qt::Key_Return);
        });
    }

    bool Done() const { return Answers.empty() && Surprises.isEmpty(); }

    std::vector<TBox> Boxes;
    QStringList Prefilled;
    QStringList Surprises;

  private:
    // The path the dialog would give back if the user just confirmed it.
    void NotePrefilled(QFileDialog* dialog) {
        const auto* Name = dialog->findChild<QLineEdit*>("fileNameEdit");
        Prefilled.push_back(dialog->directory().absoluteFilePath(Name->text()));
    }

    void Answer() {
        QWidget* Window = QApplication::activeModalWidget();
        if (Window == nullptr || !Window->isVisible() || Window->property("dblistWatched").toBool())
            return;
        if (Answers.empty())
            return Unexpected(Window);
        auto Next = std::move(Answers.front());
        Answers.pop_front();
        Next(Window);
    }

    void Unexpected(QWidget* window) {
        auto* Box = qobject_cast<QMessageBox*>(window);
        Surprises << window->metaObject()->className() + QString(": ") + (Box ? Box->text() : "");
        window->close();
    }

    QTimer Timer;
    std::deque<std::function<void(QWidget*)>> Answers;
};

QByteArray ReadAll(const QString& path) {
    QFile File(path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<unreadable>");
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile File(path);
    QVERIFY(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(File.write(bytes), bytes.size());
}

} // namespace

class WindowQtTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<TForm1> Form;
    std::unique_ptr<TModalAnswers> Answers;
    std::unique_ptr<QTemporaryDir> Folder;

    QString Path(const QString& name) const { return Folder->filePath(name); }
    QString Label1() const { return QtText(Form->Label1->Caption()); }
    void ClickSelect() { QTest::mouseClick(WidgetOf(*Form->Button1), Qt::LeftButton); }
    void ClickConvert() { QTest::mouseClick(WidgetOf(*Form->Button2), Qt::LeftButton); }

    // The box last shown, checked for its caption.
    TModalAnswers::TBox LastBox() const {
        if (Answers->Boxes.empty())
            return {"", "<no box>", QMessageBox::NoIcon};
        return Answers->Boxes.back();
    }

  private slots:
    void init() {
        Folder = std::make_unique<QTemporaryDir>();
        QVERIFY(Folder->isValid());
        WriteAll(Path("a.bin"), "0123456789abcdefghijklmno");
        Form = std::make_unique<TForm1>();
        Answers = std::make_unique<TModalAnswers>();
        Form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(WidgetOf(*Form)));
    }

    void cleanup() {
        QVERIFY2(Answers->Done(), qPrintable(Answers->Surprises.join("; ")));
        Answers.reset();
        Form.reset();
        Folder.reset();
    }

    // In a font whose line is taller than the stored 13 pixels, a label is
    // as tall as the line, so that descenders show; its place stays.
    void LabelIsAsTallAsItsFontsLine() {
        QWidget* Label = WidgetOf(*Form->Label2);
        const QPoint Place = Label->pos();
        Label->setStyleSheet("font-size: 20px;");
        Label->ensurePolished();
        const int Line = QFontMetrics(Label->font()).height();
        QVERIFY2(Line > 13, "the font's line is taller than the stored height");
        QCOMPARE(Label->height(), Line);
        QCOMPARE(Label->pos(), Place);
        // Placed again at its stored height, it keeps the line's.
        Form->Label2->SetBounds(Place.x(), Place.y(), Label->width(), 13);
        QCOMPARE(Label->height(), Line);
    }

    // The open dialog takes a typed name, also one whose folder does not
    // exist, and opens again with the path last confirmed in it.
    void OpenDialogTakesTypedNamesAndRemembersTheLast() {
        Answers->ChooseFile(Path("a.bin"));
        ClickSelect();
        QCOMPARE(Label1(), QString("文件名:a.bin"));

        Answers->ChooseFile(Path("no/none.bin"));
        Answers->AcknowledgeMessage();
        ClickSelect();
        QCOMPARE(LastBox().Text, QString("无法打开文件！请检查路径"));
        QCOMPARE(LastBox().Icon, QMessageBox::NoIcon);
        QCOMPARE(LastBox().Title, QtText(Application->Title()));

        Answers->CancelFileDialog();
        ClickSelect();
        QCOMPARE(Answers->Prefilled.last(), Path("no/none.bin"));
        QCOMPARE(Label1(), QString("文件名:a.bin"));
    }

    // The save dialog replaces a file without a question; the completion is a
    // plain box, a failure the error box with its stop icon.
    void SaveDialogReplacesWithoutAQuestion() {
        Answers->ChooseFile(Path("a.bin"));
        ClickSelect();
        WriteAll(Path("out.asm"), QByteArray(5000, 'x'));
        Answers->ChooseFile(Path("out.asm"));
        Answers->AcknowledgeMessage();
        ClickConvert();
        QCOMPARE(LastBox().Text, QString("生成完毕！"));
        QCOMPARE(LastBox().Icon, QMessageBox::NoIcon);
        QVERIFY(ReadAll(Path("out.asm")).endsWith("\r\nDB 06Bh,06Ch,06Dh,06Eh,06Fh"));

        const dblist::test::TFileSizeLimit Limit(1 << 20);
        Answers->ChooseFile(Path("a.bin"));
        Answers->AcknowledgeMessage();
        ClickConvert();
        QCOMPARE(LastBox().Text, QString("Source and listing are the same file."));
        QCOMPARE(LastBox().Icon, QMessageBox::Critical);
        QCOMPARE(LastBox().Title, QtText(Application->Title()));

        Answers->CancelFileDialog();
        ClickConvert();
        QCOMPARE(Answers->Prefilled.last(), Path("a.bin"));
        QCOMPARE(Answers->Boxes.size(), std::size_t(2));
    }

    // Only local files count in a drop; a drop of nothing else is not taken.
    void DropOfNoLocalFileIsNotTaken() {
        QMimeData Data;
        Data.setUrls({QUrl("https://example.org/a.bin")});
        QWidget* Window = WidgetOf(*Form);
        QDragEnterEvent Enter(QPoint(50, 50), Qt::CopyAction, &Data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(Window, &Enter);
        QVERIFY(!Enter.isAccepted());
        QCOMPARE(Label1(), QString("文件名:"));
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication App(argc, argv);
    WindowQtTest Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "window_qt_test.moc"
