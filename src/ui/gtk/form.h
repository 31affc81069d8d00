// The GTK form: a top-level window whose client area holds the controls, and the link that lets a
// control live in it.
#pragma once

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <vector>

#include "ui/backend.h"
#include "ui/gtk/door.h"
#include "ui/gtk/glib_ptr.h"

namespace ui::gtk {

class GtkBackend;
class SkinFrame;

// A top-level window whose client area is an overlay: every control is an overlay child placed
// at the rectangle the component layer gives it, later children stacked above earlier ones.
class GtkForm : public NativeForm {
 public:
  explicit GtkForm(GtkBackend& backend);
  ~GtkForm() override;

  void SetCaption(const std::string& caption) override;
  Rect Bounds() const override;
  void SetBounds(const Rect& outer) override;
  Rect ClientRect() const override;
  void SetIcon(std::span<const std::uint8_t> icon_file) override;
  void SetFont(const FontSpec& font) override;
  void Show() override;
  void Hide() override;
  std::unique_ptr<NativeWebView> CreateWebView() override;
  std::unique_ptr<NativeCheckBox> CreateCheckBox() override;
  std::unique_ptr<NativeButton> CreateButton() override;
  void SetTabOrder(const std::vector<NativeControl*>& controls) override;
  void SetVerticalScrollBar(int range, int position) override;
  void SetSkin(SkinPtr skin) override;
  bool KeptAbove() const override { return keep_above_; }
  void TakeKeptAboveFromWindowManager(bool above) override { keep_above_ = above; }
  // The window manager keeps the window above the others.
  void SetKeepAbove(bool above);

  GtkWindow* Window() const { return GTK_WINDOW(window_.get()); }
  GtkBackend& backend() const { return backend_; }
  // What the form's widgets enter our code with.
  Entry& entry() { return entry_; }
  // Children call these.
  void AddChild(GtkWidget* widget, NativeControl* control);
  void RemoveChild(GtkWidget* widget);
  void PlaceChild(GtkWidget* widget, const Rect& bounds);

 private:
  static gboolean OnChildPosition(GtkOverlay*, GtkWidget* widget, GdkRectangle* allocation,
                                  gpointer self);
  static gboolean OnConfigure(GtkWidget*, GdkEventConfigure*, gpointer self);
  static void OnOverlayAllocated(GtkWidget* overlay, GdkRectangle* allocation, gpointer self);
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
  static void OnActiveChanged(GObject*, GParamSpec*, gpointer self);
  static gboolean OnPropertyNotify(GtkWidget*, GdkEventProperty* event, gpointer self);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean OnFocus(GtkWidget*, GtkDirectionType direction, gpointer self);
  static gboolean OnFirstDraw(GtkWidget* window, cairo_t*, gpointer self);
  // Tab: the focus goes to the next control of the tab order that can take it, round the end.
  void MoveFocus(bool backwards);
  // Frame thickness around the client area, as the window manager reports it.
  Rect FrameExtents() const;
  void ApplyOuterBounds();
  void UpdateScrollBar();
  int ScrollBarWidth() const;
  static gboolean OnScrollBarMoved(GtkRange*, GtkScrollType scroll, gdouble value, gpointer self);
  static gboolean RemoveHiddenScrollBar(gpointer self);

  GtkBackend& backend_;
  Entry entry_;
  GObjectPtr<GtkWidget> window_;
  GtkWidget* caption_layer_;  // over the whole window: the skin's caption buttons' stand-ins
  GtkWidget* overlay_;
  struct Child {
    NativeControl* control;
    Rect bounds;  // in the client area
  };
  std::map<GtkWidget*, Child> children_;
  std::vector<GtkWidget*> tab_order_;
  guint32 page_tab_time_ = 0;  // the last Tab the page was given
  // AutoScroll's bar: an overlay child at the right edge, outside the client area, only while
  // shown; hidden, it would still be on the accessibility bus, nameless and nowhere.
  GObjectPtr<GtkWidget> scroll_bar_;
  guint scroll_bar_removal_ = 0;
  bool adding_scroll_bar_ = false;  // an idle source, when the hidden bar is yet to leave
  int scroll_range_ = 0;
  int scroll_position_ = 0;  // the component layer's
  Rect outer_;               // the outer rectangle asked for
  int client_width_ = 0, client_height_ = 0;
  bool frame_known_ = false;
  bool keep_above_ = false;
  bool wm_above_ = false;                  // _NET_WM_STATE_ABOVE as last seen on the window
  std::unique_ptr<SkinFrame> skin_frame_;  // the skin's frame in place of the window manager's
};

// Lets a control live in a GtkForm: adds the widget on creation, removes it on destruction.
class ChildWidget {
 public:
  ChildWidget(GtkForm& form, GtkWidget* widget, NativeControl* control);
  GtkForm& form() const { return form_; }
  ~ChildWidget();
  ChildWidget(const ChildWidget&) = delete;
  ChildWidget& operator=(const ChildWidget&) = delete;
  GtkWidget* get() const { return widget_.get(); }
  void Place(const Rect& bounds) { form_.PlaceChild(widget_.get(), bounds); }
  bool CanFocus() const;
  void Focus() const;

 private:
  static gboolean OnFocusOut(GtkWidget* widget, GdkEventFocus*, gpointer);

  GtkForm& form_;
  Entry entry_;
  GObjectPtr<GtkWidget> widget_;
};

}  // namespace ui::gtk
