// The main window: pick a source file, see its size and the size its
// listing will have, and write the listing.
#pragma once

#include "FileSystem.h"
#include "Forms.h"

#include <chrono>
#include <string>

namespace dblist {

// The components bear the form designer's names:
//   GroupBox1 "1.选择文件": Button1 "选择" asks for the source; Label1, Label2
//     and Label3 show its name, its size and its listing's estimated size.
//   GroupBox2 "2.选项": GroupBox4 "数制" with RadioButton1 "Hex", GroupBox5
//     "语言格式" with RadioButton2 "Asm Format", the one format there is.
//   GroupBox3 "3.输出结果": Button2 "处理" writes the listing.
//   OpenDialog1 and SaveDialog1: the dialogs that ask for the source and
//     for where to write the listing.
class TForm1 : public TForm {
  public:
    // The files the window works on; tests hand in their own.
    explicit TForm1(TFileSystem& files = HostFileSystem());

    TGroupBox* GroupBox1;
    TGroupBox* GroupBox2;
    TGroupBox* GroupBox3;
    TButton* Button1;
    TRadioButton* RadioButton1;
    TRadioButton* RadioButton2;
    TOpenDialog* OpenDialog1;
    TButton* Button2;
    TSaveDialog* SaveDialog1;
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TGroupBox* GroupBox4;
    TGroupBox* GroupBox5;

    // "选择": shows the chosen source's name, size and estimated listing size.
    void Button1Click(TObject* Sender);
    // "处理": writes the listing of the source the labels show.
    void Button2Click(TObject* Sender);
    // A file dropped on the window is selected as "选择" selects it.
    void FormDropFiles(TObject* Sender, const std::vector<std::string>& Paths);
    // A file named when the program starts ("dblist FILE") is selected as
    // "选择" selects it; a failure shows in the error box.
    void OpenFile(const std::string& Path);

    // How long a conversion runs before its progress is shown.
    std::chrono::milliseconds ProgressDelay{500};

  private:
    void SelectSource(const std::string& path);

    TFileSystem& Files;
    // The source the labels show, which "处理" converts. It changes only
    // when a selection gets through, unlike the open dialog's own path.
    std::string SourcePath;
};

extern TForm1* Form1;

} // namespace dblist
