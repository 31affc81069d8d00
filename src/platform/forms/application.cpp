/*
 * Runs the form application. The constructor makes this object the global Application, registers
 * the standard components and routes backend exceptions to HandleException; the destructor undoes
 * both hooks. Run shows the main form and enters the backend loop. Exceptions other than EAbort
 * appear in an error box titled after the executable.
 */
#include "platform/exceptions.h"
#include "platform/forms/components.h"
#include "platform/forms/error_display.h"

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
  // Without a main form the loop is never entered.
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
  NativeForm* owner = main_form_ ? &main_form_->Native() : nullptr;
  backend_.ShowMessage(owner, title_, ErrorBoxText(error.what()), MessageIcon::kError);
}

}  // namespace platform::forms
