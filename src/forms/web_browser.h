// The browser control: the page the form shows and the handler told when its document is complete.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forms/control.h"
#include "ui/backend.h"

namespace forms {

class TWebBrowser : public TControl {
 public:
  explicit TWebBrowser(TForm& owner);
  void ReadProperty(const Property& property, ReadContext& context) override;

  void Navigate(const std::u16string& url);
  void SetSilent(bool silent);
  std::shared_ptr<ui::IDocument> Document();

  TWebBrowserDocumentComplete OnDocumentComplete;

 private:
  ui::NativeWebView& view_;
  std::vector<std::uint8_t> control_data_;
};

}  // namespace forms
