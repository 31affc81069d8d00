// The application object: the forms it creates, the message loop and the error display.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "forms/component.h"
#include "forms/form.h"
#include "ui/backend.h"

namespace forms {

class TApplication : public TComponent {
 public:
  TApplication(ui::Backend& backend, std::string executable_path);
  ~TApplication() override;

  ui::Backend& backend() const { return backend_; }
  const std::string& ExeName() const { return exe_name_; }
  const std::string& Title() const { return title_; }
  TForm* MainForm() const { return main_form_; }

  // The form's memory is obtained and `reference` set before the form is built, so handlers that
  // run while it is built can use it; on failure `reference` is empty again.
  template <class T>
  void CreateForm(T*& reference) {
    auto form = std::make_unique<T>(this);
    reference = form.get();
    forming_ = form.get();
    try {
      form->Create();
    } catch (...) {
      reference = nullptr;
      forming_ = nullptr;
      throw;
    }
    forming_ = nullptr;
    if (!main_form_) main_form_ = form.get();
    Adopt(std::move(form));
  }

  void Run();
  void Terminate();
  // The error display: one message box per exception, with the title as caption.
  void HandleException(const std::exception& error);
  void ShowException(const std::exception& error);
  // Every message box of the program goes through here: owned by the application unless
  // `owned` is false (task-modal). While it is open, the program's windows kept above the others
  // are back among them, so that the box opens above them; they are kept above again when it
  // closes.
  void ShowMessageBox(const std::string& caption, const std::string& text, ui::MessageIcon icon,
                      bool owned = true);

 private:
  void NormalizeTopmosts();
  void RestoreTopmosts();

  ui::Backend& backend_;
  std::string exe_name_;
  std::string title_;
  TForm* main_form_ = nullptr;
  TForm* forming_ = nullptr;  // the form being built: it owns the error boxes until it is shown
  int open_boxes_ = 0;
  std::vector<ui::NativeForm*> normalized_;  // the windows no longer kept above while a box is open
};

extern TApplication* Application;

}  // namespace forms
