// Loading the start page and following the title of what the web view shows.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "browser/document.h"

namespace browser {

// "index.html" beside the executable, as the web view takes it.
std::u16string StartPageUrl(std::string_view executable_path);

// The first kTitleLengthLimit UTF-16 units of a title, never half a surrogate pair.
std::u16string KeptTitle(std::u16string title);

// A title as a window caption shows it: on one line (line and paragraph separators become
// blanks), without C0 and C1 control characters (a window name goes to task lists and terminals,
// where ESC or BEL would act), and, when it holds directional formatting characters, isolated
// (FSI ... PDI, unmatched closers dropped, every opener closed) so that they reorder nothing
// outside it, as browsers do for tab titles.
std::u16string CaptionText(std::u16string_view title);

// Keeps the shown document in `html_document` and gives its title (KeptTitle, CaptionText) in the
// locale's code page.
// Throws EIntfCastError ("Interface not supported") for a document that is not HTML, leaving
// `html_document` as it was; gives nothing when the view shows no document.
std::optional<std::string> TakeDocumentTitle(const std::shared_ptr<IDocument>& document,
                                             std::shared_ptr<IHtmlDocument>& html_document);

}  // namespace browser
