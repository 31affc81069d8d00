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

std::optional<std::string> TakeDocumentTitle(const std::shared_ptr<IDocument>& document,
                                             std::shared_ptr<IHtmlDocument>& html_document) {
  if (!document) return std::nullopt;
  auto html = std::dynamic_pointer_cast<IHtmlDocument>(document);
  if (!html) throw platform::EIntfCastError();
  html_document = std::move(html);
  return platform::AnsiFromUtf16(KeptTitle(html_document->Title()));
}

}  // namespace browser
