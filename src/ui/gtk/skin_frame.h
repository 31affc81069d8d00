// A window frame drawn from a skin section (FORM, DIALOG) in place of the window manager's: the
// window goes undecorated, its content moves in by the frame's thickness, and the frame draws the
// caption (icon, text, caption buttons) and the background and does moving, resizing and its
// buttons itself.
#pragma once

#include <gtk/gtk.h>

#include <array>
#include <string>
#include <string_view>

#include "skin/frame_controller.h"
#include "ui/gtk/door.h"
#include "ui/gtk/glib_ptr.h"
#include "ui/gtk/skin_paint.h"

namespace ui::gtk {

class SkinFrame {
 public:
  using CaptionButtons = skin::CaptionButtonSet;

  // `skin` must have `section` (HasFrame). `caption_layer`, when given, is an overlay over the
  // whole window (the content inside it): the caption buttons get stand-ins there, which draw
  // nothing and take no pointer input but put them on the accessibility bus, named, with a press.
  // Drawn at `backend`'s layout scale; its events enter through `backend`'s door.
  SkinFrame(Backend& backend, GtkWindow* window, GtkWidget* content, SkinPtr skin,
            std::string_view section, CaptionButtons buttons, GtkOverlay* caption_layer = nullptr);
  ~SkinFrame();
  SkinFrame(const SkinFrame&) = delete;
  SkinFrame& operator=(const SkinFrame&) = delete;

  static bool HasFrame(const SkinPtr& skin, std::string_view section);
  // The frame's thickness around the content.
  skin::Margins Insets() const;

 private:
  using Part = skin::FramePart;
  static constexpr const auto& kButtons = skin::kCaptionButtons;

  skin::Size AllocatedSize() const;  // what is painted
  skin::Size WindowSize() const;     // where the pointer is
  bool OwnWindow(GdkWindow* window) const;
  // Does what the frame answered to `event`; the drags start from its place.
  void Respond(const skin::FrameResponse& response, GdkEvent* event);
  void Perform(skin::FrameAction action);
  void UpdateCursor(Part edge);
  void Reshape(skin::Size size);
  void Paint(cairo_t* cr);
  void PaintCaption(cairo_t* cr, const skin::FramePaint& paint, cairo_surface_t* icon);
  cairo_surface_t* CaptionIcon();

  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
  static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer self);
  static gboolean OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
  static gboolean OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer self);
  static gboolean OnGrabBroken(GtkWidget*, GdkEventGrabBroken* event, gpointer self);
  static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self);
  static void OnSizeAllocate(GtkWidget*, GdkRectangle* allocation, gpointer self);
  static void OnLookChanged(GObject*, GParamSpec*, gpointer self);
  void AddStandIns(GtkOverlay* layer);
  void NameStandIns();
  static gboolean OnStandInPosition(GtkOverlay*, GtkWidget* widget, GdkRectangle* allocation,
                                    gpointer self);
  static void OnStandInClicked(GtkButton* button, gpointer self);
  static gboolean DrawNothing(GtkWidget*, cairo_t*, gpointer);

  Entry entry_;
  GObjectPtr<GtkWidget> window_;
  GObjectPtr<GtkWidget> content_;
  SkinPainter painter_;
  skin::FrameController controller_;
  std::string cursor_;
  CairoSurfacePtr icon_;  // at the window's scale factor
  GObjectPtr<GtkWidget> caption_layer_;
  std::array<GtkWidget*, 3> stand_ins_{};  // in the order of kButtons
};

}  // namespace ui::gtk
