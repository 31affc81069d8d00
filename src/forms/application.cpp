#include "forms/application.h"

#include <new>
#include <utility>

#include "forms/component_classes.h"
#include "forms/error_display.h"
#include "os/exceptions.h"

namespace forms {

TApplication* Application = nullptr;

TApplication::TApplication(ui::Backend& backend, std::string executable_path)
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
  if (dynamic_cast<const os::EAbort*>(&error)) return;
  ShowException(error);
}

void TApplication::ShowException(const std::exception& error) {
  // The run-time library's own words for a failed allocation, not the C++ class name.
  const char* message =
      dynamic_cast<const std::bad_alloc*>(&error) ? "Out of memory" : error.what();
  ShowMessageBox(title_, ErrorBoxText(message), ui::MessageIcon::kError);
}

void TApplication::ShowMessageBox(const std::string& caption, const std::string& text,
                                  ui::MessageIcon icon, bool owned) {
  ui::BoxOwner owner;
  if (owned) {
    // Where the application has no window of its own, its main window stands for it; while the
    // first form is being made, that form is the one to be.
    TForm* owner_form = main_form_ ? main_form_ : forming_;
    owner = {true, owner_form && owner_form->HasNative() ? &owner_form->Native() : nullptr};
  }
  // A box opened while another is open (a browser event meanwhile) finds them out already.
  if (open_boxes_++ == 0) NormalizeTopmosts();
  struct Closing {
    TApplication& application;
    ~Closing() {
      if (--application.open_boxes_ == 0) application.RestoreTopmosts();
    }
  } closing{*this};
  backend_.ShowMessage(owner, caption, text, icon);
}

// A box is owned by the application, which is never kept above: a form kept above the others
// would stay above the box, disabled while the box waits beneath, and the program would look
// frozen.
void TApplication::NormalizeTopmosts() {
  normalized_.clear();
  for (const auto& component : Components()) {
    auto* form = dynamic_cast<TForm*>(component.get());
    if (!form || !form->HasNative() || !form->Native().KeptAbove()) continue;
    normalized_.push_back(&form->Native());
    backend_.Place(form->Native(), ui::Placement::KeepingAbove(false));
  }
}

void TApplication::RestoreTopmosts() {
  // Only forms that are still there: one may have gone while the box was open.
  for (ui::NativeForm* window : std::exchange(normalized_, {}))
    for (const auto& component : Components())
      if (auto* form = dynamic_cast<TForm*>(component.get());
          form && form->HasNative() && &form->Native() == window)
        backend_.Place(*window, ui::Placement::KeepingAbove(true));
}

}  // namespace forms
