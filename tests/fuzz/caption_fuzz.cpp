// A page's title on its way to the window's caption: the input's bytes are the title's UTF-16
// units (lone surrogates and all), through the program's own path in a UTF-8 locale. Checked
// against the caption's rules: no control characters, one line, every directional opener closed
// inside an isolate around the whole caption, and what is shown kept in order.
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "browser/page_view.h"

namespace {

class TitledDocument : public browser::IHtmlDocument {
 public:
  explicit TitledDocument(std::u16string text) : text_(std::move(text)) {}
  std::u16string Title() const override { return text_; }

 private:
  std::u16string text_;
};

bool IsOpener(char16_t c) {
  return c == 0x202A || c == 0x202B || c == 0x202D || c == 0x202E || (c >= 0x2066 && c <= 0x2068);
}
bool IsIsolateOpener(char16_t c) {
  return c >= 0x2066 && c <= 0x2068;
}
bool IsFormatting(char16_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void Check(bool condition) {
  if (!condition) std::abort();
}

// The caption's rules, checked on its UTF-16 text for `title`.
void CheckCaption(const std::u16string& title, const std::u16string& caption) {
  bool formatting = false;
  for (char16_t c : title) formatting |= IsFormatting(c);
  std::u16string inner = caption;
  if (formatting) {
    Check(caption.size() >= 2 && caption.front() == 0x2068 && caption.back() == 0x2069);
    inner = caption.substr(1, caption.size() - 2);
  }
  // Each closer closes an opener still open: a PDF the innermost embedding of the innermost
  // isolate, a PDI the innermost isolate with what was opened inside it; nothing stays open.
  std::u16string open;
  for (char16_t c : inner) {
    Check(c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && c != 0x2028 && c != 0x2029);
    if (IsOpener(c)) {
      open += c;
    } else if (c == 0x202C) {
      Check(!open.empty() && !IsIsolateOpener(open.back()));
      open.pop_back();
    } else if (c == 0x2069) {
      while (!open.empty() && !IsIsolateOpener(open.back())) open.pop_back();
      Check(!open.empty());
      open.pop_back();
    }
  }
  Check(open.empty());
  // The title's other characters are all there, in order; separators as blanks.
  std::u16string shown, kept;
  for (char16_t c : title)
    if (c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && !IsFormatting(c))
      shown += (c == 0x2028 || c == 0x2029) ? u' ' : c;
  for (char16_t c : inner)
    if (!IsFormatting(c)) kept += c;
  Check(shown == kept);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_ALL, "C.UTF-8");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string title(size / 2, u'\0');
  std::memcpy(title.data(), data, title.size() * 2);
  const std::u16string kept = browser::KeptTitle(title);
  Check(kept.size() <= browser::kTitleLengthLimit && title.starts_with(kept));
  CheckCaption(kept, browser::CaptionText(kept));
  std::shared_ptr<browser::IHtmlDocument> kept_document;
  auto caption = browser::TakeDocumentTitle(std::make_shared<TitledDocument>(title), kept_document);
  Check(caption.has_value() && kept_document != nullptr);
  return 0;
}
