#include "browser/page_view.h"

#include "os/exceptions.h"
#include "os/system.h"

namespace browser {

std::u16string StartPageUrl(std::string_view executable_path) {
  return os::Utf16FromAnsi(os::FolderPart(executable_path) + "index.html");
}

std::u16string KeptTitle(std::u16string title) {
  if (title.size() <= kTitleLengthLimit) return title;
  size_t length = kTitleLengthLimit;
  if ((title[length - 1] & 0xFC00) == 0xD800) --length;  // the lead half of a pair
  title.resize(length);
  return title;
}

std::u16string CaptionText(std::u16string_view title) {
  constexpr char16_t kFirstStrongIsolate = u'\u2068', kPopDirectionalIsolate = u'\u2069',
                     kPopDirectionalFormatting = u'\u202C';
  const auto is_control = [](char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); };
  const auto is_line_break = [](char16_t c) { return c == u'\u2028' || c == u'\u2029'; };
  const auto is_embedding = [](char16_t c) {  // LRE, RLE, LRO, RLO
    return (c >= u'\u202A' && c <= u'\u202B') || (c >= u'\u202D' && c <= u'\u202E');
  };
  const auto is_isolate = [](char16_t c) { return c >= u'\u2066' && c <= kFirstStrongIsolate; };
  std::u16string caption;
  caption.reserve(title.size() + 2);
  bool directional = false;
  // The closer each opener still open needs, innermost last.
  std::u16string closers;
  for (char16_t c : title) {
    if (is_control(c)) continue;
    // A caption is one line: a separator would start a new paragraph or be drawn as a sign.
    if (is_line_break(c)) c = u' ';
    if (is_embedding(c) || is_isolate(c)) {
      directional = true;
      closers += is_isolate(c) ? kPopDirectionalIsolate : kPopDirectionalFormatting;
    } else if (c == kPopDirectionalFormatting) {
      directional = true;
      // A PDF closes only an embedding opened inside the innermost isolate.
      if (closers.empty() || closers.back() != kPopDirectionalFormatting) continue;
      closers.pop_back();
    } else if (c == kPopDirectionalIsolate) {
      directional = true;
      // A PDI without its initiator would close the isolate around the whole title; with one, it
      // closes the embeddings opened since as well.
      const size_t isolate = closers.rfind(kPopDirectionalIsolate);
      if (isolate == std::u16string::npos) continue;
      closers.erase(isolate);
    }
    caption += c;
  }
  if (!directional) return caption;
  caption.append(closers.rbegin(), closers.rend());
  return kFirstStrongIsolate + caption + kPopDirectionalIsolate;
}

std::optional<std::string> TakeDocumentTitle(const std::shared_ptr<IDocument>& document,
                                             std::shared_ptr<IHtmlDocument>& html_document) {
  if (!document) return std::nullopt;
  auto html = std::dynamic_pointer_cast<IHtmlDocument>(document);
  if (!html) throw os::EIntfCastError();
  html_document = std::move(html);
  return os::AnsiFromUtf16(CaptionText(KeptTitle(html_document->Title())));
}

}  // namespace browser
