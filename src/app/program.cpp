#include "app/program.h"

#include <cstdio>

#include "app/unit1.h"
#include "forms/application.h"
#include "forms/component_classes.h"
#include "forms/error_display.h"
#include "forms/skin_manager_component.h"
#include "os/resources.h"
#include "os/startup_trace.h"
#include "os/system.h"
#include "skin/preview_exchange.h"
#include "skin/startup_switches.h"

namespace app {

using forms::TApplication;

namespace {

constexpr const char* kSkinEditorTitle = "AlphaSkins Editor";

// The skin layer's switches that act before the main window is made.
// The version box is the application's, as every box but the last-chance report.
void StartSkinLayer(TApplication& application, const skin::StartupSwitches& switches) {
  forms::TsSkinManager::SetStartupSwitches(switches);
  if (switches.show_version_box)
    application.ShowMessageBox(application.Title(), skin::VersionBoxText(),
                               ui::MessageIcon::kInformation);
}

// With /acpreview, a running skin editor gets the main window to show the skins it edits.
void OfferSkinPreview(const skin::StartupSwitches& switches, skin::PreviewQueue& queue) {
  if (switches.preview && Form1) Form1->OfferSkinPreview(kSkinEditorTitle, queue);
}

}  // namespace

int RunProgram(ui::Backend& backend, const std::vector<std::string>& arguments) {
  os::TraceStartup("main");
  os::RaiseOpenFilesLimit();
  const skin::StartupSwitches switches = skin::ParseStartupSwitches(arguments);
  int exit_code = 0;
  // The skins the editor names, loaded one at a time; it outlives the window it was offered with.
  skin::PreviewQueue preview([](const std::string& packed_skin_path) {
    if (Form1) Form1->sSkinManager1->LoadSkinFile(os::AnsiFromUtf8(packed_skin_path));
  });
  {
    TApplication application(backend, os::ExecutablePath());
    try {
      backend.Open(application.Title());
      os::TraceStartup("toolkit open");
    } catch (const std::exception& error) {
      // No display to show the report on.
      std::fputs(forms::FallbackReportText(error).c_str(), stderr);
      return 1;
    }
    backend.SetApplicationIcon(os::ResourceBytes("MAINICON"));
    StartSkinLayer(application, switches);
    os::TraceStartup("icon set");
    try {
      application.CreateForm(Form1);
      os::TraceStartup("form created");
    } catch (const std::exception& error) {
      application.ShowMessageBox("Application Error", forms::FallbackReportText(error),
                                 ui::MessageIcon::kError, false);
      exit_code = 1;
    }
    if (exit_code == 0) {
      OfferSkinPreview(switches, preview);
      application.Run();
    }
  }
  // The window and its web view are gone: now the module state goes.
  FinalizeUnit1();
  return exit_code;
}

}  // namespace app
