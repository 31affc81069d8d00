/*
 * Keeps the registry that maps a class name in a window definition to the factory that makes it.
 * RegisterStandardComponents fills it with four classes. FindComponentClass hands back a copy of
 * the factory, or an empty function that the caller must test before calling it.
 */
#include "forms/component_classes.h"

#include <map>

#include "forms/button.h"
#include "forms/check_box.h"
#include "forms/form.h"
#include "forms/skin_manager_component.h"
#include "forms/web_browser.h"

namespace forms {

namespace {

std::map<std::string, ComponentFactory>& ComponentClasses() {
  // A function-local static is built on first use, so registering works whatever the order of
  // static initialisation.
  static std::map<std::string, ComponentFactory> classes;
  return classes;
}

}  // namespace

void RegisterComponentClass(const std::string& class_name, ComponentFactory factory) {
  // Registering a name again replaces its factory.
  ComponentClasses()[class_name] = std::move(factory);
}

void RegisterStandardComponents() {
  RegisterComponentClass("TWebBrowser",
                         [](TForm& owner) { return std::make_unique<TWebBrowser>(owner); });
  RegisterComponentClass("TCheckBox",
                         [](TForm& owner) { return std::make_unique<TCheckBox>(owner); });
  RegisterComponentClass("TButton", [](TForm& owner) { return std::make_unique<TButton>(owner); });
  RegisterComponentClass("TsSkinManager",
                         [](TForm& owner) { return std::make_unique<TsSkinManager>(&owner); });
}

ComponentFactory FindComponentClass(const std::string& class_name) {
  auto found = ComponentClasses().find(class_name);
  return found == ComponentClasses().end() ? ComponentFactory() : found->second;
}

}  // namespace forms
