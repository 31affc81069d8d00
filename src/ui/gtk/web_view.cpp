#include "ui/gtk/web_view.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "os/exceptions.h"
#include "os/file.h"
#include "os/startup_trace.h"
#include "os/system.h"
#include "ui/gtk/backend.h"

namespace ui::gtk {
namespace {

// Where the WebKit view keeps the GtkWebView it belongs to.
constexpr const char* kWebViewKey = "project1-web-view";

// A document the view shows that is not an HTML document (XML, SVG, ...).
class OtherDocument : public IDocument {};

class HtmlDocument : public IHtmlDocument {
 public:
  explicit HtmlDocument(std::u16string title) : title_(std::move(title)) {}
  std::u16string Title() const override { return title_; }

 private:
  std::u16string title_;
};

// The view completed a document whose title could not be read.
class UnreadableHtmlDocument : public IHtmlDocument {
 public:
  explicit UnreadableHtmlDocument(std::string error) : error_(std::move(error)) {}
  std::u16string Title() const override { throw os::EWebViewError(error_); }

 private:
  std::string error_;
};

// A title from the web process: whatever is not UTF-8 becomes U+FFFD and the rest is kept.
std::u16string TitleFromUtf8(const char* utf8) {
  GCharPtr valid(g_utf8_make_valid(utf8, -1));
  return os::Utf16FromUtf8(valid.get()).value_or(std::u16string());
}

// Trailing blanks, line breaks and full stops are cut from an error's description.
std::string Description(const GError* error) {
  std::string text = os::AnsiFromUtf8(error->message);
  while (!text.empty() &&
         (text.back() == ' ' || text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
    text.pop_back();
  return text;
}

constexpr const char* kScriptWorld = "Project1";

// The kind of document and its title. The title comes back as UTF-8, which cannot carry an
// unpaired surrogate (the conversion would stop there): those become U+FFFD. Only what the program
// keeps of a long title crosses from the web process, one unit more so that a cut surrogate pair
// is seen whole.
std::string ReadDocumentScript() {
  return "(() => { const title = String(document.title).slice(0, " +
         std::to_string(kTitleLengthLimit + 1) +
         ");"
         " return [document instanceof HTMLDocument,"
         " title.replace(/[\\uD800-\\uDBFF][\\uDC00-\\uDFFF]|[\\uD800-\\uDFFF]/g,"
         " (c) => c.length == 2 ? c : '\\uFFFD')]; })()";
}

constexpr const char* kLeavingTabHandler = "leavingTab";

// WebKit tells assistive technology that a part of the page lost the focus only when another part
// takes it: Tab past the page's last part (Shift+Tab before its first) clears the focus without a
// word, and a screen reader keeps the part focused beside the control that has the focus now. The
// word must go out while the page still has the focus, so such a Tab is taken here, unless the
// page took it itself: a part of our own that assistive technology does not see takes the focus
// (the part left says so), goes again, and the program moves on along the form's tab order.
// Only where WebKit surely leaves the page: the focus not in a frame, nothing after the focused
// part (before it, backwards) that might take the focus, open shadow trees included, no custom
// element whose closed tree might hold such a part, and no tabIndex above 0 that would reorder the
// way back. Anywhere else WebKit keeps its own Tab. (Shift+Tab comes with the key "Unidentified":
// the key code tells Tab.)
std::string LeavingTabScript() {
  return std::string(
             "(() => {"
             " const inOrder = () => { const all = [];"
             "  const walk = (parent) => { for (const e of parent.children) {"
             "   all.push(e); if (e.shadowRoot) walk(e.shadowRoot); walk(e); } };"
             "  walk(document); return all; };"
             " const mightTakeFocus = (e) => (e.tabIndex >= 0 || e.localName.includes('-')"
             "  || ['audio', 'video', 'object', 'embed'].includes(e.localName))"
             "  && !e.disabled && e.getClientRects().length > 0;"
             " const leavesPage = (backwards) => {"
             "  let active = document.activeElement;"
             "  while (active?.shadowRoot?.activeElement) active = active.shadowRoot.activeElement;"
             "  if (!active || active.tabIndex > 0 || active.localName === 'iframe') return false;"
             "  const all = inOrder(), at = all.indexOf(active);"
             "  if (at < 0) return false;"
             "  const beyond = backwards ? all.slice(0, at) : all.slice(at + 1);"
             "  if (backwards && all.some(e => e.tabIndex > 0)) return false;"
             "  return !beyond.some(mightTakeFocus); };"
             " window.addEventListener('keydown', (event) => {"
             "  if (event.keyCode !== 9 || event.defaultPrevented || event.ctrlKey || event.altKey"
             "      || event.metaKey || !leavesPage(event.shiftKey)) return;"
             "  event.preventDefault();"
             "  const unseen = document.createElement('span');"
             "  unseen.tabIndex = -1; unseen.setAttribute('aria-hidden', 'true');"
             "  document.documentElement.append(unseen);"
             "  unseen.focus({preventScroll: true}); unseen.remove();"
             "  window.webkit.messageHandlers.") +
         kLeavingTabHandler + ".postMessage(event.shiftKey); }); })()";
}

WebKitWebContext* SharedContext() {
  // One context for the process; nothing of what pages store outlives the run.
  static GObjectPtr<WebKitWebContext> context = [] {
    GObjectPtr<WebKitWebContext> made(webkit_web_context_new_ephemeral());
    webkit_web_context_set_cache_model(made.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    return made;
  }();
  return context.get();
}

GtkWidget* NewView() {
  GtkWidget* view = webkit_web_view_new_with_context(SharedContext());
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  // Compositing with GL (llvmpipe on machines without a GPU) costs ~55 MiB for a static page.
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_enable_page_cache(settings, FALSE);
  webkit_settings_set_enable_webgl(settings, FALSE);
  return view;
}

}  // namespace

// Workaround: WebKit aborts the whole process when it cannot open the sockets and pipes of its web
// and network processes; it needs about twenty descriptors to start, and more to load pages.
constexpr std::size_t kWebEngineDescriptors = 64;

GtkWebView::GtkWebView(GtkForm& form)
    : child_(form,
             os::FreeFileDescriptors() >= kWebEngineDescriptors
                 ? NewView()
                 : throw os::EInOutError(os::file_error::kTooManyOpenFiles),
             this),
      entry_{form.backend(), this},
      pending_reads_(g_cancellable_new()) {
  os::TraceStartup("web view made");
  GtkWidget* view = child_.get();
  g_object_set_data(G_OBJECT(view), kWebViewKey, this);
  Connect<&OnLoadChanged>(view, "load-changed", entry_);
  // A handler that fails leaves the request to WebKit, as one that declines it does.
  Connect<&OnScriptDialog>(view, "script-dialog", entry_);
  Connect<&OnPermissionRequest>(view, "permission-request", entry_);
  Connect<&OnFileChooser>(view, "run-file-chooser", entry_);
  Connect<&OnPrint>(view, "print", entry_);
  Connect<&OnAuthenticate>(view, "authenticate", entry_);
  Connect<&OnDecidePolicy>(view, "decide-policy", entry_);
  Connect<&OnCreate, nullptr>(view, "create", entry_);
  Connect<&OnKeyPress>(view, "key-press-event", entry_);
  Connect<&OnButtonPress>(view, "button-press-event", entry_);
  Connect<&OnFocusIn>(view, "focus-in-event", entry_);

  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(View());
  static const std::string leaving_tab = LeavingTabScript();
  WebKitUserScript* script = webkit_user_script_new_for_world(
      leaving_tab.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kScriptWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  Connect<&OnLeavingTab>(
      content, (std::string("script-message-received::") + kLeavingTabHandler).c_str(), entry_);
  webkit_user_content_manager_register_script_message_handler_in_world(content, kLeavingTabHandler,
                                                                       kScriptWorld);
}

// The page hands the focus on as WebKit does past its last part: the window's focus chain.
void GtkWebView::OnLeavingTab(WebKitUserContentManager*, WebKitJavascriptResult* message,
                              gpointer self) {
  const bool backwards = jsc_value_to_boolean(webkit_javascript_result_get_js_value(message));
  GtkWidget* view = static_cast<GtkWebView*>(self)->child_.get();
  if (!gtk_widget_has_focus(view)) return;
  gtk_widget_child_focus(gtk_widget_get_toplevel(view),
                         backwards ? GTK_DIR_TAB_BACKWARD : GTK_DIR_TAB_FORWARD);
}

// A page holding the focus with no part of it focused shows no focus to assistive technology:
// WebKit calls the document focused only while one of its elements is. The page itself takes it
// then, as the system's browser control's document does; Tab goes on from there to its first part.
void GtkWebView::FocusDocument() {
  static const char* const script =
      "(() => { const active = document.activeElement, body = document.body;"
      " if (!body || (active && active !== body)) return;"
      " if (!body.hasAttribute('tabindex')) body.tabIndex = -1;"
      " body.focus({preventScroll: true, focusVisible: false}); })()";
  webkit_web_view_evaluate_javascript(View(), script, -1, kScriptWorld, nullptr, nullptr, nullptr,
                                      nullptr);
}

gboolean GtkWebView::OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer self) {
  auto* web_view = static_cast<GtkWebView*>(self);
  if (!web_view->focus_from_tab_) web_view->FocusDocument();
  return FALSE;
}

// The keys the system's browser control answers itself: Alt+Left and Alt+Right go back and
// forward in the view's history, F5 loads the page again. They come before the page's own.
gboolean GtkWebView::OnKeyPress(GtkWidget* view, GdkEventKey* event, gpointer self) {
  if (!event->is_modifier) static_cast<GtkWebView*>(self)->unused_gesture_ = true;
  const GdkModifierType modifiers =
      static_cast<GdkModifierType>(event->state & gtk_accelerator_get_default_mod_mask());
  auto* web_view = WEBKIT_WEB_VIEW(view);
  if (modifiers == GDK_MOD1_MASK && event->keyval == GDK_KEY_Left) {
    webkit_web_view_go_back(web_view);
    return TRUE;
  }
  if (modifiers == GDK_MOD1_MASK && event->keyval == GDK_KEY_Right) {
    webkit_web_view_go_forward(web_view);
    return TRUE;
  }
  if (modifiers == 0 && event->keyval == GDK_KEY_F5) {
    webkit_web_view_reload(web_view);
    return TRUE;
  }
  return FALSE;
}

gboolean GtkWebView::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
  // A double click's extra event is no press of its own.
  if (event->type == GDK_BUTTON_PRESS) static_cast<GtkWebView*>(self)->unused_gesture_ = true;
  return FALSE;
}

// The view goes only at shutdown. Its web process is ended now rather than asked to finish: a page
// stuck in a script would not answer, and the process would outlive the program for seconds.
GtkWebView::~GtkWebView() {
  webkit_web_view_terminate_web_process(View());
  g_cancellable_cancel(pending_reads_.get());
  g_object_set_data(G_OBJECT(child_.get()), kWebViewKey, nullptr);
  g_signal_handlers_disconnect_by_data(child_.get(), &entry_);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(View()), &entry_);
}

// WebKit reads a file URI's path as UTF-8 text, so a folder whose name is other bytes (a GBK name
// from a Windows archive, a stray byte) cannot be reached by its own URI. Such a folder is opened
// here and reached through the descriptor's name under /proc, which is plain ASCII; the page's
// relative links resolve through it as through the folder itself.
std::string GtkWebView::ReachablePath(const std::string& path) {
  if (g_utf8_validate(path.c_str(), -1, nullptr)) return path;
  GCharPtr folder(g_path_get_dirname(path.c_str())), name(g_path_get_basename(path.c_str()));
  GCharPtr shown(g_filename_display_name(path.c_str()));
  if (!g_utf8_validate(name.get(), -1, nullptr))
    throw os::EWebViewError(
        os::AnsiFromUtf8(std::string("The page's name is not UTF-8 text: ") + shown.get()));
  os::Descriptor opened(open(folder.get(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (opened.get() < 0)
    throw os::EWebViewError(os::AnsiFromUtf8(std::string("The page's folder cannot be opened (") +
                                             g_strerror(errno) + "): " + shown.get()));
  page_folder_ = std::move(opened);
  return "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(page_folder_.get()) + "/" +
         name.get();
}

void GtkWebView::Navigate(const std::u16string& url) {
  GError* error = nullptr;
  // A plain path is the file system's bytes in the locale's code page: back to those bytes, and
  // the view gets their file URI.
  std::string path = os::AnsiFromUtf16(url);
  if (!g_uri_peek_scheme(path.c_str())) {
    GCharPtr absolute(g_canonicalize_filename(path.c_str(), nullptr));
    GCharPtr file_uri(g_filename_to_uri(ReachablePath(absolute.get()).c_str(), nullptr, &error));
    if (!file_uri) throw os::EWebViewError(Description(GErrorPtr(error).get()));
    webkit_web_view_load_uri(View(), file_uri.get());
    os::TraceStartup("page requested");
    return;
  }
  GCharPtr utf8(g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(url.data()), url.size(), nullptr,
                                nullptr, &error));
  if (!utf8) throw os::EWebViewError(Description(GErrorPtr(error).get()));
  webkit_web_view_load_uri(View(), utf8.get());
  os::TraceStartup("page requested");
}

void GtkWebView::FocusFromTab(bool backwards) {
  focus_from_tab_ = true;
  gtk_widget_grab_focus(child_.get());
  focus_from_tab_ = false;
  // The page's own tab order: tabIndex above 0 first, in that order, then 0 in document order.
  std::string script =
      "(() => { const parts = [...document.querySelectorAll('a[href], area[href], button, input, "
      "select, textarea, iframe, [tabindex], [contenteditable]')].filter(e => e.tabIndex >= 0 && "
      "!e.disabled && e.getClientRects().length); parts.sort((a, b) => (a.tabIndex || 1e9) - "
      "(b.tabIndex || 1e9)); const part = parts[" +
      std::string(backwards ? "parts.length - 1" : "0") +
      "]; if (part) part.focus(); else document.activeElement?.blur(); })()";
  webkit_web_view_evaluate_javascript(View(), script.c_str(), -1, kScriptWorld, nullptr, nullptr,
                                      nullptr, nullptr);
}

// A page asks for a new window: a link with a target of its own, or window.open. The view has
// no second window; what the user asked for by a click opens in the user's default browser, one
// window a click (WebKit calls every window.open of a click handler a user's), what a script asks
// for on its own is dropped.
gboolean GtkWebView::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                    WebKitPolicyDecisionType type, gpointer self) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return FALSE;
  static_cast<GtkWebView*>(self)->OpenInDefaultBrowser(
      webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision)));
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

GtkWidget* GtkWebView::OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
  static_cast<GtkWebView*>(self)->OpenInDefaultBrowser(action);
  return nullptr;
}

void GtkWebView::OpenInDefaultBrowser(WebKitNavigationAction* action) {
  if (!webkit_navigation_action_is_user_gesture(action) || !unused_gesture_) return;
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (!uri || !*uri || g_str_equal(uri, "about:blank")) return;
  unused_gesture_ = false;
  GtkWidget* toplevel = gtk_widget_get_toplevel(child_.get());
  GObjectPtr<GdkAppLaunchContext> context(
      gdk_display_get_app_launch_context(gtk_widget_get_display(toplevel)));
  gdk_app_launch_context_set_timestamp(context.get(), gtk_get_current_event_time());
  // Nothing to report when there is no browser: the click just does nothing, as before.
  g_app_info_launch_default_for_uri(uri, G_APP_LAUNCH_CONTEXT(context.get()), nullptr);
}

void GtkWebView::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  if (event == WEBKIT_LOAD_COMMITTED) os::TraceStartup("page committed");
  if (event != WEBKIT_LOAD_FINISHED) return;
  os::TraceStartup("page loaded");
  auto* web_view = static_cast<GtkWebView*>(self);
  if (gtk_widget_has_focus(GTK_WIDGET(view))) web_view->FocusDocument();
  static const std::string script = ReadDocumentScript();
  webkit_web_view_evaluate_javascript(view, script.c_str(), -1, kScriptWorld, nullptr,
                                      web_view->pending_reads_.get(), Entered<&OnDocumentRead>,
                                      &web_view->child_.form().backend().entry());
}

// The document is complete once we know what it is and its title: then the event goes out.
// The read may end after the view has gone: it finds the view from the WebKit view it was read
// from.
void GtkWebView::OnDocumentRead(GObject* view, GAsyncResult* result, gpointer) {
  GError* raw_error = nullptr;
  GObjectPtr<JSCValue> value(
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &raw_error));
  GErrorPtr error(raw_error);
  if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED))
    return;  // the view is gone
  os::TraceStartup("document read");
  auto* web_view = static_cast<GtkWebView*>(g_object_get_data(view, kWebViewKey));
  if (!web_view) return;
  if (!value || !jsc_value_is_array(value.get())) {
    web_view->document_ = std::make_shared<UnreadableHtmlDocument>(
        error ? Description(error.get()) : std::string("The document cannot be read"));
  } else {
    GObjectPtr<JSCValue> is_html(jsc_value_object_get_property_at_index(value.get(), 0));
    GObjectPtr<JSCValue> title(jsc_value_object_get_property_at_index(value.get(), 1));
    if (jsc_value_to_boolean(is_html.get())) {
      GCharPtr text(jsc_value_to_string(title.get()));
      web_view->document_ = std::make_shared<HtmlDocument>(TitleFromUtf8(text.get()));
    } else {
      web_view->document_ = std::make_shared<OtherDocument>();
    }
  }
  if (web_view->on_document_complete) web_view->on_document_complete();
}

gboolean GtkWebView::OnScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer self) {
  return static_cast<GtkWebView*>(self)->silent_;
}

gboolean GtkWebView::OnPermissionRequest(WebKitWebView*, WebKitPermissionRequest* request,
                                         gpointer self) {
  if (!static_cast<GtkWebView*>(self)->silent_) return FALSE;
  webkit_permission_request_deny(request);
  return TRUE;
}

gboolean GtkWebView::OnFileChooser(WebKitWebView*, WebKitFileChooserRequest* request,
                                   gpointer self) {
  if (!static_cast<GtkWebView*>(self)->silent_) return FALSE;
  webkit_file_chooser_request_cancel(request);
  return TRUE;
}

gboolean GtkWebView::OnPrint(WebKitWebView*, WebKitPrintOperation*, gpointer self) {
  return static_cast<GtkWebView*>(self)->silent_;
}

gboolean GtkWebView::OnAuthenticate(WebKitWebView*, WebKitAuthenticationRequest* request,
                                    gpointer self) {
  if (!static_cast<GtkWebView*>(self)->silent_) return FALSE;
  webkit_authentication_request_cancel(request);
  return TRUE;
}

}  // namespace ui::gtk
