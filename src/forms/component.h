// The component layer: the application object, forms and the controls the program's window is
// made of, built on a Backend. Names and behaviour follow the form library the program was
// written against, as far as the program relies on them. This is their common base: ownership,
// names and the stored properties of a window definition.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "forms/definition.h"
#include "ui/backend.h"

namespace forms {

class TComponent;
class TForm;
using TObject = TComponent;

using TNotifyEvent = std::function<void(TObject* sender)>;
using TWebBrowserDocumentComplete =
    std::function<void(TObject* sender, ui::IDocument* pDisp, std::u16string& url)>;
using PublishedMethod = std::variant<TNotifyEvent, TWebBrowserDocumentComplete>;
using MethodTable = std::map<std::string, PublishedMethod>;

// State while a window definition is read into a form. Sizes are read as stored; the form scales
// them once the whole definition is in.
struct ReadContext {
  TForm& form;
};

class TComponent {
 public:
  TComponent(TComponent* owner, std::string class_name);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& ClassName() const { return class_name_; }
  TComponent* Owner() const { return owner_; }
  bool Loading() const { return loading_; }

  // Takes ownership; owned components are destroyed with their owner, last made first.
  TComponent& Adopt(std::unique_ptr<TComponent> component);
  const std::vector<std::unique_ptr<TComponent>>& Components() const { return components_; }
  // Destroys the owned components, last made first.
  void DestroyComponents();

  // Assigns one stored property; throws EReadError for one this class does not have.
  virtual void ReadProperty(const Property& property, ReadContext& context);
  // Called once the whole definition has been read.
  virtual void Loaded() { loading_ = false; }
  // The form's layout scale changed after loading (a screen of another resolution): what the
  // component sized by it takes the new one.
  virtual void LayoutScaleChanged() {}
  void BeginLoading() { loading_ = true; }

 protected:
  [[noreturn]] void UnknownProperty(const Property& property) const;
  [[noreturn]] void InvalidValue(const Property& property) const;
  // The form's published handler that an event property names, of the event's type.
  template <class Event>
  Event BindHandler(TForm& form, const Property& property) const;

 private:
  TComponent* owner_;
  std::string class_name_;
  std::string name_;
  bool loading_ = false;
  std::vector<std::unique_ptr<TComponent>> components_;
};

}  // namespace forms
