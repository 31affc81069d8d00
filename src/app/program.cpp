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

namespace shell {

using platform::forms::TApplication;

namespace {

constexpr const char* kSkinEditorTitle = "AlphaSkins Editor";

// The skin layer's switches that act before the main window is made.
// The version box is the application's, as every box but the last-chance report.
void StartSkinLayer(TApplication& application, const skin::StartupSwitches& switches) {
  platform::forms::TsSkinManager::SetStartupSwitches(switches);
  if (switches.show_version_box)
    application.ShowMessageBox(application.Title(), skin::VersionBoxText(),
                               platform::MessageIcon::kInformation);
}

// With /acpreview, a running skin editor gets the main window to show the skins it edits.
void OfferSkinPreview(const skin::StartupSwitches& switches, skin::PreviewQueue& queue) {
  if (switches.preview && Form1) Form1->OfferSkinPreview(kSkinEditorTitle, queue);
}

}  // namespace

int RunProgram(platform::Backend& backend, const std::vector<std::string>& arguments) {
  platform::TraceStartup("main");
  platform::RaiseOpenFilesLimit();
  const skin::StartupSwitches switches = skin::ParseStartupSwitches(arguments);
  int exit_code = 0;
  // The skins the editor names, loaded one at a time; it outlives the window it was offered with.
  skin::PreviewQueue preview([](const std::string& packed_skin_path) {
    if (Form1) Form1->sSkinManager1->LoadSkinFile(platform::AnsiFromUtf8(packed_skin_path));
  });
  {
    TApplication application(backend, platform::ExecutablePath());
    try {
      backend.Open(application.Title());
      platform::TraceStartup("toolkit open");
    } catch (const std::exception& error) {
      // No display to show the report on.
      std::fputs(platform::forms::FallbackReportText(error).c_str(), stderr);
      return 1;
    }
    backend.SetApplicationIcon(platform::ResourceBytes("MAINICON"));
    StartSkinLayer(application, switches);
    platform::TraceStartup("icon set");
    try {
      application.CreateForm(Form1);
      platform::TraceStartup("form created");
    } catch (const std::exception& error) {
      application.ShowMessageBox("Application Error", platform::forms::FallbackReportText(error),
                                 platform::MessageIcon::kError, false);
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

}  // namespace shell
