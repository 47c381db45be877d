// The quote window's settings texts, skins, keypad tier-size keys and the symbol history.
#include <stdexcept>

#include "config/ConfigText.h"
#include "config/QVConfig.h"
#include "config/QVConfigHeld.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigSettings.h"
#include "platform/core/Clock.h"

namespace nbconfig {

namespace {

// Reads up to each delimiter; fails only when nothing is left.
struct Cursor {
  // Only a view: the string behind it must outlive the cursor and the pieces it hands out.
  std::string_view text;
  size_t pos = 0;
  bool Next(char delimiter, std::string_view& out) {
    // After the last piece pos is one past the end, hence >=. "1,,2" yields an empty middle piece,
    // but "1,2," yields just "1" and "2": an empty piece after a final delimiter is not reported.
    if (pos >= text.size()) return false;
    size_t end = text.find(delimiter, pos);
    if (end == std::string_view::npos) end = text.size();
    out = text.substr(pos, end - pos);
    pos = end + 1;
    return true;
  }
  // The check is needed because pos may lie beyond the end, where substr would throw.
  std::string_view Rest() const { return pos < text.size() ? text.substr(pos) : std::string_view(); }
};

int32_t Number(std::string_view t) { return static_cast<int32_t>(cfgtext::ParseSignedText(t)); }
// Only a capital Y in first place counts; an empty field is a no.
bool YesFlag(std::string_view t) { return !t.empty() && t[0] == 'Y'; }

// "TAG:version:" of a settings text; the cursor is left at the fields.
int32_t ReadHeader(Cursor& c) {
  // The tag is read only to step over it, as Require has already checked it. A missing version
  // gives 0, which no caller accepts. "Q2L2COLS:2:1,37" returns 2 and leaves the cursor at "1,37".
  std::string_view tag, version;
  c.Next(':', tag);
  if (!c.Next(':', version)) return 0;
  return Number(version);
}

// Checks the beginning only; a text shorter than the tag fails as well. The exception is not
// caught in ApplyQuoteSettingsText, so the sections after the failing one and the defaults at its
// end are not reached.
void Require(const std::string& text, const char* tag, const char* error) {
  if (text.compare(0, std::char_traits<char>::length(tag), tag) != 0) throw std::runtime_error(error);
}

// The field numbers after a list's header, trailing non-digits dropped.
std::vector<int32_t> ListNumbers(const std::string& text, size_t headerLength) {
  // Cutting back to the last digit removes the flags at the end: "11,12,N,N,N" becomes "11,12".
  // The header length is that of tag, version and both colons, 11 for "Q2L1FLDS:1:" and 12 for
  // "OPTL1FLDS:1:".
  std::string rest = text.size() > headerLength ? text.substr(headerLength) : std::string();
  while (!rest.empty() && (rest.back() < '0' || rest.back() > '9')) rest.pop_back();
  std::vector<int32_t> out;
  Cursor c{rest};
  std::string_view f;
  while (c.Next(',', f)) out.push_back(Number(f));
  return out;
}

void SetText(ConfigValueString& v, const std::string& text) { v.Set(text, true); }

// The six option level-2 font texts in their skin order.
std::array<ConfigValueString*, 6> OptionLevel2Fonts(QVConfigOptionDefaults& o) {
  // Skin texts store these fonts by position alone, and both ApplySkinText and BuildSkinText walk
  // this array. Another order would assign the fonts of stored skins to the wrong places.
  return {&o.OpLvl2FontGPLbls, &o.OpLvl2FontGPData, &o.OpLvl2FontSymbol,
          &o.OpLvl2FontPicker, &o.OpLvl2FontTktLbls, &o.OpLvl2FontTktData};
}

const std::pair<const char*, const char*> kDefaultFonts[] = {
    {"Q2L1HDG", "Arial,7,N,N,N,0"},    {"Q2L1DATA", "Arial,8,B,N,N,0"}, {"Q2L1SYMBOL", "Arial,18,B,N,N,0"},
    {"Q2L1POS", "Arial,9,B,N,N,0"},    {"Q2L2DATA", "Arial,9,N,N,N,0"}, {"Q2L2PRINTS", "Arial,8,N,N,N,16777215"},
};

// The level-1, level-2 and prints defaults are matched by values set directly at the end of
// ApplyQuoteSettingsText; change both together.
constexpr const char* kDefaultL1 = "Q2L1FLDS:1:1,2,3,4,5,6,7,8,9,10,11,12,N,N,N,N,N,N";
constexpr const char* kDefaultOptL1 = "OPTL1FLDS:1:1,2,3,4,5,6,7,8,9,0,0,0,N,N,N,N,N,N";
constexpr const char* kDefaultL2 = "Q2L2COLS:2:1,37,2,41,3,22,0,0,N,N,Y,N,Y,N";
constexpr const char* kDefaultPrints = "Q2PRINTSCOLS:1:1,20,2,50,3,20,2";
// The same text DerivedLayout builds from fields 1 to 12 with all flags off, in 4 rows and 3
// columns.
constexpr const char* kDefaultL1Layout =
    "0,0,0,0,0,0,0,0,0,0,1,0,0,1,0,1,5,0,2,9,0,999,999,1,0,2,1,1,6,1,2,10,1,999,999,2,0,3,2,1,7,2,2,11,2,999,999,"
    "3,0,4,3,1,8,3,2,12,3,999,999,4,999,999,5,999,999,6,999,999,7,999,999,8,999,999";
// Numbered across the rows: row 0 holds fields 1, 2 and 3.
constexpr const char* kDefaultOptLayout =
    "0,0,0,0,0,0,0,0,0,0,1,0,0,1,0,1,2,0,2,3,0,999,999,1,0,4,1,1,5,1,2,6,1,999,999,2,0,7,2,1,8,2,2,9,2,999,999,"
    "3,999,999,4,999,999,5,999,999,6,999,999,7,999,999,8,999,999";

// An extended layout from a field list laid out column by column.
std::string DerivedLayout(const std::array<bool, 4>& wide, bool firstFlag, const std::vector<int32_t>& fields,
                          int rows, int columns) {
  // The result starts with eleven numbers: four of 2 or 0, five zeros, the first flag and a 1.
  // Then come nine rows of row,column,field triples, each row closed by row,999,999.
  std::string out;
  for (bool w : wide) out += w ? "2," : "0,";
  out += "0,0,0,0,0,";
  out += firstFlag ? "1," : "0,";
  out += "1,";
  for (int r = 0; r < 9; ++r) {
    if (r < rows)
      for (int c = 0; c < columns; ++c) {
        // Fields run down the columns. With 4 rows, row 1 of column 2 takes index 1 + 4 * 2 = 9,
        // the tenth field. A place past the end of the list counts as 0, and a 0 gets no triple.
        size_t at = static_cast<size_t>(r + rows * c);
        int32_t f = at < fields.size() ? fields[at] : 0;
        if (f) out += std::to_string(r) + "," + std::to_string(c) + "," + std::to_string(f) + ",";
      }
    // Rows beyond the used ones still get their closing mark, so nine marks are always written;
    // the last has no comma after it.
    out += std::to_string(r) + ",999,999";
    if (r < 8) out += ",";
  }
  return out;
}

}  // namespace

// Works in two passes. The first reads each stored text into held_->quote and notes whether it was
// usable; the second fills the gaps, writing the replacement both to the setting and to
// held_->quote so that the two agree. Both settings_ and held_ must be set before the call.
void QVConfig::ApplyQuoteSettingsText() {
  QVConfigSettings& s = *settings_;
  QuoteWindowSettings& q = held_->quote;
  // Fonts are gathered by name, so without this the names of an earlier call would remain and hide
  // the missing ones from the default pass.
  q.fonts.clear();

  // Level-1 fields.
  bool l1Read = false;
  std::string l1 = s.Q2L1Flds.value;
  // A shorter text counts as absent and is replaced below; it does not reach the tag check and so
  // raises no error.
  if (l1.size() >= 10) {
    Require(l1, "Q2L1FLDS", "Error looking for Quote2 field definitions");
    Cursor c{l1};
    if (ReadHeader(c) == 1) {
      std::string_view f;
      int n = 0;
      // Positions 0 to 11 are field numbers, 12 to 17 flags.
      while (n < 18 && c.Next(',', f)) {
        if (n < 12)
          q.level1Fields[static_cast<size_t>(n)] = Number(f);
        else
          q.level1Flags[static_cast<size_t>(n - 12)] = YesFlag(f);
        ++n;
      }
      l1Read = n > 0;
      // A text that ends early must not leave flags from an earlier call. With 15 items read,
      // positions 15 to 17 clear flags 3 to 5.
      for (int i = std::max(n, 13); i < 18; ++i) q.level1Flags[static_cast<size_t>(i - 12)] = false;
    }
  }
  // Extended level-1 layout.
  bool l1xRead = false;
  const std::string& l1x = s.Q2L1XFlds.value;
  // The bare header "Q2L1XFLDS:1:" has 12 characters, so it counts as absent and the layout is
  // derived below. ApplySkinText relies on this.
  if (l1x.size() > 13) {
    Require(l1x, "Q2L1XFLDS", "Error looking for Quote2 field definitions");
    Cursor c{l1x};
    if (ReadHeader(c) == 1) SetLevel1Layout(std::string(c.Rest()));
    l1xRead = true;
  }
  // Option level-1 fields.
  bool optRead = false;
  std::string opt = s.OptL1Flds.value;
  if (opt.size() >= 10) {
    Require(opt, "OPTL1FLDS", "Error looking for Option L2 field definitions");
    Cursor c{opt};
    if (ReadHeader(c) == 1) {
      std::string_view f;
      int n = 0;
      // Position 12 is read but stored nowhere; the five flags come from positions 13 to 17.
      while (n < 18 && c.Next(',', f)) {
        if (n < 12)
          q.optionFields[static_cast<size_t>(n)] = Number(f);
        else if (n >= 13)
          q.optionFlags[static_cast<size_t>(n - 13)] = YesFlag(f);
        ++n;
      }
      optRead = n > 0;
      for (int i = std::max(n, 14); i < 18; ++i) q.optionFlags[static_cast<size_t>(i - 13)] = false;
    }
  }
  // Extended option layout.
  bool optxRead = false;
  const std::string& optx = s.OptL1XFlds.value;
  // The bare header "OPTL1XFLDS:1:" has exactly 13 characters and so counts as absent too.
  if (optx.size() > 13) {
    Require(optx, "OPTL1XFLDS", "Error looking for Option L2 field definitions");
    Cursor c{optx};
    if (ReadHeader(c) == 1) SetOptLevel1Layout(std::string(c.Rest()));
    optxRead = true;
  }
  // Level-2 columns.
  bool l2Read = false;
  const std::string& l2 = s.Q2L2Cols.value;
  if (l2.size() >= 10) {
    Require(l2, "Q2L2COLS", "Error looking for Quote2 column definitions");
    Cursor c{l2};
    int32_t version = ReadHeader(c);
    if (version == 2 || version == 3) {
      // Both versions begin with four number pairs; version 2 is followed by four flags, version 3
      // by six.
      int limit = version == 2 ? 12 : 14;
      std::string_view f;
      int n = 0;
      // Unlike the other lists, this one also ends at an empty field.
      while (n < limit && c.Next(',', f) && !f.empty()) {
        if (n < 8) {
          auto& pair = q.level2Columns[static_cast<size_t>(n / 2)];
          (n % 2 ? pair.second : pair.first) = Number(f);
        } else {
          q.level2Flags[static_cast<size_t>(n - 8)] = YesFlag(f);
        }
        ++n;
      }
      l2Read = n > 0;
      // Version 2 has no flags 4 and 5, so they repeat 2 and 3. The default text gives N,N,Y,N and
      // thus no, no, yes, no, yes, no, the same as the reset below.
      if (version == 2 && n >= 9) {
        q.level2Flags[4] = q.level2Flags[2];
        q.level2Flags[5] = q.level2Flags[3];
      }
      // Columns without a single flag get the default flags.
      if (n > 0 && n < 9) q.level2Flags = {false, false, true, false, true, false};
    }
  }
  // Prints columns.
  bool printsRead = false;
  // A copy, as the setting itself may be rewritten below.
  std::string prints = s.Q2PrintsCols.value;
  if (prints.size() > 13) {
    Require(prints, "Q2PRINTSCOLS", "Error looking for Quote2 prints definitions");
    Cursor c{prints};
    if (ReadHeader(c) == 1) {
      std::string_view f;
      int n = 0;
      while (n < 7 && c.Next(',', f)) {
        if (n < 6) {
          auto& pair = q.printsColumns[static_cast<size_t>(n / 2)];
          (n % 2 ? pair.second : pair.first) = Number(f);
        } else {
          q.printsCount = Number(f);
        }
        ++n;
      }
      printsRead = n > 0;
      // A text with only the six column numbers gets the count 2, in the held settings and in the
      // stored text: "1,20,2,50,3,20" becomes "1,20,2,50,3,20,2".
      if (printsRead && n < 7) {
        q.printsCount = 2;
        SetText(s.Q2PrintsCols, prints + ",2");
      }
    }
  }
  // Fonts.
  std::string fonts = s.Q2Fonts.value;
  if (fonts.size() > 8) {
    Require(fonts, "Q2FONTS", "Error looking for Quote2 font definitions");
    Cursor c{fonts};
    if (ReadHeader(c) == 1) {
      std::string_view entry;
      while (c.Next(':', entry)) {
        // Only the first comma separates the name, since the font text has commas of its own. For
        // a repeated name the last entry wins.
        size_t comma = entry.find(',');
        if (comma == std::string_view::npos || comma == 0) continue;
        q.fonts[std::string(entry.substr(0, comma))] = std::string(entry.substr(comma + 1));
      }
    }
  } else {
    // Completes a bare "Q2FONTS:" (8 characters) to "Q2FONTS:1:", so that the default fonts can be
    // appended.
    fonts += "1:";
  }
  // Colours.
  auto& bg = s.Q2BgColors.elements;
  // Element 0 is the mode, 1 to 10 are backgrounds and 11 to 20 text colours, so the list needs 21
  // elements. The inactive list has the same layout but is read only for modes above 1.
  q.colourMode = static_cast<int32_t>(bg[0].value.value);
  for (size_t i = 0; i < 10; ++i) {
    q.background[i] = bg[i + 1].value;
    q.text[i] = bg[i + 11].value;
  }
  if (q.colourMode > 1) {
    auto& in = s.Q2BgInactiveColors.elements;
    for (size_t i = 0; i < 10; ++i) {
      q.inactiveBackground[i] = in[i + 1].value;
      q.inactiveText[i] = in[i + 11].value;
    }
  }
  // Default fonts.
  for (auto [name, text] : kDefaultFonts) {
    if (q.fonts.count(name)) continue;
    q.fonts[name] = text;
    // Mend: a stored fonts text whose last entry lacks its ':' would run into the appended
    // entry, spoiling both fonts.
    if (!fonts.empty() && fonts.back() != ':') fonts += ':';
    fonts += std::string(name) + "," + text + ":";
  }
  SetText(s.Q2Fonts, fonts);
  // Derived extended layouts.
  if (!l1xRead) {
    // The numbers are taken from the stored text, not from level1Fields, so that fields missing
    // from a short text count as 0.
    std::string layout = l1Read ? DerivedLayout({q.level1Flags[2], q.level1Flags[3], q.level1Flags[4], q.level1Flags[5]},
                                                q.level1Flags[0], ListNumbers(s.Q2L1Flds.value, 11), 4, 3)
                                : kDefaultL1Layout;
    // Once stored, this layout is read directly by the next call. Later changes to Q2L1Flds then
    // no longer affect it until the extended text is emptied.
    SetText(s.Q2L1XFlds, "Q2L1XFLDS:1:" + layout);
    SetLevel1Layout(layout);
  }
  if (!optxRead) {
    // Three rows by three columns use at most the first nine numbers of the list.
    std::string layout = optRead ? DerivedLayout({q.optionFlags[1], q.optionFlags[2], q.optionFlags[3], q.optionFlags[4]},
                                                 false, ListNumbers(s.OptL1Flds.value, 12), 3, 3)
                                 : kDefaultOptLayout;
    SetText(s.OptL1XFlds, "OPTL1XFLDS:1:" + layout);
    SetOptLevel1Layout(layout);
  }
  // Resets of what could not be read.
  if (!l1Read) {
    SetText(s.Q2L1Flds, kDefaultL1);
    for (size_t i = 0; i < 12; ++i) q.level1Fields[i] = static_cast<int32_t>(i + 1);
    q.level1Flags.fill(false);
  }
  if (!optRead) {
    SetText(s.OptL1Flds, kDefaultOptL1);
    for (size_t i = 0; i < 12; ++i) q.optionFields[i] = static_cast<int32_t>(i + 1);
    q.optionFlags.fill(false);
  }
  if (!l2Read) {
    SetText(s.Q2L2Cols, kDefaultL2);
    q.level2Columns = {{{1, 37}, {2, 41}, {3, 22}, {0, 0}}};
    q.level2Flags = {false, false, true, false, true, false};
  }
  if (!printsRead) {
    SetText(s.Q2PrintsCols, kDefaultPrints);
    q.printsColumns = {{{1, 20}, {2, 50}, {3, 20}}};
    q.printsCount = 2;
  }
}

namespace {
// A skin text is a row of name:content parts, each ended by '*'. The three built-in skins have
// neither Q2Colors nor Q2L1XFLDS, so ApplySkinText falls back to its fixed colours and an empty
// extended layout for them.
const char* kSkinA =
    "Q2BgColors:9545724,9869055,9879295,9891839,9895867,11794573,16771734,16753319,16750280,16750333,0,0,0,0,0,0,0,0,0,"
    "0*Q2FONTS:1:Q2L1HDG,Arial,7,N,N,N,0:Q2L1DATA,Comic Sans MS,8,B,N,N,0:Q2L1SYMBOL,Comic Sans MS,18,B,N,N,0:Q2L1POS,"
    "Comic Sans MS,9,B,N,N,0:Q2L2DATA,Comic Sans MS,9,B,N,N,0:Q2L2PRINTS,Arial,7,B,N,N,16777215:*Q2L1FLDS:1:1,2,3,4,5,"
    "6,7,8,9,10,11,12,N,N,N,N,N,N*Q2L2COLS:2:3,22,1,37,2,41,0,0,N,Y,Y,N*Q2PRINTSCOLS:1:1,20,2,50,3,20,2*";
const char* kSkinB =
    "Q2BgColors:5767168,7686473,5767168,5767168,5767168,5767168,5767168,5767168,5767168,5767168,10551200,65535,16776960,"
    "9740029,16777215,16777215,16777215,16777215,16777215,5767168*Q2FONTS:1:Q2L1HDG,Arial,7,N,N,N,16777215:Q2L1DATA,"
    "Verdana,8,B,N,N,65535:Q2L1SYMBOL,Arial,18,B,N,N,16777215:Q2L1POS,Arial,9,B,N,N,12632256:Q2L2DATA,Verdana,9,B,N,N,0:"
    "Q2L2PRINTS,Arial,8,N,N,N,16777215:*Q2L1FLDS:1:1,2,3,4,5,6,7,8,10,9,11,12,Y,N,N,N,N,Y*Q2L2COLS:2:3,22,1,37,2,41,0,0,"
    "N,N,N,N*Q2PRINTSCOLS:1:1,20,2,50,3,20,2*";
const char* kSkinC =
    "Q2BgColors:0,0,3158064,4210752,6316128,8421504,10526880,12632256,14737632,16777215,16777215,16769248,16761024,"
    "16752800,16752800,16728128,16728128,14680064,12582912,0*Q2FONTS:1:Q2L1HDG,Arial,7,N,N,N,16776960:Q2L1DATA,Arial,8,"
    "B,N,N,16777215:Q2L1SYMBOL,Arial,18,B,N,N,65535:Q2L1POS,Arial,9,B,N,N,16777215:Q2L2DATA,Tahoma,11,B,N,N,0:"
    "Q2L2PRINTS,Arial,8,N,N,N,16777215:*Q2L1FLDS:1:1,2,3,4,5,6,7,8,9,10,11,12,Y,N,N,N,N,Y*Q2L2COLS:2:3,22,1,37,2,41,0,"
    "0,N,N,N,N*Q2PRINTSCOLS:1:1,20,2,50,3,20,2*";

// Digits accumulated into elements 1, 2, ... of a colour list; each written when different.
void ReadColours(ConfigValueVector<ConfigValueRgb>& list, std::string_view content) {
  // Element 0 is left alone, so applying a skin does not change the colour mode. "65280,255" sets
  // elements 1 and 2 and leaves the rest as they are; entries beyond the list are ignored. The
  // content must consist of digits and commas, as characters are not checked.
  size_t element = 1;
  uint32_t value = 0;
  auto close = [&] {
    if (element < list.elements.size()) list.elements[element].Set(rgb_color(value), true);
    ++element;
    value = 0;
  };
  for (char ch : content) {
    if (ch == ',')
      close();
    else
      value = value * 10 + static_cast<uint32_t>(static_cast<unsigned char>(ch) - 48);
  }
  // No comma follows the last entry, so it is stored here.
  close();
}

// Both ends are included. Called with first 1, it writes the form ReadColours takes back.
std::string Colours(const ConfigValueVector<ConfigValueRgb>& list, size_t first, size_t last) {
  std::string out;
  for (size_t i = first; i <= last && i < list.elements.size(); ++i) {
    if (i > first) out += ',';
    out += std::to_string(list.elements[i].value.value);
  }
  return out;
}
}  // namespace

void QVConfig::ApplySkin(const std::string& name, unsigned held) {
  std::string text;
  bool builtIn = false;
  // The built-in skins need this name and two held keys. With all three keys held, the Shift and
  // Ctrl pair wins because it is tested first; with no pair, the name is looked up like any other.
  if (name == "[Default Skin]") {
    if ((held & kShiftHeld) && (held & kCtrlHeld))
      text = kSkinA, builtIn = true;
    else if ((held & kAltHeld) && (held & kCtrlHeld))
      text = kSkinB, builtIn = true;
    else if ((held & kAltHeld) && (held & kShiftHeld))
      text = kSkinC, builtIn = true;
  }
  if (!builtIn) text = GetSkinText(name);
  // "." is what GetSkinText returns for an unknown name; settings and current skin then stay as
  // they were.
  if (text == ".") return;
  settings_->Q2CurrentSkin.Set(builtIn ? std::string(".") : name, true);
  ApplySkinText(text);
}

// Writes settings only; ApplyQuoteSettingsText is what turns them into held_->quote. Parts may
// come in any order, unknown names are passed over, and reading stops at the first empty part.
void QVConfig::ApplySkinText(const std::string& text) {
  QVConfigSettings& s = *settings_;
  bool sawColours = false, sawLayout = false;
  Cursor parts{text};
  std::string_view part;
  while (parts.Next('*', part) && !part.empty()) {
    size_t colon = part.find(':');
    std::string_view name = part.substr(0, colon);
    std::string_view content = colon == std::string_view::npos ? std::string_view() : part.substr(colon + 1);
    if (name == "Q2BgColors") {
      ReadColours(s.Q2BgColors, content);
    } else if (name == "Q2BgInactiveColors") {
      ReadColours(s.Q2BgInactiveColors, content);
    } else if (name == "Q2Colors") {
      ReadColours(s.Q2Colors, content);
      sawColours = true;
    } else if (name == "Q2FONTS") {
      // The whole part is stored, tag included, because ApplyQuoteSettingsText checks for the tag.
      // The colour lists take the content alone.
      SetText(s.Q2Fonts, std::string(part));
    } else if (name == "Q2L1FLDS") {
      SetText(s.Q2L1Flds, std::string(part));
    } else if (name == "Q2L1XFLDS") {
      SetText(s.Q2L1XFlds, std::string(part));
      sawLayout = true;
    } else if (name == "Q2L2COLS") {
      SetText(s.Q2L2Cols, std::string(part));
    } else if (name == "Q2PRINTSCOLS") {
      SetText(s.Q2PrintsCols, std::string(part));
    } else if (name == "Q2HOTBUTTONS") {
      // Without option defaults there is nowhere to put these texts, so the part is skipped and
      // the loop goes on.
      if (!optionDefaults_) continue;
      Cursor c{content};
      std::string_view f;
      QVConfigOptionDefaults& o = *optionDefaults_;
      for (ConfigValueString* t : {&o.OpLvl2HotBtnBar, &o.OpLvl2HotBtnVisNames, &o.OpLvl2HotBtnColors})
        if (c.Next(':', f)) SetText(*t, std::string(f));
    } else if (name == "Q2STYLES") {
      if (!optionDefaults_) continue;
      Cursor c{content};
      std::string_view f;
      QVConfigOptionDefaults& o = *optionDefaults_;
      for (ConfigValueString* font : OptionLevel2Fonts(o))
        if (c.Next(':', f)) SetText(*font, std::string(f));
      // The background colour follows the six fonts; a part that ends earlier leaves it unchanged.
      if (c.Next(':', f)) o.OpLvl2ControlsBGColor.Set(rgb_color(static_cast<uint32_t>(cfgtext::ParseUnsignedText(f))), true);
    }
  }
  // A skin without these colours gets fixed ones, so those of the previous skin do not linger.
  if (!sawColours) {
    auto& e = s.Q2Colors.elements;
    e[1].Set(rgb_color(65280), true);
    e[2].Set(rgb_color(255), true);
    e[3].Set(rgb_color(11842740), true);
  }
  // Only the header is stored, which makes the next ApplyQuoteSettingsText derive the layout from
  // the skin's level-1 fields.
  if (!sawLayout) SetText(s.Q2L1XFlds, "Q2L1XFLDS:1:");
}

// Writes the parts ApplySkinText reads. The option level-1 texts and the colour mode are not among
// them, so a skin does not carry these.
std::string QVConfig::BuildSkinText() const {
  const QVConfigSettings& s = *settings_;
  std::string out = "Q2BgColors:" + Colours(s.Q2BgColors, 1, 20) + "*";
  out += "Q2BgInactiveColors:" + Colours(s.Q2BgInactiveColors, 1, 20) + "*";
  for (const ConfigValueString* t : {&s.Q2Fonts, &s.Q2L1Flds, &s.Q2L1XFlds, &s.Q2L2Cols, &s.Q2PrintsCols})
    out += t->value + "*";
  if (optionDefaults_) {
    QVConfigOptionDefaults& o = *optionDefaults_;
    out += "Q2HOTBUTTONS:" + o.OpLvl2HotBtnBar.value + ":" + o.OpLvl2HotBtnVisNames.value + ":" +
           o.OpLvl2HotBtnColors.value + "*";
    out += "Q2STYLES:";
    for (const ConfigValueString* f : OptionLevel2Fonts(o)) out += f->value + ":";
    out += std::to_string(o.OpLvl2ControlsBGColor.value.value) + "*";
  } else {
    // Keeps the shape of the branch above with empty texts: the first colon ends the name
    // Q2STYLES, the next six end one empty font each.
    out += "Q2HOTBUTTONS:::*Q2STYLES:::::::" + std::to_string(rgb_color().value) + "*";
  }
  out += "Q2Colors:" + Colours(s.Q2Colors, 1, 3) + "*";
  return out;
}

std::string QVConfig::GetSkinText(const std::string& name) const {
  const auto& names = settings_->Q2SkinNames.elements;
  // Names and skin texts are parallel lists, so Q2Skins needs an element for each name.
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i].value == name) return settings_->Q2Skins.elements[i].value;
  return ".";
}

int QVConfig::StoreSkin(int index, const std::string& name, const std::string& text) {
  auto& names = settings_->Q2SkinNames.elements;
  int slot = index;
  // A negative index asks for a slot: one already holding the name, else the first free one,
  // marked by ".". With names "A", "." and ".", storing "B" gives slot 1 and storing "A" again
  // gives slot 0.
  if (slot < 0) {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i].value == name) slot = static_cast<int>(i);
    if (slot < 0)
      for (size_t i = 0; i < names.size() && slot < 0; ++i)
        if (names[i].value == ".") slot = static_cast<int>(i);
    // No slot is free: nothing is stored and the negative index comes back.
    if (slot < 0) return index;
  }
  // An index past the end also stores nothing and is returned unchanged, so the caller has to
  // check the range itself.
  if (slot >= static_cast<int>(names.size())) return index;
  names[static_cast<size_t>(slot)].Set(name, true);
  settings_->Q2Skins.elements[static_cast<size_t>(slot)].Set(text, true);
  return slot;
}

int QVConfig::CountNamedSkins() const {
  int n = 0;
  for (const auto& e : settings_->Q2SkinNames.elements) n += e.value != ".";
  return n;
}

std::string QVConfig::SkinNameAt(int index) const {
  const auto& names = settings_->Q2SkinNames.elements;
  // Out of range gives an empty text, whereas a free slot gives ".".
  if (index < 0 || index >= static_cast<int>(names.size())) return {};
  return names[static_cast<size_t>(index)].value;
}

// Takes the layout alone, without tag and version.
void QVConfig::SetLevel1Layout(std::string text) { held_->quote.level1Layout = std::move(text); }
void QVConfig::SetOptLevel1Layout(std::string text) { held_->quote.optionLevel1Layout = std::move(text); }
QuoteWindowSettings& QVConfig::QuoteSettings() { return held_->quote; }
const SymbolHistory& QVConfig::Symbols() const { return held_->symbols; }

void QVConfig::NoteSymbolUse(const std::string& symbol) {
  // Milliseconds of a steady clock cut to 32 bits; the count starts again from 0 about every 49.7
  // days.
  held_->symbols.NoteUse(symbol, static_cast<uint32_t>(plat::SteadyNowTicks() / plat::kTicksPerMs));
}

}  // namespace nbconfig
