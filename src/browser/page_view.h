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

// Keeps the shown document in `html_document` and gives its title (KeptTitle) in the locale's
// code page.
// Throws EIntfCastError ("Interface not supported") for a document that is not HTML, leaving
// `html_document` as it was; gives nothing when the view shows no document.
std::optional<std::string> TakeDocumentTitle(const std::shared_ptr<IDocument>& document,
                                             std::shared_ptr<IHtmlDocument>& html_document);

}  // namespace browser
