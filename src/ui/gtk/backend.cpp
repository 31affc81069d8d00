#include "ui/gtk/backend.h"

#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "os/exceptions.h"
#include "os/file.h"
#include "os/system.h"
#include "skin/preview_exchange.h"
#include "ui/gtk/form.h"
#include "ui/gtk/glib_ptr.h"
#include "ui/gtk/icon_list.h"
#include "ui/gtk/skin_frame.h"
#include "ui/gtk/skin_menus.h"
#include "ui/gtk/skin_preview.h"

namespace ui::gtk {
namespace {

// The text a message box copies with Ctrl+C, laid out as the system's boxes do.
std::string CopyText(const std::string& caption, const std::string& text) {
  const std::string rule = "---------------------------\n";
  return rule + caption + "\n" + rule + text + "\n" + rule + "OK   \n" + rule;
}

gboolean OnMessageKey(GtkWidget* dialog, GdkEventKey* event, gpointer) {
  if ((event->state & GDK_CONTROL_MASK) &&
      (event->keyval == GDK_KEY_c || event->keyval == GDK_KEY_C)) {
    auto* text = static_cast<const char*>(g_object_get_data(G_OBJECT(dialog), "copy-text"));
    gtk_clipboard_set_text(gtk_widget_get_clipboard(dialog, GDK_SELECTION_CLIPBOARD), text, -1);
    return TRUE;
  }
  return FALSE;
}

// A modal wait's loop, and whether what it waits for came.
struct ModalWait {
  GMainLoop* loop;
  bool* ready;
  static gboolean OnReady(gint, GIOCondition, gpointer self) {
    auto* wait = static_cast<ModalWait*>(self);
    *wait->ready = true;
    g_main_loop_quit(wait->loop);
    return G_SOURCE_REMOVE;
  }
};

}  // namespace

std::string ToGtk(const std::string& ansi) {
  return os::Utf8FromAnsi(ansi);
}

GtkBackend::GtkBackend() = default;

GtkBackend::~GtkBackend() {
  for (const guint source : signal_sources_) g_source_remove(source);
}

// Workaround: GTK aborts the process when it cannot open its modules and pictures; with this many
// descriptors free it can at least show the report of what went wrong.
constexpr std::size_t kToolkitDescriptors = 8;

void GtkBackend::Open(const std::string& application_title) {
  if (os::FreeFileDescriptors() < kToolkitDescriptors)
    throw os::EInOutError(os::file_error::kTooManyOpenFiles);
  // X11 also under a Wayland session: placement and stacking are the window manager's there.
  gdk_set_allowed_backends("x11");
  std::string title = ToGtk(application_title);
  g_set_prgname(title.c_str());
  g_set_application_name(title.c_str());
  gdk_set_program_class(title.c_str());
  // The page is drawn without acceleration anyway: skipping WebKit's DMA-BUF renderer set-up saves
  // ~35 ms and 5 MiB at start-up. Set before any thread starts; a user's own value wins.
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = g_getenv("DISPLAY");
    throw os::Exception(std::string("Cannot open display ") + (display ? display : "(none)"));
  }
  WatchTerminationSignals();
}

// SIGTERM (a logout, `kill`), SIGINT (Ctrl+C in a terminal) and SIGHUP (the terminal gone) end the
// program as closing its window does. They are taken in the event loop, so a handler that is
// running (a merge writing its block) finishes first, and no write is cut short by them.
void GtkBackend::WatchTerminationSignals() {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP})
    signal_sources_.push_back(AddSignalWatch<&OnTerminationSignal>(signal, entry_));
}

gboolean GtkBackend::OnTerminationSignal(gpointer self) {
  static_cast<GtkBackend*>(self)->EndFromSignal();
  return G_SOURCE_CONTINUE;
}

void GtkBackend::EndFromSignal() {
  Quit();
  // An open message box runs a loop of its own: it is answered so that loop ends too.
  for (GtkDialog* box : open_boxes_) gtk_dialog_response(box, GTK_RESPONSE_CLOSE);
  // So does a modal wait: it is given up.
  for (GMainLoop* loop : modal_waits_) g_main_loop_quit(loop);
}

// The resolution text is drawn at: Xft.dpi times GDK_DPI_SCALE. Under a window scale (GDK_SCALE=2)
// GDK already multiplies every pixel; an Xft.dpi that counts those device pixels (192 at scale 2,
// as the X resources give it to other programs) is divided by it, so that the layout is not
// scaled a second time.
int GtkBackend::ScreenResolution() const {
  gtk_settings_get_default();  // the settings give the screen its resolution
  GdkScreen* screen = gdk_screen_get_default();
  double dpi = screen ? gdk_screen_get_resolution(screen) : -1;
  if (dpi <= 0) return 96;
  int window_scale = gdk_window_get_scale_factor(gdk_screen_get_root_window(screen));
  if (window_scale > 1 && dpi >= 96.0 * window_scale) dpi /= window_scale;
  return static_cast<int>(std::lround(dpi));
}

// As GDI gives a font's cell height: its ascent and descent, each rounded to whole pixels, of the
// font the controls' style asks for (the name, else the desktop's sans-serif) at `font.pixels`
// pixels. The font's own metrics, not the hinted ones, which round each part up and would make
// the text a pixel higher than the same font measures on Windows.
int GtkBackend::TextHeight(const FontSpec& font) const {
  GdkScreen* screen = gdk_screen_get_default();
  if (!screen) return 0;
  GObjectPtr<PangoContext> context(gdk_pango_context_get_for_screen(screen));
  os::OwningPtr<cairo_font_options_t, cairo_font_options_destroy> options(
      cairo_font_options_create());
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context.get(), options.get());
  os::OwningPtr<PangoFontDescription, pango_font_description_free> description(
      pango_font_description_new());
  pango_font_description_set_family(description.get(), (ToGtk(font.name) + ",sans-serif").c_str());
  pango_font_description_set_absolute_size(description.get(), font.pixels * PANGO_SCALE);
  pango_font_description_set_weight(description.get(),
                                    font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  os::OwningPtr<PangoFontMetrics, pango_font_metrics_unref> metrics(
      pango_context_get_metrics(context.get(), description.get(), nullptr));
  if (!metrics) return 0;
  return PANGO_PIXELS(pango_font_metrics_get_ascent(metrics.get())) +
         PANGO_PIXELS(pango_font_metrics_get_descent(metrics.get()));
}

void GtkBackend::SetApplicationIcon(std::span<const std::uint8_t> icon_file) {
  gtk_window_set_default_icon_list(IconList(icon_file).get());
}

std::unique_ptr<NativeForm> GtkBackend::CreateForm() {
  return std::make_unique<GtkForm>(*this);
}

void GtkBackend::RunImpl() {
  gtk_main();
}

void GtkBackend::QuitImpl() {
  if (gtk_main_level() > 0) gtk_main_quit();
}

void GtkBackend::ReleasePointerImpl() {
  if (GdkDisplay* display = gdk_display_get_default())
    gdk_seat_ungrab(gdk_display_get_default_seat(display));
}

void GtkBackend::ShowMessageImpl(const BoxOwner& owner, const std::string& caption,
                                 const std::string& text, MessageIcon icon) {
  // No window of the application's own: its box is transient for the main form, when there is one.
  GtkWindow* parent =
      owner.application && owner.form ? static_cast<GtkForm*>(owner.form)->Window() : nullptr;
  // The owner may not be shown yet (an error while it is being made): realized, it can own.
  if (parent) gtk_widget_realize(GTK_WIDGET(parent));
  GtkMessageType type = icon == MessageIcon::kError         ? GTK_MESSAGE_ERROR
                        : icon == MessageIcon::kInformation ? GTK_MESSAGE_INFO
                                                            : GTK_MESSAGE_OTHER;
  GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, type, GTK_BUTTONS_OK, "%s",
                                             ToGtk(text).c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), ToGtk(caption).c_str());
  // GTK's message boxes draw no icon of their own any more: the stop sign or the "i" is given.
  if (icon != MessageIcon::kNone) {
    GtkWidget* image = gtk_image_new_from_icon_name(
        icon == MessageIcon::kError ? "dialog-error" : "dialog-information", GTK_ICON_SIZE_DIALOG);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog), image);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gtk_widget_show(image);
  }
  g_object_set_data_full(G_OBJECT(dialog), "copy-text",
                         g_strdup(ToGtk(CopyText(caption, text)).c_str()), g_free);
  Connect<&OnMessageKey>(dialog, "key-press-event", entry_);
  std::unique_ptr<SkinFrame> skin_frame;
  if (!owner.application && skinned_.unowned_dialogs &&
      SkinFrame::HasFrame(skinned_.skin, skin::section::kDialog))
    skin_frame = std::make_unique<SkinFrame>(
        *this, GTK_WINDOW(dialog), gtk_bin_get_child(GTK_BIN(dialog)), skinned_.skin,
        skin::section::kDialog, SkinFrame::CaptionButtons::kCloseOnly);
  // Events keep being delivered while the box is open: gtk_dialog_run runs a loop of its own.
  open_boxes_.push_back(GTK_DIALOG(dialog));
  if (!Quitting()) gtk_dialog_run(GTK_DIALOG(dialog));
  open_boxes_.pop_back();
  skin_frame.reset();
  gtk_widget_destroy(dialog);
}

bool GtkBackend::WaitModalImpl(os::WaitHandle handle) {
  // A grab held by a widget that is never shown: the windows' clicks and keys go to it, and are
  // dropped, as under a modal box; drawing and everything else go on in the loop below.
  GtkWidget* grab = gtk_invisible_new();
  gtk_grab_add(grab);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  bool ready = false;
  ModalWait wait{loop, &ready};
  Entry entry{*this, &wait};
  const guint source = AddDescriptorWatch<&ModalWait::OnReady>(
      handle, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), entry);
  modal_waits_.push_back(loop);
  g_main_loop_run(loop);
  modal_waits_.pop_back();
  if (!ready) g_source_remove(source);
  g_main_loop_unref(loop);
  gtk_grab_remove(grab);
  gtk_widget_destroy(grab);
  return ready;
}

void GtkBackend::PlaceImpl(NativeForm& placed, const Placement& placement) {
  auto& form = static_cast<GtkForm&>(placed);
  if (placement.keep_above) form.SetKeepAbove(*placement.keep_above);
  if (placement.bounds) form.SetBounds(*placement.bounds);
  if (placement.activate) gtk_window_present_with_time(form.Window(), gtk_get_current_event_time());
}

void GtkBackend::SetSkin(const SkinnedWindows& windows) {
  skinned_ = windows;
  SkinPtr menu_skin = windows.popup_menus ? windows.skin : nullptr;
  if (!skin_menus_ && menu_skin) skin_menus_ = std::make_unique<SkinMenus>(*this);
  if (skin_menus_) skin_menus_->SetSkin(std::move(menu_skin));
}

std::unique_ptr<NativePreviewLink> GtkBackend::OfferSkinPreview(NativeForm& window,
                                                                const std::string& editor_title,
                                                                skin::PreviewQueue& queue) {
  auto link = std::make_unique<SkinPreviewLink>(
      *this, static_cast<GtkForm&>(window).Window(), ToGtk(editor_title),
      [&queue](const std::string& message) { queue.Receive(message); });
  if (!link->Offered()) return nullptr;
  return link;
}

}  // namespace ui::gtk
