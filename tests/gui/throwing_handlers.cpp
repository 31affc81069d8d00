// A window of the component layer on the GTK backend whose handlers fail in ways the program's own
// never do, for the GUI tests of the callback contract:
//   "Throw"         throws 42, no std::exception: the error box says "Unknown exception."
//   "Fail display"  throws while the error display itself throws: nothing can be shown; it says
//                   "display failed" on stderr once the display has thrown.
// Either way the program goes on; closing the window ends it with exit code 0.
//
//   throwing_handlers SKIN PLACE
// draws the window in the packed skin SKIN, shows a page in a web view, and makes the first
// allocation of our code fail (std::bad_alloc) once GTK has entered PLACE:
//   frame-pointer  the skinned frame's pointer handler, at the pointer's first move over it
//   button-draw    the skinned button "Skinned"'s first draw
//   document       the web view's handlers, once the page has loaded
#include <dlfcn.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "forms/application.h"
#include "forms/component_classes.h"
#include "forms/definition.h"
#include "forms/skin_manager_component.h"
#include "forms/web_browser.h"
#include "os/system.h"
#include "ui/gtk/backend.h"

namespace {

// Set by an emission hook as GTK enters PLACE; taken by the next allocation made by the code of
// this executable (the program's layers are linked into it), which then fails. Allocations of the
// libraries (GTK, WebKit, the C++ library itself) go on.
bool fail_next_allocation = false;

bool CalledFromThisExecutable(const void* caller) {
  static const void* const executable_base = [] {
    Dl_info info{};
    dladdr(reinterpret_cast<const void*>(&CalledFromThisExecutable), &info);
    return info.dli_fbase;
  }();
  Dl_info info{};
  return dladdr(caller, &info) && info.dli_fbase == executable_base;
}

void* Allocate(std::size_t size, const void* caller) {
  if (fail_next_allocation && CalledFromThisExecutable(caller)) {
    fail_next_allocation = false;
    throw std::bad_alloc();
  }
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size, __builtin_return_address(0));
}
void* operator new[](std::size_t size) {
  return Allocate(size, __builtin_return_address(0));
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace {

using forms::TForm;
using forms::TObject;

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
)";

const char* kSkinnedParts = R"(  object WebBrowser1: TWebBrowser
    Left = 8
    Top = 40
    Width = 260
    Height = 40
  end
  object Button3: TButton
    Left = 280
    Top = 40
    Width = 30
    Height = 25
    Caption = 'Skinned'
  end
  object sSkinManager1: TsSkinManager
    ThirdParty.ThirdButtons.Strings = (
      'TButton')
  end
)";

bool display_fails = false;

class TThrowForm : public TForm {
 public:
  explicit TThrowForm(TComponent* owner) : TForm(owner, "TThrowForm") {}
  forms::MethodTable PublishedMethods() override {
    return {{"ThrowClick", forms::TNotifyEvent([](TObject*) { throw 42; })},
            {"FailDisplayClick", forms::TNotifyEvent([](TObject*) {
               display_fails = true;
               throw std::runtime_error("not shown");
             })}};
  }
};

// Where GTK enters: a signal of instances of `type`, and which of its emissions.
struct Place {
  const char* name;
  GType (*type)();
  const char* signal;
  bool (*chosen)(const GValue* parameters);
};

const Place kPlaces[] = {
    {"frame-pointer", gtk_window_get_type, "motion-notify-event",
     [](const GValue*) { return true; }},
    {"button-draw", gtk_button_get_type, "draw",
     [](const GValue* parameters) {
       return g_strcmp0(gtk_button_get_label(GTK_BUTTON(g_value_get_object(&parameters[0]))),
                        "Skinned") == 0;
     }},
    {"document", webkit_web_view_get_type, "load-changed",
     [](const GValue* parameters) {
       return g_value_get_enum(&parameters[1]) == WEBKIT_LOAD_FINISHED;
     }},
};

// Arms the failure at the first chosen emission, once.
gboolean ArmAtPlace(GSignalInvocationHint*, guint, const GValue* parameters, gpointer place) {
  if (!static_cast<const Place*>(place)->chosen(parameters)) return TRUE;
  fail_next_allocation = true;
  return FALSE;
}

void FailAllocationAt(const std::string& name) {
  for (const Place& place : kPlaces) {
    if (name != place.name) continue;
    g_signal_add_emission_hook(g_signal_lookup(place.signal, place.type()), 0, ArmAtPlace,
                               const_cast<Place*>(&place), nullptr);
    return;
  }
  throw std::invalid_argument("no such place: " + name);
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  const bool skinned = argc == 3;
  ui::gtk::GtkBackend backend;
  forms::TApplication application(backend, os::ExecutablePath());
  backend.Open(application.Title());
  backend.on_exception = [&application](const std::exception& error) {
    if (std::exchange(display_fails, false)) {
      std::fputs("display failed\n", stderr);
      throw 7;
    }
    application.HandleException(error);
  };
  auto form = std::make_unique<TThrowForm>(&application);
  form->Create(
      forms::ParseDefinition(std::string(kDefinition) + (skinned ? kSkinnedParts : "") + "end\n"));
  if (skinned) {
    FailAllocationAt(argv[2]);
    for (const auto& component : form->Components())
      if (auto* manager = dynamic_cast<forms::TsSkinManager*>(component.get()))
        manager->LoadSkinFile(argv[1]);
      else if (auto* view = dynamic_cast<forms::TWebBrowser*>(component.get()))
        view->Navigate(u"about:blank");
  }
  form->Native().on_close = [&backend] { backend.Quit(); };
  form->Show();
  backend.Run();
  return 0;
}
