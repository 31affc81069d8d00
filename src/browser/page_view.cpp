#include "browser/page_view.h"

#include "os/exceptions.h"
#include "os/system.h"

namespace browser {

std::u16string StartPageUrl(std::string_view executable_path) {
  return platform::Utf16FromAnsi(platform::FolderPart(executable_path) + "index.html");
}

std::u16string KeptTitle(std::u16string title) {
  if (title.size() <= kTitleLengthLimit) return title;
  size_t length = kTitleLengthLimit;
  if ((title[length - 1] & 0xFC00) == 0xD800) --length;  // the lead half of a pair
  title.resize(length);
  return title;
}

std::u16string CaptionText(std::u16string_view title) {
  constexpr char16_t kFirstStrongIsolate = u'\u2068', kPopDirectionalIsolate = u'\u2069';
  const auto is_control = [](char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); };
  const auto is_directional = [](char16_t c) {
    return (c >= u'\u202A' && c <= u'\u202E') || (c >= u'\u2066' && c <= u'\u2069');
  };
  std::u16string caption;
  caption.reserve(title.size() + 2);
  bool directional = false;
  int open_isolates = 0;
  for (char16_t c : title) {
    if (is_control(c)) continue;
    if (is_directional(c)) {
      directional = true;
      // A PDI without its initiator would close the isolate around the whole title.
      if (c == kPopDirectionalIsolate && open_isolates == 0) continue;
      if (c == kPopDirectionalIsolate) --open_isolates;
      if (c >= u'\u2066' && c <= kFirstStrongIsolate) ++open_isolates;
    }
    caption += c;
  }
  if (!directional) return caption;
  return kFirstStrongIsolate + caption + kPopDirectionalIsolate;
}

std::optional<std::string> TakeDocumentTitle(const std::shared_ptr<IDocument>& document,
                                             std::shared_ptr<IHtmlDocument>& html_document) {
  if (!document) return std::nullopt;
  auto html = std::dynamic_pointer_cast<IHtmlDocument>(document);
  if (!html) throw platform::EIntfCastError();
  html_document = std::move(html);
  return platform::AnsiFromUtf16(CaptionText(KeptTitle(html_document->Title())));
}

}  // namespace browser
