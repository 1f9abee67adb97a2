// The main window: pick a source file, see its size and the size its
// listing will have, and write the listing.
#pragma once

#include "Forms.h"

#include <string>

namespace dblist {

class TForm1 : public TForm {
  public:
    TForm1();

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

  private:
    // The source the labels show, which "处理" converts. It changes only
    // when a selection gets through, unlike the open dialog's own path.
    std::string SourcePath;
};

extern TForm1* Form1;

} // namespace dblist
