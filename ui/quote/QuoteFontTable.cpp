/*
 * Hands out one shared font per name from a process-wide table. A look-up makes the font from the
 * configuration's text, or refreshes it when that text changed and no edit is pending; the text
 * rebuild goes through the same look-up. A font dropped from the table lives on with its holders,
 * but the next look-up makes a different object.
 */
#include "ui/quote/QuoteFontTable.h"

#include <map>

#include "config/QVConfig.h"
#include "config/QuoteWindowSettings.h"

using nbconfig::QVConfig;

using nbui::controls::FormatFontSpec;
using nbui::controls::NBFont;
using nbui::controls::ParseFontSpec;

namespace nbui::quote {

namespace {

// Each font with the configuration text it last took: it takes the text again only when
// the text changed since (a skin, the server), never merely because its own commit differs.
struct Entry {
  std::shared_ptr<NBFont> font;
  std::string takenText;
};

std::map<std::string, Entry>& Table() {
  static std::map<std::string, Entry> table;
  return table;
}

// The configuration's text for the named font; null when it has none.
const std::string* ConfiguredSpec(QVConfig* c, const std::string& name) {
  if (!c) return nullptr;
  const auto& fonts = c->QuoteSettings().fonts;
  auto it = fonts.find(name);
  return it == fonts.end() ? nullptr : &it->second;
}

}  // namespace

std::shared_ptr<NBFont> FindQuoteFont(QVConfig* config, const std::string& name) {
  const std::string* configured = ConfiguredSpec(config, name);
  auto& table = Table();
  auto it = table.find(name);
  if (it == table.end()) {
    if (!configured) return nullptr;
    it = table.emplace(name, Entry{std::make_shared<NBFont>(name, *configured), *configured}).first;
  }
  Entry& e = it->second;
  // A pending edit leaves takenText as it was, so a changed text is only put off: the first
  // look-up after the edit is settled still sees the difference.
  if (configured && !e.font->pending && e.takenText != *configured) {
    e.font->SetSpec(*configured);
    e.font->CommitPending(true);
    e.takenText = *configured;
  }
  return e.font;
}

std::shared_ptr<NBFont> QuoteFont(QVConfig* config, const std::string& name, const std::string& fallbackSpec) {
  if (auto font = FindQuoteFont(config, name)) return font;
  // The look-up found no entry, so this inserts one. The fallback is not recorded as taken, which
  // lets a configured text that turns up later replace it.
  return Table().emplace(name, Entry{std::make_shared<NBFont>(name, fallbackSpec), {}}).first->second.font;
}

void ResetQuoteFonts() { Table().clear(); }

std::string RebuildQuoteFontsText(QVConfig* config, const std::string& text,
                                  bool (*keepUnchanged)(const std::string& entry)) {
  std::string out;
  size_t start = 0;
  for (int part = 0; start < text.size(); ++part) {
    size_t colon = text.find(':', start);
    if (colon == std::string::npos) colon = text.size();
    const std::string entry = text.substr(start, colon - start);
    start = colon + 1;
    if (part < 2) {
      out += entry + ':';
      continue;
    }
    // In "T:1:A,x::B,y" the parts T and 1 are copied, the gap is dropped, and A and B are looked
    // up, which can create or refresh their fonts. The result ends in a colon even if the input
    // did not.
    if (entry.empty()) continue;
    const std::string name = entry.substr(0, entry.find(','));
    std::shared_ptr<NBFont> font = keepUnchanged(entry) ? nullptr : FindQuoteFont(config, name);
    out += (font ? name + "," + FormatFontSpec(ParseFontSpec(font->GetSpec())) : entry) + ':';
  }
  return out;
}

void ForgetQuoteFont(const std::string& name) { Table().erase(name); }

}  // namespace nbui::quote
