// Project1: one window showing index.html from beside the executable.
#include <clocale>

#include "app/program.h"
#include "ui/gtk/backend.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  ui::gtk::GtkBackend backend;
  return app::RunProgram(backend, std::vector<std::string>(argv + 1, argv + argc));
}
