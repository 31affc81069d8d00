// The classes a window definition may name, each with the factory that makes it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "forms/component.h"

namespace forms {

// Makes a component of a class named in a definition, owned by `owner`.
using ComponentFactory = std::function<std::unique_ptr<TComponent>(TForm& owner)>;
void RegisterComponentClass(const std::string& class_name, ComponentFactory factory);
// TWebBrowser, TCheckBox, TButton, TsSkinManager.
void RegisterStandardComponents();
// The factory registered for a class name, or an empty one.
ComponentFactory FindComponentClass(const std::string& class_name);

}  // namespace forms
