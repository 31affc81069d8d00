/*
 * Main window handlers and module state: Loaded binds the components by name, FormCreate opens the
 * start page, the check box sets stay-on-top, each finished page puts its title in the caption,
 * and the button merges hosts.ini into the system hosts file. FinalizeUnit1 drops HtmlDocument
 * once the window is gone.
 */
#include "app/unit1.h"

#include "adblock/hosts_merge.h"
#include "app/stay_on_top.h"
#include "browser/page_view.h"
#include "forms/application.h"
#include "os/exceptions.h"
#include "os/file.h"
#include "os/system.h"

namespace app {

using namespace forms;

TForm1* Form1 = nullptr;
std::shared_ptr<ui::IHtmlDocument> HtmlDocument;

TForm1::TForm1(TComponent* owner) : TForm(owner, "TForm1") {}

// Each entry binds a handler name to a lambda capturing this form, so the table is only usable
// while the form lives.
MethodTable TForm1::PublishedMethods() {
  return {
      {"FormCreate", TNotifyEvent([this](TObject* sender) { FormCreate(sender); })},
      {"CheckBox1Click", TNotifyEvent([this](TObject* sender) { CheckBox1Click(sender); })},
      {"WebBrowser1DocumentComplete",
       TWebBrowserDocumentComplete(
           [this](TObject* sender, ui::IDocument* document, std::u16string& url) {
             WebBrowser1DocumentComplete(sender, document, url);
           })},
      {"Button1Click", TNotifyEvent([this](TObject* sender) { Button1Click(sender); })},
  };
}

// The component fields are bound by name once the definition has been read.
void TForm1::Loaded() {
  for (const auto& component : Components()) {
    const std::string& name = component->Name();
    if (name == "WebBrowser1") WebBrowser1 = dynamic_cast<TWebBrowser*>(component.get());
    if (name == "CheckBox1") CheckBox1 = dynamic_cast<TCheckBox*>(component.get());
    if (name == "Button1") Button1 = dynamic_cast<TButton*>(component.get());
    if (name == "sSkinManager1") sSkinManager1 = dynamic_cast<TsSkinManager*>(component.get());
  }
  // A component that is missing, or has the wrong type so dynamic_cast gives null, makes loading
  // fail here rather than at its first use.
  if (!WebBrowser1 || !CheckBox1 || !Button1 || !sSkinManager1)
    throw os::EReadError("The window definition lacks a component of TForm1");
  // Registered before TForm::Loaded, so the box follows band changes from then on.
  ShowStayOnTopChangedElsewhere(*this, *CheckBox1);
  TForm::Loaded();
}

void TForm1::FormCreate(TObject*) {
  WebBrowser1->Navigate(browser::StartPageUrl(Application->ExeName()));
  WebBrowser1->SetSilent(true);
  os::MaskFloatingPointExceptions();
}

void TForm1::CheckBox1Click(TObject*) {
  WebBrowser1->SetFocus();
  ApplyStayOnTop(*Form1, CheckBox1->Checked(), Application->backend());
}

void TForm1::WebBrowser1DocumentComplete(TObject*, ui::IDocument*, std::u16string&) {
  // A document that is not HTML throws EIntfCastError out of this handler; with no document the
  // caption stays as it was.
  if (auto title = browser::TakeDocumentTitle(WebBrowser1->Document(), HtmlDocument))
    Form1->SetCaption(*title);
}

void TForm1::Button1Click(TObject*) {
  WebBrowser1->SetFocus();
  // The administrator's password may be asked for meanwhile: the window stays painted, as
  // under a modal box, until the merge is over.
  adblock::MergeHostsList("hosts.ini", os::SystemHostsPath(), [](os::WaitHandle handle) {
    return Application->backend().WaitModal(handle);
  });
}

void FinalizeUnit1() {
  HtmlDocument.reset();
}

}  // namespace app
