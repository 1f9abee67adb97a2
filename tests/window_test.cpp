// The window as a user drives it: clicks, the real file dialogs, the labels,
// the message boxes and the listing on disk. Runs on Qt's offscreen platform.
#include "QtForms.h"
#include "Unit1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "EInOutError.h"

#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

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

    // Notes the progress dialog's text, then runs action on it (if any) and
    // leaves it to the program.
    void WatchProgress(std::function<void(QProgressDialog*)> action = {}) {
        Answers.push_back([this, action](QWidget* window) {
            auto* Dialog = qobject_cast<QProgressDialog*>(window);
            if (Dialog == nullptr)
                return Unexpected(window);
            Dialog->setProperty("dblistWatched", true);
            ProgressLabels << Dialog->labelText();
            if (action)
                action(Dialog);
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
    QStringList ProgressLabels;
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

// The machine's files, with a source that reads slowly and a listing that
// may fill up, so that a conversion lasts long enough to be watched.
class TSlowFileSystem final : public TFileSystem {
  public:
    std::chrono::milliseconds ReadDelay{0};
    std::int64_t ListingLimit = -1; // bytes a listing takes before the disk is full
    std::atomic<int> Reads{0};

    bool FileExists(const std::string& path) override { return Host.FileExists(path); }
    bool DirectoryExists(const std::string& path) override { return Host.DirectoryExists(path); }
    void Remove(const std::string& path) override { Host.Remove(path); }
    std::unique_ptr<TOutputFile> StandardOutput() override { return Host.StandardOutput(); }

    std::unique_ptr<TInputFile> OpenSource(const std::string& path) override {
        return std::make_unique<TSlowSource>(*this, Host.OpenSource(path));
    }
    std::unique_ptr<TOutputFile> OpenListing(const std::string& path) override {
        return std::make_unique<TLimitedListing>(*this, Host.OpenListing(path), path);
    }

  private:
    class TSlowSource final : public TInputFile {
      public:
        TSlowSource(TSlowFileSystem& files, std::unique_ptr<TInputFile> file)
            : Files(files), File(std::move(file)) {}
        std::size_t Read(std::span<std::uint8_t> buffer) override {
            std::this_thread::sleep_for(Files.ReadDelay);
            ++Files.Reads;
            return File->Read(buffer);
        }
        std::int64_t Size() override { return File->Size(); }
        TFileIdentity Identity() override { return File->Identity(); }
        void Close() override { File->Close(); }

      private:
        TSlowFileSystem& Files;
        std::unique_ptr<TInputFile> File;
    };

    class TLimitedListing final : public TOutputFile {
      public:
        TLimitedListing(TSlowFileSystem& files, std::unique_ptr<TOutputFile> file, std::string path)
            : Files(files), File(std::move(file)), Path(std::move(path)) {}
        void Write(std::span<const char> data) override {
            if (Files.ListingLimit >= 0 && Written + std::ssize(data) > Files.ListingLimit) {
                File->Write(data.first(static_cast<std::size_t>(Files.ListingLimit - Written)));
                throw EInOutError(ErrorDiskFull, Path);
            }
            File->Write(data);
            Written += std::ssize(data);
        }
        void Truncate() override { File->Truncate(); }
        TFileIdentity Identity() override { return File->Identity(); }
        bool IsPlainFile() override { return File->IsPlainFile(); }
        void Close() override { File->Close(); }

      private:
        TSlowFileSystem& Files;
        std::unique_ptr<TOutputFile> File;
        std::string Path;
        std::int64_t Written = 0;
    };

    TFileSystem& Host = HostFileSystem();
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

QByteArray CountingBytes(int count) {
    QByteArray Bytes;
    for (int At = 0; At < count; ++At)
        Bytes.append(static_cast<char>(At));
    return Bytes;
}

const QByteArray Lines25 = "\r\nDB 000h,001h,002h,003h,004h,005h,006h,007h,008h,009h"
                           "\r\nDB 00Ah,00Bh,00Ch,00Dh,00Eh,00Fh,010h,011h,012h,013h"
                           "\r\nDB 014h,015h,016h,017h,018h";

} // namespace

class WindowTest : public QObject {
    Q_OBJECT

  private:
    TSlowFileSystem Files;
    std::unique_ptr<TForm1> Form;
    std::unique_ptr<TModalAnswers> Answers;
    std::unique_ptr<QTemporaryDir> Folder;

    QString Path(const QString& name) const { return Folder->filePath(name); }

    void ClickSelect() { QTest::mouseClick(WidgetOf(*Form->Button1), Qt::LeftButton); }
    void ClickConvert() { QTest::mouseClick(WidgetOf(*Form->Button2), Qt::LeftButton); }

    // Selects path with "选择" and expects no message.
    void Select(const QString& path) {
        Answers->ChooseFile(path);
        ClickSelect();
        QVERIFY(Answers->Done());
    }

    // Drags urls over the window and drops them there; true when the window
    // took them.
    bool Drop(const QList<QUrl>& urls) {
        QMimeData Data;
        Data.setUrls(urls);
        QWidget* Window = WidgetOf(*Form);
        QDragEnterEvent Enter(QPoint(50, 50), Qt::CopyAction, &Data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(Window, &Enter);
        if (!Enter.isAccepted())
            return false;
        QDropEvent Dropped(QPointF(50, 50), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Window, &Dropped);
        return Dropped.isAccepted();
    }

    // A file of size bytes that takes no room on the disk.
    void MakeSparse(const QString& path, std::int64_t size) {
        WriteAll(path, {});
        std::filesystem::resize_file(path.toStdString(), static_cast<std::uintmax_t>(size));
    }

    QStringList Labels() const {
        return {QtText(Form->Label1->Caption()), QtText(Form->Label2->Caption()),
                QtText(Form->Label3->Caption())};
    }

  private slots:
    void init() {
        Folder = std::make_unique<QTemporaryDir>();
        QVERIFY(Folder->isValid());
        WriteAll(Path("a.bin"), CountingBytes(25));
        Files.ReadDelay = std::chrono::milliseconds(0);
        Files.ListingLimit = -1;
        Form = std::make_unique<TForm1>(Files);
        // Only the tests of long conversions see the progress dialog, however
        // slow the machine.
        Form->ProgressDelay = std::chrono::hours(1);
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

    void LayoutFollowsTheStoredTable() {
        QWidget* Window = WidgetOf(*Form);
        QCOMPARE(Window->windowTitle(), QString("Form1"));
        QCOMPARE(Window->pos(), QPoint(165, 119));
        QCOMPARE(Window->frameGeometry().size(), QSize(354, 345));

        const struct {
            TControl* Control;
            QRect Bounds;
            const char* Caption;
        } Rows[] = {
            {Form->GroupBox1, {8, 8, 329, 97}, "1.选择文件"},
            {Form->Button1, {16, 16, 65, 65}, "选择"},
            {Form->Label1, {96, 16, 225, 13}, "文件名:"},
            {Form->Label2, {96, 40, 217, 13}, "文件大小:"},
            {Form->Label3, {96, 64, 217, 13}, "预期大小:"},
            {Form->GroupBox2, {8, 112, 169, 185}, "2.选项"},
            {Form->GroupBox4, {8, 16, 153, 81}, "数制"},
            {Form->RadioButton1, {8, 16, 89, 17}, "Hex"},
            {Form->GroupBox5, {8, 104, 153, 73}, "语言格式"},
            {Form->RadioButton2, {8, 16, 97, 25}, "Asm Format"},
            {Form->GroupBox3, {184, 112, 153, 185}, "3.输出结果"},
            {Form->Button2, {16, 24, 97, 25}, "处理"},
        };
        for (const auto& Row : Rows) {
            QCOMPARE(WidgetOf(*Row.Control)->geometry(), Row.Bounds);
            QCOMPARE(Row.Control->Caption(), std::string(Row.Caption));
        }
        QCOMPARE(WidgetOf(*Form->Button1)->parentWidget(), WidgetOf(*Form->GroupBox1));
        QCOMPARE(WidgetOf(*Form->RadioButton1)->parentWidget(), WidgetOf(*Form->GroupBox4));
        QCOMPARE(WidgetOf(*Form->GroupBox5)->parentWidget(), WidgetOf(*Form->GroupBox2));
        QCOMPARE(WidgetOf(*Form->Button2)->parentWidget(), WidgetOf(*Form->GroupBox3));
        QVERIFY(Form->RadioButton1->Checked());
        QVERIFY(Form->RadioButton2->Checked());
        QVERIFY(!Form->Button2->Enabled());
        QVERIFY(Form->Label1->WordWrap());
        QCOMPARE(TForm1(Files).ProgressDelay, std::chrono::milliseconds(500));
    }

    void TabOrderFollowsTheLayout() {
        QApplication::setActiveWindow(WidgetOf(*Form));
        QVERIFY(QTest::qWaitForWindowActive(WidgetOf(*Form)));
        QCOMPARE(QApplication::focusWidget(), WidgetOf(*Form->Button1));
        const auto Tab = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); };
        const QList<QWidget*> Disabled = {WidgetOf(*Form->RadioButton1),
                                          WidgetOf(*Form->RadioButton2), WidgetOf(*Form->Button1)};
        for (QWidget* Expected : Disabled) {
            Tab();
            QCOMPARE(QApplication::focusWidget(), Expected);
        }
        Select(Path("a.bin"));
        QApplication::setActiveWindow(WidgetOf(*Form));
        WidgetOf(*Form->Button1)->setFocus();
        const QList<QWidget*> Enabled = {WidgetOf(*Form->RadioButton1),
                                         WidgetOf(*Form->RadioButton2), WidgetOf(*Form->Button2),
                                         WidgetOf(*Form->Button1)};
        for (QWidget* Expected : Enabled) {
            Tab();
            QCOMPARE(QApplication::focusWidget(), Expected);
        }
    }

    void SelectShowsNameSizeAndEstimate() {
        Select(Path("a.bin"));
        QCOMPARE(Labels(), QStringList({"文件名:a.bin", "文件大小:25 Bytes", "预期大小:108"}));
        QVERIFY(Form->Button2->Enabled());

        // A second selection replaces the first one's figures.
        WriteAll(Path("empty.bin"), {});
        Select(Path("empty.bin"));
        QCOMPARE(Labels(), QStringList({"文件名:empty.bin", "文件大小:0 Bytes", "预期大小:0"}));
        Select(Path("empty.bin"));
        QCOMPARE(Labels(), QStringList({"文件名:empty.bin", "文件大小:0 Bytes", "预期大小:0"}));
        QVERIFY(Form->Button2->Enabled());

        // The open dialog opens with the path last confirmed in it.
        QCOMPARE(Answers->Prefilled.last(), Path("empty.bin"));
    }

    void CancellingTheOpenDialogChangesNothing() {
        const QStringList Start = Labels();
        Answers->CancelFileDialog();
        ClickSelect();
        QCOMPARE(Labels(), Start);
        QVERIFY(!Form->Button2->Enabled());

        Select(Path("a.bin"));
        const QStringList Selected = Labels();
        Answers->CancelFileDialog();
        ClickSelect();
        QCOMPARE(Labels(), Selected);
        QVERIFY(Form->Button2->Enabled());
    }

    void MissingNameShowsAMessageAndKeepsTheSelection() {
        Select(Path("a.bin"));
        const QStringList Selected = Labels();
        for (const QString& Missing : {Path("none.bin"), Path("no/none.bin")}) {
            Answers->ChooseFile(Missing);
            Answers->AcknowledgeMessage();
            ClickSelect();
            QCOMPARE(Answers->Boxes.back().Text, QString("无法打开文件！请检查路径"));
            QCOMPARE(Answers->Boxes.back().Icon, QMessageBox::NoIcon);
            QCOMPARE(Answers->Boxes.back().Title, QtText(Application->Title()));
            QCOMPARE(Labels(), Selected);
        }

        // "处理" still converts the file the labels show, while the open
        // dialog remembers what was typed.
        Answers->ChooseFile(Path("out.asm"));
        Answers->AcknowledgeMessage();
        ClickConvert();
        QCOMPARE(Answers->Boxes.back().Text, QString("生成完毕！"));
        QVERIFY(ReadAll(Path("out.asm")).endsWith(Lines25));
        Answers->CancelFileDialog();
        ClickSelect();
        QCOMPARE(Answers->Prefilled.last(), Path("no/none.bin"));
    }

    void SelectionThatFailsShowsTheErrorBoxAndKeepsTheLabels() {
        Select(Path("a.bin"));
        const QStringList Selected = Labels();
        Answers->ChooseFile("/dev/zero");
        Answers->AcknowledgeMessage();
        ClickSelect();
        QCOMPARE(Answers->Boxes.back().Text, QString("File access denied."));
        QCOMPARE(Answers->Boxes.back().Icon, QMessageBox::Critical);
        QCOMPARE(Answers->Boxes.back().Title, QtText(Application->Title()));
        QCOMPARE(Labels(), Selected);

        // The window goes on working, on the file it showed before.
        Answers->ChooseFile(Path("out.asm"));
        Answers->AcknowledgeMessage();
        ClickConvert();
        QVERIFY(ReadAll(Path("out.asm")).endsWith(Lines25));
    }

    void ConvertWritesTheListingAndSaysSo() {
        Select(Path("a.bin"));
        WriteAll(Path("out.asm"), QByteArray(5000, 'x')); // replaced without a question
        Answers->ChooseFile(Path("out.asm"));
        Answers->AcknowledgeMessage();
        ClickConvert();
        QCOMPARE(Answers->Boxes.size(), std::size_t(1));
        QCOMPARE(Answers->Boxes.back().Text, QString("生成完毕！"));
        QCOMPARE(Answers->Boxes.back().Icon, QMessageBox::NoIcon);
        const QByteArray Listing = ReadAll(Path("out.asm"));
        QVERIFY(Listing.startsWith(";;Source File: a.bin Generate Date: "));
        QCOMPARE(Listing.mid(Listing.indexOf("\r\n") + 2), Lines25);

        // The save dialog opens with the path last confirmed in it.
        Answers->CancelFileDialog();
        ClickConvert();
        QCOMPARE(Answers->Prefilled.last(), Path("out.asm"));
    }

    void CancellingTheSaveDialogWritesNothing() {
        Select(Path("a.bin"));
        Answers->CancelFileDialog();
        ClickConvert();
        QVERIFY(Answers->Boxes.empty());
        QCOMPARE(QDir(Folder->path()).entryList(QDir::Files), QStringList({"a.bin"}));
    }

    void ConversionThatFailsShowsTheErrorBox() {
        Select(Path("a.bin"));
        const struct {
            QString Listing;
            const char* Text;
        } Cases[] = {
            {Path("no/out.asm"), "Invalid filename."},
            {"/dev/full", "Disk full."},
            {Path("a.bin"), "Source and listing are the same file."},
        };
        for (const auto& Case : Cases) {
            Answers->ChooseFile(Case.Listing);
            Answers->AcknowledgeMessage();
            ClickConvert();
            QCOMPARE(Answers->Boxes.back().Text, QString(Case.Text));
            QCOMPARE(Answers->Boxes.back().Icon, QMessageBox::Critical);
        }
        QCOMPARE(ReadAll(Path("a.bin")), CountingBytes(25));
        // No completion message followed any of them, and the window goes on.
        QCOMPARE(Answers->Boxes.size(), std::size(Cases));
        Answers->ChooseFile(Path("out.asm"));
        Answers->AcknowledgeMessage();
        ClickConvert();
        QCOMPARE(Answers->Boxes.back().Text, QString("生成完毕！"));
    }

    void LongConversionShowsItsProgressAndCompletes() {
        Form->ProgressDelay = std::chrono::milliseconds(500);
        const std::int64_t Size = 16 << 20; // 64 reads of 20 ms: well over half a second
        MakeSparse(Path("big.bin"), Size);
        Select(Path("big.bin"));
        Files.ReadDelay = std::chrono::milliseconds(20);
        const QStringList Selected = Labels();
        Answers->ChooseFile(Path("big.asm"));
        Answers->WatchProgress([this](QProgressDialog* Dialog) {
            QCOMPARE(Dialog->windowTitle(), QtText(Application->Title()));
            // The window takes no input meanwhile: no second action starts,
            // and it does not close.
            ClickSelect();
            ClickConvert();
            WidgetOf(*Form)->close();
            QVERIFY(WidgetOf(*Form)->isVisible());
        });
        Answers->AcknowledgeMessage();
        ClickConvert();

        QCOMPARE(Answers->ProgressLabels.size(), 1);
        QVERIFY2(Answers->ProgressLabels[0].startsWith("正在生成：") &&
                     Answers->ProgressLabels[0].endsWith(" / 16777216 Bytes"),
                 qPrintable(Answers->ProgressLabels[0]));
        QCOMPARE(Answers->Boxes.back().Text, QString("生成完毕！"));
        QCOMPARE(Labels(), Selected);
        const QByteArray Listing = ReadAll(Path("big.asm"));
        QCOMPARE(Listing.size() - Listing.indexOf("\r\n") - 2,
                 qsizetype(Size / 10 * 54 + 5 * 6 + 4));
        QVERIFY(Listing.endsWith("\r\nDB 000h,000h,000h,000h,000h,000h"));
    }

    void CancellingStopsTheConversionAndRemovesTheListing() {
        Form->ProgressDelay = std::chrono::milliseconds(500);
        MakeSparse(Path("huge.bin"), std::int64_t(1) << 30); // minutes at this pace
        Select(Path("huge.bin"));
        Files.ReadDelay = std::chrono::milliseconds(20);
        int ReadsAtCancel = 0;
        Answers->ChooseFile(Path("huge.asm"));
        Answers->WatchProgress([&](QProgressDialog* Dialog) {
            ReadsAtCancel = Files.Reads;
            QTest::mouseClick(Dialog->findChild<QPushButton*>(), Qt::LeftButton);
        });
        ClickConvert();

        QVERIFY(ReadsAtCancel > 0);
        QVERIFY2(Files.Reads - ReadsAtCancel <= 2, "the conversion stops at the next read");
        QVERIFY2(Answers->Boxes.empty(), "no completion message");
        QVERIFY(!QFile::exists(Path("huge.asm")));

        // The window goes on as before.
        Files.ReadDelay = std::chrono::milliseconds(0);
        Select(Path("a.bin"));
        Answers->ChooseFile(Path("out.asm"));
        Answers->AcknowledgeMessage();
        ClickConvert();
        QCOMPARE(Answers->Boxes.back().Text, QString("生成完毕！"));
    }

    void FailureDuringTheConversionReachesTheErrorBox() {
        MakeSparse(Path("big.bin"), 16 << 20);
        Select(Path("big.bin"));
        Files.ListingLimit = 10'000'000;
        Answers->ChooseFile(Path("big.asm"));
        Answers->AcknowledgeMessage();
        ClickConvert();
        QCOMPARE(Answers->Boxes.size(), std::size_t(1));
        QCOMPARE(Answers->Boxes.back().Text, QString("Disk full."));
        QCOMPARE(Answers->Boxes.back().Icon, QMessageBox::Critical);
        // What reached the disk stays.
        QCOMPARE(QFileInfo(Path("big.asm")).size(), qint64(10'000'000));
    }

    void DroppingOneFileSelectsIt() {
        QVERIFY(Drop({QUrl::fromLocalFile(Path("a.bin"))}));
        QCOMPARE(Labels(), QStringList({"文件名:a.bin", "文件大小:25 Bytes", "预期大小:108"}));
        QVERIFY(Form->Button2->Enabled());
    }

    void DroppingAnythingElseIsRefused() {
        Select(Path("a.bin"));
        const QStringList Selected = Labels();
        WriteAll(Path("b.bin"), "b");
        const struct {
            QList<QUrl> Urls;
            const char* Message;
        } Cases[] = {
            {{QUrl::fromLocalFile(Folder->path())}, "不能拖入文件夹，请拖入一个文件"},
            {{QUrl::fromLocalFile(Path("a.bin")), QUrl::fromLocalFile(Path("b.bin"))},
             "一次只能拖入一个文件"},
            {{QUrl::fromLocalFile(Path("gone.bin"))}, "无法打开文件！请检查路径"},
        };
        for (const auto& Case : Cases) {
            Answers->AcknowledgeMessage();
            QVERIFY(Drop(Case.Urls));
            QCOMPARE(Answers->Boxes.back().Text, QString::fromUtf8(Case.Message));
            QCOMPARE(Labels(), Selected);
        }
        QVERIFY2(!Drop({QUrl("https://example.org/a.bin")}), "only local files are taken");
    }

    void ApplicationTitleFromTheExecutable_data() {
        QTest::addColumn<QString>("Executable");
        QTest::addColumn<QString>("Title");
        QTest::newRow("plain") << "/usr/bin/dblist"
                               << "dblist";
        QTest::newRow("upper case with extensions") << "/opt/MY.TOOL.EXE"
                                                    << "My";
        QTest::newRow("mixed case") << "/x/DbList-GUI"
                                    << "Dblist-gui";
        QTest::newRow("dots in the folder") << "/x/a.b/TOOL"
                                            << "Tool";
        QTest::newRow("no folder") << "Converter.bin"
                                   << "Converter";
        QTest::newRow("name after a dot") << "/x/.hidden"
                                          << "";
    }

    void ApplicationTitleFromTheExecutable() {
        QFETCH(QString, Executable);
        QFETCH(QString, Title);
        QCOMPARE(QtText(ApplicationTitleFor(Utf8(Executable))), Title);
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication App(argc, argv);
    WindowTest Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "window_test.moc"
