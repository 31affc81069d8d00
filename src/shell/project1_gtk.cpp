// Project1: one window showing index.html from beside the executable.
#include <clocale>

#include "platform/gtk/gtk_backend.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  platform::gtk::GtkBackend backend;
  return shell::RunProgram(backend, std::vector<std::string>(argv + 1, argv + argc));
}
