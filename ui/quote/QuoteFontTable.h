#pragma once
// The quote window's named fonts ("Q2L1HDG", "Q2L1SYMBOL", ...) as editable fonts shared by
// every editor of the process, so an edit left pending by one dialog is the one the next
// dialog sees. A font with no edit pending follows the text of the configuration its editor
// hands (the window's own).
// User-interface thread only.
#include <memory>
#include <string>

#include "ui/controls/NBFont.h"

namespace nbconfig {
class QVConfig;
}  // namespace nbconfig

namespace nbui::quote {

// The font of that name; null when neither the table nor the configuration knows it (a null
// configuration knows none).
std::shared_ptr<nbui::controls::NBFont> FindQuoteFont(nbconfig::QVConfig* config, const std::string& name);
// The font of that name, made with fallbackSpec when the configuration has no text for it.
std::shared_ptr<nbui::controls::NBFont> QuoteFont(nbconfig::QVConfig* config, const std::string& name,
                                                  const std::string& fallbackSpec);
// Drops every font (a new configuration comes in, or a test ends).
void ResetQuoteFonts();

// The "Q2Fonts" text rebuilt: the tag and version copied, then every entry that
// keepUnchanged answers false for is written again from its font's committed spec. Empty
// entries are skipped (the rest kept); an entry whose font is in no table is copied as is.
std::string RebuildQuoteFontsText(nbconfig::QVConfig* config, const std::string& text,
                                  bool (*keepUnchanged)(const std::string& entry));
// Drops the font of that name (the next look-up makes it from the configuration again).
void ForgetQuoteFont(const std::string& name);

}  // namespace nbui::quote
