#include "Unit1.h"

#include "Listing.h"

#include <string>

namespace dblist {

TForm1* Form1 = nullptr;

namespace {

const char Label1Caption[] = "文件名:";
const char Label2Caption[] = "文件大小:";
const char Label3Caption[] = "预期大小:";

using enum TLayoutRow::TSetting;

// The window's stored layout: one row a component, pixels at 96 dpi.
const std::vector<TLayoutRow> Form1Layout = {
    // name, parent, left, top, width, height, caption, tab order, settings
    {"Form1", "", 165, 119, 354, 345, "Form1", -1},
    {"GroupBox1", "Form1", 8, 8, 329, 97, "1.选择文件", 0},
    {"Button1", "GroupBox1", 16, 16, 65, 65, "选择", 0},
    {"Label1", "GroupBox1", 96, 16, 225, 13, Label1Caption, -1, WordWrap},
    {"Label2", "GroupBox1", 96, 40, 217, 13, Label2Caption, -1, WordWrap},
    {"Label3", "GroupBox1", 96, 64, 217, 13, Label3Caption, -1, WordWrap},
    {"GroupBox2", "Form1", 8, 112, 169, 185, "2.选项", 1},
    {"GroupBox4", "GroupBox2", 8, 16, 153, 81, "数制", 0},
    {"RadioButton1", "GroupBox4", 8, 16, 89, 17, "Hex", 0, Checked},
    {"GroupBox5", "GroupBox2", 8, 104, 153, 73, "语言格式", 1},
    {"RadioButton2", "GroupBox5", 8, 16, 97, 25, "Asm Format", 0, Checked},
    {"GroupBox3", "Form1", 184, 112, 153, 185, "3.输出结果", 2},
    {"Button2", "GroupBox3", 16, 24, 97, 25, "处理", 0, Disabled},
};

const TProgressTexts ConversionTexts = {
    // The bar below shows the share done.
    [](std::int64_t Done, std::int64_t Total) {
        return "正在生成：" + std::to_string(Done) + " / " + std::to_string(Total) + " Bytes";
    },
    "取消",
};

} // namespace

TForm1::TForm1(TFileSystem& files)
    : GroupBox1(Add<TGroupBox>("GroupBox1")), GroupBox2(Add<TGroupBox>("GroupBox2")),
      GroupBox3(Add<TGroupBox>("GroupBox3")), Button1(Add<TButton>("Button1")),
      RadioButton1(Add<TRadioButton>("RadioButton1")),
      RadioButton2(Add<TRadioButton>("RadioButton2")), OpenDialog1(Add<TOpenDialog>("OpenDialog1")),
      Button2(Add<TButton>("Button2")), SaveDialog1(Add<TSaveDialog>("SaveDialog1")),
      Label1(Add<TLabel>("Label1")), Label2(Add<TLabel>("Label2")), Label3(Add<TLabel>("Label3")),
      GroupBox4(Add<TGroupBox>("GroupBox4")), GroupBox5(Add<TGroupBox>("GroupBox5")), Files(files) {
    ApplyLayout(Form1Layout);
    Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };
    Button2->OnClick = [this](TObject* Sender) { Button2Click(Sender); };
    OnDropFiles = [this](TObject* Sender, const std::vector<std::string>& Paths) {
        FormDropFiles(Sender, Paths);
    };
}

void TForm1::Button1Click(TObject*) {
    if (OpenDialog1->Execute())
        SelectSource(OpenDialog1->FileName());
}

void TForm1::FormDropFiles(TObject*, const std::vector<std::string>& Paths) {
    if (Paths.size() != 1)
        ShowMessage("一次只能拖入一个文件");
    else if (Files.DirectoryExists(Paths.front()))
        ShowMessage("不能拖入文件夹，请拖入一个文件");
    else
        SelectSource(Paths.front());
}

void TForm1::OpenFile(const std::string& Path) {
    Application->HandleEvent([&] { SelectSource(Path); });
}

void TForm1::SelectSource(const std::string& path) {
    if (!Files.FileExists(path)) {
        ShowMessage("无法打开文件！请检查路径");
        return;
    }
    TSourceFile SourceFile(Files);
    SourceFile.Open(path);
    const std::int64_t Size = SourceFile.Size();
    SourceFile.Close();

    Label1->SetCaption(Label1Caption + ShownFileName(path));
    Label1->SetHint(path);
    Label2->SetCaption(Label2Caption + std::to_string(Size) + " Bytes");
    Label3->SetCaption(Label3Caption + std::to_string(EstimateListingSize(Size)));
    SourcePath = path;
    Button2->SetEnabled(true);
}

void TForm1::Button2Click(TObject*) {
    if (!SaveDialog1->Execute())
        return;
    const std::string ListingPath = SaveDialog1->FileName();
    const bool Written =
        RunWithProgress(*this, ConversionTexts, ProgressDelay, [&](auto& Progress) {
            TListingEnvironment Environment;
            Environment.Files = &Files;
            Environment.Progress = [&Progress](std::int64_t Done, std::int64_t Total) {
                Progress.Report(Done, Total);
                return !Progress.CancelRequested();
            };
            return WriteListing(SourcePath, ListingPath, Environment) == TListingOutcome::Written;
        });
    if (Written)
        ShowMessage("生成完毕！");
}

} // namespace dblist
