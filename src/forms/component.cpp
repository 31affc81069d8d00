/*
 * Holds the ownership and error reporting that every component shares. Owned components sit in a
 * vector and are destroyed from its back. Property errors become EReadError messages naming the
 * component and the property.
 */
#include "forms/component.h"

#include "os/exceptions.h"

namespace forms {

TComponent::TComponent(TComponent* owner, std::string class_name)
    : owner_(owner), class_name_(std::move(class_name)) {}

TComponent::~TComponent() {
  DestroyComponents();
}

// Popping from the back destroys the components in reverse order of adoption.
void TComponent::DestroyComponents() {
  while (!components_.empty()) components_.pop_back();
}

TComponent& TComponent::Adopt(std::unique_ptr<TComponent> component) {
  components_.push_back(std::move(component));
  return *components_.back();
}

void TComponent::ReadProperty(const Property& property, ReadContext&) {
  UnknownProperty(property);
}

void TComponent::UnknownProperty(const Property& property) const {
  // For a component Button1 and a property Foo, the message reads "Error reading Button1.Foo:
  // Property Foo does not exist".
  throw os::EReadError("Error reading " + name_ + "." + property.name + ": Property " +
                       property.name + " does not exist");
}

void TComponent::InvalidValue(const Property& property) const {
  throw os::EReadError("Error reading " + name_ + "." + property.name + ": Invalid property value");
}

}  // namespace forms
