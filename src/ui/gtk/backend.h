// The Linux backend: GTK 3 and WebKitGTK on X11.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <memory>

#include "ui/backend.h"
#include "ui/gtk/door.h"
#include "ui/gtk/glib_ptr.h"

namespace ui::gtk {

class GtkForm;
class SkinMenus;

class GtkBackend : public Backend {
 public:
  GtkBackend();
  ~GtkBackend() override;

  void Open(const std::string& application_title) override;
  int ScreenResolution() const override;
  int TextHeight(const FontSpec& font) const override;
  void SetApplicationIcon(std::span<const std::uint8_t> icon_file) override;
  std::unique_ptr<NativeForm> CreateForm() override;
  void SetSkin(const SkinnedWindows& windows) override;
  std::unique_ptr<NativePreviewLink> OfferSkinPreview(NativeForm& window,
                                                      const std::string& editor_title,
                                                      skin::PreviewQueue& queue) override;

  // What callbacks that may come after their object is gone enter our code with.
  Entry& entry() { return entry_; }

 protected:
  void RunImpl() override;
  void QuitImpl() override;
  void ReleasePointerImpl() override;
  void ShowMessageImpl(const BoxOwner& owner, const std::string& caption, const std::string& text,
                       MessageIcon icon) override;
  bool WaitModalImpl(os::WaitHandle handle) override;
  void PlaceImpl(NativeForm& form, const Placement& placement) override;

 private:
  void WatchTerminationSignals();
  static gboolean OnTerminationSignal(gpointer self);
  void EndFromSignal();

  Entry entry_{*this, this};
  std::vector<guint> signal_sources_;
  // The message boxes shown, innermost last.
  std::vector<GtkDialog*> open_boxes_;
  // The loops of the modal waits going on, innermost last.
  std::vector<GMainLoop*> modal_waits_;
  SkinnedWindows skinned_;
  std::unique_ptr<SkinMenus> skin_menus_;
};

// Converts text for GTK, which speaks UTF-8.
std::string ToGtk(const std::string& ansi);

}  // namespace ui::gtk
