// A window of the component layer on the GTK backend whose button handlers fail in ways the
// program's own never do, for the GUI tests of the callback contract:
//   "Throw"         throws 42, no std::exception: the error box says "Unknown exception."
//   "Fail display"  throws while the error display itself throws: nothing can be shown; it says
//                   "display failed" on stderr once the display has thrown.
// Either way the program goes on; closing the window ends it with exit code 0.
#include <clocale>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <utility>

#include "forms/components.h"
#include "forms/definition.h"
#include "os/system.h"
#include "ui/gtk/backend.h"

namespace {

using platform::forms::TForm;
using platform::forms::TObject;

const char* kDefinition = R"(object ThrowForm: TThrowForm
  Left = 100
  Top = 100
  Width = 320
  Height = 120
  Caption = 'Throwing handlers'
  object Button1: TButton
    Left = 8
    Top = 8
    Width = 120
    Height = 25
    Caption = 'Throw'
    OnClick = ThrowClick
  end
  object Button2: TButton
    Left = 150
    Top = 8
    Width = 120
    Height = 25
    Caption = 'Fail display'
    OnClick = FailDisplayClick
  end
end
)";

bool display_fails = false;

class TThrowForm : public TForm {
 public:
  explicit TThrowForm(TComponent* owner) : TForm(owner, "TThrowForm") {}
  platform::forms::MethodTable PublishedMethods() override {
    return {{"ThrowClick", platform::forms::TNotifyEvent([](TObject*) { throw 42; })},
            {"FailDisplayClick", platform::forms::TNotifyEvent([](TObject*) {
               display_fails = true;
               throw std::runtime_error("not shown");
             })}};
  }
};

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  platform::gtk::GtkBackend backend;
  platform::forms::TApplication application(backend, platform::ExecutablePath());
  backend.Open(application.Title());
  backend.on_exception = [&application](const std::exception& error) {
    if (std::exchange(display_fails, false)) {
      std::fputs("display failed\n", stderr);
      throw 7;
    }
    application.HandleException(error);
  };
  auto form = std::make_unique<TThrowForm>(&application);
  form->Create(platform::forms::ParseDefinition(kDefinition));
  form->Native().on_close = [&backend] { backend.Quit(); };
  form->Show();
  backend.Run();
  return 0;
}
