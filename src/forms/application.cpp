#include <new>

#include "forms/components.h"
#include "forms/error_display.h"
#include "os/exceptions.h"

namespace platform::forms {

TApplication::TApplication(Backend& backend, std::string executable_path)
    : TComponent(nullptr, "TApplication"),
      backend_(backend),
      exe_name_(std::move(executable_path)),
      title_(ApplicationTitle(exe_name_)) {
  Application = this;
  RegisterStandardComponents();
  backend_.on_exception = [this](const std::exception& error) { HandleException(error); };
}

TApplication::~TApplication() {
  DestroyComponents();
  backend_.on_exception = nullptr;
  if (Application == this) Application = nullptr;
}

void TApplication::Run() {
  if (!main_form_) return;
  main_form_->Show();
  backend_.Run();
}

void TApplication::Terminate() {
  backend_.Quit();
}

void TApplication::HandleException(const std::exception& error) {
  if (dynamic_cast<const EAbort*>(&error)) return;
  ShowException(error);
}

void TApplication::ShowException(const std::exception& error) {
  // The application's boxes are owned by its main window; while the first form is being made,
  // that form is the one to be.
  TForm* owner_form = main_form_ ? main_form_ : forming_;
  NativeForm* owner = owner_form && owner_form->HasNative() ? &owner_form->Native() : nullptr;
  // The run-time library's own words for a failed allocation, not the C++ class name.
  const char* message =
      dynamic_cast<const std::bad_alloc*>(&error) ? "Out of memory" : error.what();
  backend_.ShowMessage(owner, title_, ErrorBoxText(message), MessageIcon::kError);
}

}  // namespace platform::forms
