#include "shell/program.h"

#include <cstdio>

#include "platform/forms/components.h"
#include "platform/forms/error_display.h"
#include "platform/resources.h"
#include "platform/system.h"
#include "shell/unit1.h"

namespace shell {

using platform::forms::TApplication;

int RunProgram(platform::Backend& backend, const std::vector<std::string>&) {
  int exit_code = 0;
  {
    TApplication application(backend, platform::ExecutablePath());
    try {
      backend.Open(application.Title());
    } catch (const std::exception& error) {
      // No display to show the report on.
      std::fputs(platform::forms::FallbackReportText(error).c_str(), stderr);
      return 1;
    }
    backend.SetApplicationIcon(platform::FindResource("MAINICON"));
    try {
      application.CreateForm(Form1);
    } catch (const std::exception& error) {
      backend.ShowMessage(nullptr, "Application Error", platform::forms::FallbackReportText(error),
                          platform::MessageIcon::kError);
      exit_code = 1;
    }
    if (exit_code == 0) application.Run();
  }
  // The window and its web view are gone: now the module state goes.
  FinalizeUnit1();
  return exit_code;
}

}  // namespace shell
