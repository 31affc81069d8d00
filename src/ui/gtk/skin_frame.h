// A window frame drawn from a skin section (FORM, DIALOG) in place of the window manager's: the
// window goes undecorated, its content moves in by the frame's thickness, and the frame draws the
// caption (icon, text, caption buttons) and the background and does moving, resizing and its
// buttons itself.
#pragma once

#include <gtk/gtk.h>

#include <array>
#include <string>
#include <string_view>

#include "ui/gtk/glib_ptr.h"
#include "ui/gtk/skin_paint.h"

namespace platform::gtk {

class SkinFrame {
 public:
  using CaptionButtons = skin::CaptionButtonSet;

  // `skin` must have `section` (HasFrame). `caption_layer`, when given, is an overlay over the
  // whole window (the content inside it): the caption buttons get stand-ins there, which draw
  // nothing and take no pointer input but put them on the accessibility bus, named, with a press.
  SkinFrame(GtkWindow* window, GtkWidget* content, SkinPtr skin, std::string_view section,
            CaptionButtons buttons, GtkOverlay* caption_layer = nullptr);
  ~SkinFrame();
  SkinFrame(const SkinFrame&) = delete;
  SkinFrame& operator=(const SkinFrame&) = delete;

  static bool HasFrame(const SkinPtr& skin, std::string_view section);
  // The frame's thickness around the content.
  skin::Margins Insets() const;

 private:
  using Part = skin::FramePart;
  static constexpr const auto& kButtons = skin::kCaptionButtons;
  const skin::FrameMetrics& Metrics() const { return layout_.Metrics(); }

  Part HitTest(int x, int y) const;
  skin::Rect ButtonRect(Part button) const;
  bool OwnWindow(GdkWindow* window) const;
  void SetHot(Part part);
  void UpdateCursor(Part part);
  void Act(Part button);
  void Paint(cairo_t* cr);
  void PaintCaption(cairo_t* cr, skin::State state, int text_right);
  GdkPixbuf* CaptionIcon();

  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
  static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer self);
  static gboolean OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
  static gboolean OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer self);
  static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self);
  static void OnSizeAllocate(GtkWidget*, GdkRectangle* allocation, gpointer self);
  static void OnLookChanged(GObject*, GParamSpec*, gpointer self);
  void AddStandIns(GtkOverlay* layer);
  void NameStandIns();
  static gboolean OnStandInPosition(GtkOverlay*, GtkWidget* widget, GdkRectangle* allocation,
                                    gpointer self);
  static void OnStandInClicked(GtkButton* button, gpointer self);

  GObjectPtr<GtkWidget> window_;
  GObjectPtr<GtkWidget> content_;
  SkinPainter painter_;
  const skin::Element& frame_;
  skin::FrameLayout layout_;
  Part hot_ = Part::kNone;
  Part pressed_ = Part::kNone;
  bool maximized_ = false;
  std::string cursor_;
  GObjectPtr<GdkPixbuf> icon_;
  GObjectPtr<GtkWidget> caption_layer_;
  std::array<GtkWidget*, 3> stand_ins_{};  // in the order of kButtons
};

}  // namespace platform::gtk
