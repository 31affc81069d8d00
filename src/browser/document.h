// What the browser control shows: a document, which may be an HTML document with a title.
#pragma once

#include <cstddef>
#include <string>

namespace browser {

// What the web view shows. A document that is an HTML document also offers IHtmlDocument.
class IDocument {
 public:
  virtual ~IDocument() = default;
};

// The program keeps at most this many UTF-16 units of a title: a caption bar shows a few hundred
// characters even on the widest screen, so this keeps every title a screen can show whole while a
// page cannot make the program hold megabytes per caption.
inline constexpr std::size_t kTitleLengthLimit = 4096;

class IHtmlDocument : public virtual IDocument {
 public:
  // Throws EWebViewError when the title cannot be read. A backend may give only the title's first
  // kTitleLengthLimit + 1 units; whatever it gives is kept whole up to kTitleLengthLimit.
  virtual std::u16string Title() const = 0;
};

}  // namespace browser
