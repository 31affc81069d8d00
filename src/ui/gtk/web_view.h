// The web view of the GTK backend: WebKitGTK, in the form's client area.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <utility>

#include "os/descriptor.h"
#include "ui/gtk/form.h"

namespace ui::gtk {

// The web view: WebKitGTK. Title and kind of document are read in a script world of our own,
// which the page's scripts cannot reach, once the main document has finished loading.
class GtkWebView : public NativeWebView {
 public:
  explicit GtkWebView(GtkForm& form);
  ~GtkWebView() override;

  void SetBounds(const Rect& bounds) override { child_.Place(bounds); }
  void SetFocus() override { child_.Focus(); }
  bool CanFocus() const override { return child_.CanFocus(); }
  void Navigate(const std::u16string& url) override;
  void SetSilent(bool silent) override { silent_ = silent; }
  std::shared_ptr<IDocument> Document() override { return document_; }
  // The focus goes to the page's first part (its last, backwards).
  void FocusFromTab(bool backwards) override;

 private:
  WebKitWebView* View() const { return WEBKIT_WEB_VIEW(child_.get()); }
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void OnDocumentRead(GObject* view, GAsyncResult* result, gpointer self);
  static gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer self);
  static gboolean OnPermissionRequest(WebKitWebView*, WebKitPermissionRequest* request,
                                      gpointer self);
  static gboolean OnFileChooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer self);
  static gboolean OnPrint(WebKitWebView*, WebKitPrintOperation*, gpointer self);
  static gboolean OnAuthenticate(WebKitWebView*, WebKitAuthenticationRequest* request,
                                 gpointer self);
  static gboolean OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer self);
  static GtkWidget* OnCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
  static gboolean OnKeyPress(GtkWidget* view, GdkEventKey* event, gpointer self);
  static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer self);
  static void OnLeavingTab(WebKitUserContentManager*, WebKitJavascriptResult* message,
                           gpointer self);
  void FocusDocument();
  std::string ReachablePath(const std::string& path);
  void OpenInDefaultBrowser(WebKitNavigationAction* action);

  ChildWidget child_;
  Entry entry_;
  GObjectPtr<GCancellable> pending_reads_;
  std::shared_ptr<IDocument> document_;
  // The folder of a page whose path WebKit cannot take (see ReachablePath), open while shown.
  os::Descriptor page_folder_;
  bool silent_ = false;
  bool focus_from_tab_ = false;  // the page's first or last part takes it
  // A press of a key or button on the view since the default browser last opened a window: one
  // gesture hands it one window, however many the page asks for.
  bool unused_gesture_ = false;
};

}  // namespace ui::gtk
