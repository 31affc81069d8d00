// The program's main window.
#pragma once

#include <memory>

#include "forms/button.h"
#include "forms/check_box.h"
#include "forms/form.h"
#include "forms/skin_manager_component.h"
#include "forms/web_browser.h"

namespace app {

using forms::TObject;

class TForm1 : public forms::TForm {
 public:
  explicit TForm1(TComponent* owner);
  forms::MethodTable PublishedMethods() override;

  forms::TWebBrowser* WebBrowser1 = nullptr;
  forms::TCheckBox* CheckBox1 = nullptr;
  forms::TButton* Button1 = nullptr;
  forms::TsSkinManager* sSkinManager1 = nullptr;

  void FormCreate(TObject* Sender);
  void CheckBox1Click(TObject* Sender);
  void WebBrowser1DocumentComplete(TObject* Sender, ui::IDocument* pDisp, std::u16string& URL);
  void Button1Click(TObject* Sender);

  void Loaded() override;
};

extern TForm1* Form1;
// The HTML document of the last completed page.
extern std::shared_ptr<ui::IHtmlDocument> HtmlDocument;

// Module shutdown: releases what the module holds; runs after the window is gone.
void FinalizeUnit1();

}  // namespace app
