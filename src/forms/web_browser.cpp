/*
 * Wraps the web view its form creates: stored ControlData bytes are kept, an OnDocumentComplete
 * name is bound to a form method and hooked to the view's completion callback, and navigation,
 * silent mode and document calls go straight to the view.
 */
#include "forms/web_browser.h"

#include "forms/form.h"

namespace forms {

TWebBrowser::TWebBrowser(TForm& owner)
    : TControl(owner, "TWebBrowser", owner.Native().CreateWebView()),
      view_(static_cast<ui::NativeWebView&>(Native())) {}

void TWebBrowser::ReadProperty(const Property& property, ReadContext& context) {
  if (property.name == "ControlData") {
    if (property.value.kind != PropertyValue::Kind::kBinary) InvalidValue(property);
    control_data_ = property.value.binary;
  } else if (property.name == "OnDocumentComplete") {
    OnDocumentComplete = BindHandler<TWebBrowserDocumentComplete>(form_, property);
    // Installed only when the definition names a handler; the check at call time lets a cleared
    // handler stop the calls.
    view_.on_document_complete = [this] {
      std::u16string url;
      auto document = view_.Document();
      if (OnDocumentComplete) OnDocumentComplete(this, document.get(), url);
    };
  } else {
    TControl::ReadProperty(property, context);
  }
}

void TWebBrowser::Navigate(const std::u16string& url) {
  view_.Navigate(url);
}
void TWebBrowser::SetSilent(bool silent) {
  view_.SetSilent(silent);
}
std::shared_ptr<ui::IDocument> TWebBrowser::Document() {
  return view_.Document();
}

}  // namespace forms
