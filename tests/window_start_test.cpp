// The window as the desktop starts it: with a file to open ("Open with"),
// and with Qt's own texts in the user's language while the window's own
// stay as they are. Runs on Qt's offscreen platform.
#include "Listing.h"
#include "Unit1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

using namespace dblist;

namespace {

// Captions may come as Qt or as standard strings.
[[maybe_unused]] QString Text(const QString& text) {
    return text;
}
[[maybe_unused]] QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Handles the modal windows the program opens, in turn. A modal window
// nobody expected is closed and noted, so that a test fails instead of
// hanging.
class TModalHandlers : public QObject {
  public:
    using THandler = std::function<void(QWidget*)>;

    TModalHandlers() {
        connect(&Timer, &QTimer::timeout, this, &TModalHandlers::Poll);
        Timer.start(5);
    }
    void Then(THandler handler) { Handlers.push_back(std::move(handler)); }
    bool AllUsed() const { return Handlers.empty(); }
    QStringList Surprises;

  private:
    void Poll() {
        QWidget* Window = QApplication::activeModalWidget();
        if (Window == nullptr || !Window->isVisible() || Window->property("dblistHandled").toBool())
            return;
        Window->setProperty("dblistHandled", true);
        if (Handlers.empty()) {
            auto* Box = qobject_cast<QMessageBox*>(Window);
            Surprises << Window->metaObject()->className() + QString(": ") +
                             (Box ? Box->text() : QString());
            Window->close();
            return;
        }
        auto Next = std::move(Handlers.front());
        Handlers.pop_front();
        Next(Window);
    }

    QTimer Timer;
    std::deque<THandler> Handlers;
};

QString ButtonText(QDialogButtonBox* box, QDialogButtonBox::StandardButton which) {
    QAbstractButton* Button = box ? box->button(which) : nullptr;
    return Button ? Button->text() : QString("(none)");
}

// Presses the dialog's Open or Save button, as the user would.
void Confirm(QFileDialog* dialog) {
    auto* Buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
    Buttons
        ->button(dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                 : QDialogButtonBox::Open)
        ->click();
}

// What Qt's own parts of a file dialog say.
struct TFileDialogTexts {
    QString LookIn, FileName, Accept, Cancel;
};

TFileDialogTexts TextsOf(QFileDialog* dialog) {
    auto* Buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
    const bool Save = dialog->acceptMode() == QFileDialog::AcceptSave;
    return {dialog->findChild<QLabel*>("lookInLabel")->text(),
            dialog->findChild<QLabel*>("fileNameLabel")->text(),
            ButtonText(Buttons, Save ? QDialogButtonBox::Save : QDialogButtonBox::Open),
            ButtonText(Buttons, QDialogButtonBox::Cancel)};
}

using TCaptions = std::map<QString, QString>;

// Captions as "name: caption", by the components' names.
QStringList Listed(const TCaptions& captions) {
    QStringList Lines;
    for (const auto& [Name, Caption] : captions)
        Lines << Name + ": " + Caption;
    return Lines;
}

// Every caption the window shows of its own, the form's among them.
QStringList OwnCaptions(const TForm1& form) {
    TCaptions Captions;
    for (const TLayoutRow& Row : form.StoredLayout()) {
        const auto* Control = *Row.Parent == '\0'
                                  ? &form
                                  : dynamic_cast<const TControl*>(form.FindComponent(Row.Name));
        Captions[Row.Name] = Control ? Text(Control->Caption()) : QString("(no such control)");
    }
    return Listed(Captions);
}

const TCaptions StoredCaptions = {
    {"Form1", "Form1"},      {"GroupBox1", "1.选择文件"},
    {"GroupBox2", "2.选项"}, {"GroupBox3", "3.输出结果"},
    {"GroupBox4", "数制"},   {"GroupBox5", "语言格式"},
    {"Button1", "选择"},     {"Button2", "处理"},
    {"RadioButton1", "Hex"}, {"RadioButton2", "Asm Format"},
    {"Label1", "文件名:"},   {"Label2", "文件大小:"},
    {"Label3", "预期大小:"},
};

void WriteFile(const QString& path, std::size_t bytes) {
    std::ofstream(path.toStdString(), std::ios::binary) << std::string(bytes, 'x');
}

} // namespace

class WindowStartTest : public QObject {
    Q_OBJECT

  private slots:
    void qtTextsFollowTheEnvironment();
    void qtTextsFollowTheLocale_data();
    void qtTextsFollowTheLocale();
    void openFileSelectsAsTheSelectButton();
    void openFileReportsFailuresInTheErrorBox();

  private:
    int Argc = 1;
    char ProgramName[8] = "dblist";
    char* Argv[2] = {ProgramName, nullptr};
};

// Started as from a Chinese desktop (the test's environment sets LANG), with
// nothing set in the program: the message box's button is Chinese.
void WindowStartTest::qtTextsFollowTheEnvironment() {
    QVERIFY2(QLocale::system().name() == "zh_CN", "run with LANG=zh_CN.UTF-8 (ctest sets it)");
    TApplication App(Argc, Argv);
    TModalHandlers Modals;
    QString Ok;
    Modals.Then([&](QWidget* window) {
        auto* Box = qobject_cast<QMessageBox*>(window);
        Ok = Box ? Box->button(QMessageBox::Ok)->text() : QString("(no message box)");
        window->close();
    });
    ShowMessage("生成完毕！");
    QCOMPARE(Ok, QString("确定"));
    QVERIFY(Modals.AllUsed());
}

void WindowStartTest::qtTextsFollowTheLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("lookIn");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("ok");
    // Chinese first, so that the locales after it show it is replaced.
    // clang-format off
    QTest::newRow("zh_CN") << "zh_CN" << "查找范围：" << "文件名称(&N)：" << "打开(&O)"
                           << "保存(&S)" << "取消" << "确定";
    QTest::newRow("en_US") << "en_US" << "Look in:" << "File &name:" << "&Open" << "&Save"
                           << "Cancel" << "OK";
    // No catalogue for it: Qt's own English.
    QTest::newRow("C") << "C" << "Look in:" << "File &name:" << "&Open" << "&Save" << "Cancel"
                       << "OK";
    // clang-format on
}

// The file dialogs and the message box speak the locale's language; the
// window, its messages and its progress dialog say what they always say.
void WindowStartTest::qtTextsFollowTheLocale() {
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    TApplication App(Argc, Argv);
    QTemporaryDir Folder;
    // Large enough that the conversion is still running when its progress
    // shows; sparse, so it costs no disk. Cancelled at once.
    const QString Source = Folder.filePath("big.bin");
    WriteFile(Source, 0);
    std::filesystem::resize_file(Source.toStdString(), std::uintmax_t{1} << 32);
    const QString Listing = Folder.filePath("big.asm");

    TForm1 Form;
    Form.ProgressDelay = std::chrono::milliseconds(0);
    Form.Show();
    TModalHandlers Modals;
    TFileDialogTexts Open, Save;
    QString Ok, MessageText, ProgressCancel, ProgressLabel;
    Modals.Then([&](QWidget* window) {
        auto* Dialog = qobject_cast<QFileDialog*>(window);
        QVERIFY(Dialog);
        Open = TextsOf(Dialog);
        Dialog->findChild<QLineEdit*>("fileNameEdit")->setText(Folder.filePath("missing.bin"));
        Confirm(Dialog);
    });
    Modals.Then([&](QWidget* window) {
        auto* Box = qobject_cast<QMessageBox*>(window);
        QVERIFY(Box);
        MessageText = Box->text();
        Ok = Box->button(QMessageBox::Ok)->text();
        Box->button(QMessageBox::Ok)->click();
    });
    Form.Button1Click(nullptr);

    Form.OpenFile(Source.toStdString());
    Modals.Then([&](QWidget* window) {
        auto* Dialog = qobject_cast<QFileDialog*>(window);
        QVERIFY(Dialog);
        Save = TextsOf(Dialog);
        Dialog->findChild<QLineEdit*>("fileNameEdit")->setText(Listing);
        Confirm(Dialog);
    });
    Modals.Then([&](QWidget* window) {
        auto* Dialog = qobject_cast<QProgressDialog*>(window);
        QVERIFY(Dialog);
        ProgressLabel = Dialog->labelText();
        auto* Cancel = Dialog->findChild<QPushButton*>();
        QVERIFY(Cancel);
        ProgressCancel = Cancel->text();
        Cancel->click();
    });
    Form.Button2Click(nullptr);

    QVERIFY2(Modals.AllUsed() && Modals.Surprises.isEmpty(),
             qPrintable(Modals.Surprises.join("; ")));
    QFETCH(QString, lookIn);
    QFETCH(QString, fileName);
    QFETCH(QString, open);
    QFETCH(QString, save);
    QFETCH(QString, cancel);
    QFETCH(QString, ok);
    QCOMPARE(Open.LookIn, lookIn);
    QCOMPARE(Open.FileName, fileName);
    QCOMPARE(Open.Accept, open);
    QCOMPARE(Open.Cancel, cancel);
    QCOMPARE(Save.LookIn, lookIn);
    QCOMPARE(Save.Accept, save);
    QCOMPARE(Save.Cancel, cancel);
    QCOMPARE(Ok, ok);

    QCOMPARE(MessageText, QString("无法打开文件！请检查路径"));
    QCOMPARE(ProgressCancel, QString("取消"));
    QVERIFY2(ProgressLabel.startsWith("正在生成："), qPrintable(ProgressLabel));
    TCaptions Expected = StoredCaptions;
    Expected["Label1"] += "big.bin";
    Expected["Label2"] += QString::number(std::int64_t{1} << 32) + " Bytes";
    Expected["Label3"] += QString::number(EstimateListingSize(std::int64_t{1} << 32));
    QCOMPARE(OwnCaptions(Form), Listed(Expected));
    QVERIFY2(!QFile::exists(Listing), "the cancelled listing is removed");
}

// "dblist FILE": the file is selected as the select button selects it; a
// name that does not exist, or a folder, gets the message and changes nothing.
void WindowStartTest::openFileSelectsAsTheSelectButton() {
    QLocale::setDefault(QLocale("zh_CN"));
    TApplication App(Argc, Argv);
    QTemporaryDir Folder;
    WriteFile(Folder.filePath("a.bin"), 25);
    TForm1 Form;
    Form.Show();
    TModalHandlers Modals;
    QStringList Messages;
    const auto Acknowledge = [&](QWidget* window) {
        auto* Box = qobject_cast<QMessageBox*>(window);
        QVERIFY(Box);
        Messages << Box->text();
        Box->button(QMessageBox::Ok)->click();
    };

    for (const QString& Name : {QString("missing.bin"), QString()}) {
        Modals.Then(Acknowledge);
        Form.OpenFile(Folder.filePath(Name).toStdString());
    }
    QCOMPARE(Messages, QStringList({"无法打开文件！请检查路径", "无法打开文件！请检查路径"}));
    QCOMPARE(OwnCaptions(Form), Listed(StoredCaptions));
    QVERIFY(!Form.Button2->Enabled());

    Form.OpenFile(Folder.filePath("a.bin").toStdString());
    QCOMPARE(Text(Form.Label1->Caption()), QString("文件名:a.bin"));
    QCOMPARE(Text(Form.Label2->Caption()), QString("文件大小:25 Bytes"));
    QCOMPARE(Text(Form.Label3->Caption()), QString("预期大小:108"));
    QVERIFY(Form.Button2->Enabled());

    // A missing name later leaves the selection standing.
    Modals.Then(Acknowledge);
    Form.OpenFile(Folder.filePath("gone.bin").toStdString());
    QCOMPARE(Messages.size(), 3);
    QCOMPARE(Messages.last(), QString("无法打开文件！请检查路径"));
    QCOMPARE(Text(Form.Label2->Caption()), QString("文件大小:25 Bytes"));
    QVERIFY(Form.Button2->Enabled());
    QVERIFY2(Modals.AllUsed() && Modals.Surprises.isEmpty(),
             qPrintable(Modals.Surprises.join("; ")));
}

// A file that exists but cannot be read as a source fails in the error box,
// as it would under the select button, and the window goes on.
void WindowStartTest::openFileReportsFailuresInTheErrorBox() {
    QLocale::setDefault(QLocale("zh_CN"));
    TApplication App(Argc, Argv);
    QTemporaryDir Folder;
    const QString Pipe = Folder.filePath("pipe");
    QCOMPARE(::mkfifo(Pipe.toLocal8Bit().constData(), 0600), 0);
    TForm1 Form;
    Form.Show();
    TModalHandlers Modals;
    QString Shown;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    Modals.Then([&](QWidget* window) {
        auto* Box = qobject_cast<QMessageBox*>(window);
        QVERIFY(Box);
        Shown = Box->text();
        Icon = Box->icon();
        Box->button(QMessageBox::Ok)->click();
    });
    Form.OpenFile(Pipe.toStdString());
    QVERIFY2(Modals.AllUsed() && Modals.Surprises.isEmpty(),
             qPrintable(Modals.Surprises.join("; ")));
    QCOMPARE(Shown, QString("File access denied."));
    QCOMPARE(Icon, QMessageBox::Critical);
    QCOMPARE(Text(Form.Label2->Caption()), QString("文件大小:"));
    QVERIFY(!Form.Button2->Enabled());
}

QTEST_MAIN(WindowStartTest)
#include "window_start_test.moc"
