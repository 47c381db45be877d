/*
 * Turns the saved state of a window, and of the frame that hosts it, into one line of text and
 * back, in two nested levels. FromText splits the line at '_' and hands piece i to SetField, while
 * ToText asks GetField for the same indexes, so the two switches must agree. Piece 0 is itself a
 * window text, split at '`' into the identity and "version:text" entries. Each level escapes its
 * own separator when written and undoes one layer of escapes when read, so the outer level has to
 * be split first.
 */
#include "config/WindowState.h"

#include "config/ConfigText.h"
#include "config/DelimitedReader.h"
#include "config/QVConfigLayout.h"

namespace nbconfig {

namespace {
const cfgtext::EscapeSet kGrave{U'`'};
const cfgtext::EscapeSet kUnderscore{U'_'};

// Cuts toward zero instead of rounding: 1.00001 and 1.00009 both give 10000 and match, while
// 0.99999 gives 9999 and differs from 1.
bool SameAt10000(double a, double b) {
  return static_cast<int64_t>(a * 10000) == static_cast<int64_t>(b * 10000);
}
std::string LengthText(double v) { return cfgtext::FormatFixed(v, 0, 3) + "r"; }
double ReadLength(std::string_view t) { return RoundPoints(cfgtext::ParseDoubleText(t)); }
// Only the first character counts: empty text or a leading '0' is false, anything else is true.
bool ReadFlag(std::string_view t) { return !t.empty() && t[0] != '0'; }
const char* FlagText(bool b) { return b ? "1" : "0"; }

// Splits at every unescaped separator (an empty piece at the very end is dropped) and
// undoes each piece's escapes.
std::vector<std::string> Pieces(std::string_view text, char32_t separator) {
  std::vector<std::string> pieces;
  DelimitedReader reader(text, separator);
  std::string piece;
  while (reader.NextField(piece)) pieces.push_back(std::move(piece));
  return pieces;
}

std::string Join(const std::vector<std::string>& fields, char separator, const cfgtext::EscapeSet& set) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += separator;
    cfgtext::WriteEscaped(out, fields[i], set);
  }
  return out;
}
}  // namespace

WindowState WindowState::FromSettings(std::string_view identity, std::string_view text) {
  WindowState s;
  s.identity = identity;
  s.settings[20] = text;
  return s;
}

// The index is a position in version order, not a version: with entries 3 and 20, index 2 gives
// "20:...". The size check keeps the iterator from running past the end.
std::optional<std::string> WindowState::GetField(int index) const {
  if (index == 0) return identity;
  if (index < 1 || static_cast<size_t>(index) > settings.size()) return std::nullopt;
  auto it = settings.begin();
  std::advance(it, index - 1);
  return std::to_string(it->first) + ":" + it->second;
}

std::string WindowState::ToString() const {
  std::vector<std::string> fields;
  for (int i = 0;; ++i) {
    auto f = GetField(i);
    if (!f) break;
    fields.push_back(std::move(*f));
  }
  return Join(fields, '`', kGrave);
}

WindowState WindowState::FromString(std::string_view text) {
  WindowState s;
  auto pieces = Pieces(text, U'`');
  // Empty text yields no pieces at all, so pieces[0] would not exist.
  if (pieces.empty()) return s;
  s.identity = pieces[0];
  for (size_t i = 1; i < pieces.size(); ++i) {
    const std::string& p = pieces[i];
    // Only the first colon separates, since the settings text may hold more: "20:V1:a" gives
    // version 20 and "V1:a". Without a colon the whole piece is read as the version and its text
    // stays empty. A repeated version keeps the later text.
    const size_t colon = p.find(':');
    const auto version = static_cast<int32_t>(cfgtext::ParseSignedText(std::string_view(p).substr(0, colon)));
    s.settings[version] = colon == std::string::npos ? std::string() : p.substr(colon + 1);
  }
  return s;
}

std::vector<int32_t> WindowState::CollectDollarIds() const {
  std::vector<int32_t> ids;
  // The map is ordered by version, so rbegin is the newest entry; one above 20 gives an empty
  // result even when a version 20 is stored too.
  if (settings.empty() || settings.rbegin()->first != 20) return ids;
  std::string_view text = settings.rbegin()->second;
  if (text.substr(0, 3) != "V1:") return ids;
  DelimitedReader reader(text.substr(3), U',');
  std::string item;
  while (reader.NextField(item)) {
    const size_t colon = item.find(':');
    if (colon == std::string::npos || colon == 0 || item[0] != '$') continue;
    std::string_view value = std::string_view(item).substr(colon + 1);
    // An item counts only in the form "$name:value#"; the '#' is still part of the value handed to
    // WindowIdFromText.
    if (value.empty() || value.back() != '#') continue;
    ids.push_back(static_cast<int32_t>(WindowIdFromText(value)));
  }
  return ids;
}

bool DetachedWindowState::operator==(const DetachedWindowState& o) const {
  return SameAt10000(left, o.left) && SameAt10000(top, o.top) && SameAt10000(right, o.right) &&
         SameAt10000(bottom, o.bottom) && SameAt10000(minimisedX, o.minimisedX) &&
         SameAt10000(minimisedY, o.minimisedY) && minimised == o.minimised && maximised == o.maximised &&
         allPages == o.allPages && alwaysOnTop == o.alwaysOnTop && captionShown == o.captionShown &&
         window == o.window;
}

std::optional<std::string> DetachedWindowState::GetField(int index) const {
  switch (index) {
    case 0: return window.ToString();
    case 1: return LengthText(left);
    case 2: return LengthText(top);
    case 3: return LengthText(right);
    case 4: return LengthText(bottom);
    case 5: return FlagText(minimised);
    case 6: return cfgtext::FormatFixed(minimisedX, 0, 4);
    case 7: return cfgtext::FormatFixed(minimisedY, 0, 4);
    case 8: return FlagText(allPages);
    case 9: return FlagText(alwaysOnTop);
    case 10: return FlagText(captionShown);
    case 11: return FlagText(maximised);
    default: return std::nullopt;
  }
}

void DetachedWindowState::SetField(int index, std::string_view text) {
  switch (index) {
    case 0: window = WindowState::FromString(text); break;
    case 1: left = ReadLength(text); break;
    case 2: top = ReadLength(text); break;
    case 3: right = ReadLength(text); break;
    case 4: bottom = ReadLength(text); break;
    case 5: minimised = ReadFlag(text); break;
    case 6: minimisedX = cfgtext::ParseDoubleText(text); break;
    case 7: minimisedY = cfgtext::ParseDoubleText(text); break;
    case 8: allPages = ReadFlag(text); break;
    case 9: alwaysOnTop = ReadFlag(text); break;
    case 10: captionShown = ReadFlag(text); break;
    case 11: maximised = ReadFlag(text); break;
    default: break;
  }
}

std::string DetachedWindowState::ToText() const {
  std::vector<std::string> fields;
  // Dereferencing is valid because GetField has a case for each index from 0 to 11; a new field
  // needs both switches and both bounds of 12 changed.
  for (int i = 0; i < 12; ++i) fields.push_back(*GetField(i));
  return Join(fields, '_', kUnderscore);
}

DetachedWindowState DetachedWindowState::FromText(std::string_view text) {
  DetachedWindowState s;
  auto pieces = Pieces(text, U'_');
  // A shorter text leaves the remaining fields at their defaults: with ten pieces captionShown
  // stays true. Pieces after the twelfth are ignored.
  for (size_t i = 0; i < pieces.size() && i < 12; ++i) s.SetField(static_cast<int>(i), pieces[i]);
  return s;
}

}  // namespace nbconfig
