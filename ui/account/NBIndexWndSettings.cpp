/*
 * Drives the settings page on which the fields, fonts and style of the index strip are chosen,
 * moving values between the configuration and an HTML document. OnInitDialog notes the style in
 * force, OnReady hooks up the clicks and marks the page ready, and until then LoadHtml and
 * SaveHtml return without doing anything. LoadHtml turns the stored, escaped field lists into list
 * items and hidden inputs and then runs the page's scripts; SaveHtml reads the items' text and
 * attributes back and escapes them again. ItemMarkup and EntryOfText are a pair: the first draws
 * an item so that its text reads as the second expects. A style click skips that cycle by writing
 * the configuration and repainting the frame at once, which is why OKToCancel has something to
 * undo.
 */
#include "ui/account/NBIndexWndSettings.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "Business/Application.h"
#include "config/ConfigText.h"
#include "config/EscapeChars.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigStyle.h"
#include "platform/gui/CommonDialogs.h"
#include "ui/controls/NBFont.h"
#include "ui/controls/Units.h"
#include "ui/frame/main/FrameStrip.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/HtmlStyle.h"
#include "ui/html/HtmlText.h"
#include "ui/settings/QVOptionsDlg.h"

namespace FrameStrip = nbui::frame::FrameStrip;
using nbui::frame::QVFrameWnd;

using nbconfig::ConfigValueString;
using nbconfig::EscapeChars;
using nbconfig::QVConfig;
using nbconfig::QVConfigSettings;
using nbconfig::QVConfigStyle;
using nbconfig::rgb_color;
namespace cfgtext = nbconfig::cfgtext;
using plat::CWnd;
using plat::IDOK;
using plat::LOGFONTW;
using nbui::controls::FontSpec;
using nbui::controls::FormatFontSpec;
using nbui::controls::NBFontDlg;
using nbui::controls::ParseFontSpec;
using nbui::controls::PointsToPixelsDirect;
using nbbusiness::AppDebugLog;
using nbbusiness::Application;

using nbui::html::ComPtr;
using nbui::html::GetResourceUrlPrefix;
using nbui::html::HTMLGetElementFont;
using nbui::html::HTMLSetElementColorById;
using nbui::html::HTMLSetElementFont;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
using nbui::html::HtmlElementCollection;
using nbui::html::HtmlEvent;
using nbui::html::LoadSaveHtmlPage;
using nbui::html::PixelsToPoints;
using nbui::html::QVFormWindowsHtml;
using nbui::settings::QVOptionsDlg;
using nbui::settings::QVTabForm;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;
namespace HtmlText = nbui::html::HtmlText;

namespace nbui::account {

namespace {

using Page = NBIndexWndSettings;

// The font samples and the values they show.
struct Sample {
  // The id of the element in the page; OnReady, LoadHtml and SaveHtml find the sample by it, and
  // OnFontSampleClicked uses it to look up the size limit.
  const char* element;
  // A pointer to member, so one loop can read and write the three font settings through
  // (s.*sample.font).
  ConfigValueString QVConfigSettings::*font;
  int32_t largest;  // points the font chooser allows at most
};
// A new sample needs a row here and an element with the same id in the page; the loops over this
// table then hook, load and save it.
const Sample kSamples[] = {{"label-div", &QVConfigSettings::IndexFieldSymbolFont, 14},
                           {"value-div", &QVConfigSettings::IndexFieldValueFont, 14},
                           {"change-div", &QVConfigSettings::IndexFieldChangeFont, 22}};

// No "|" is escaped here, so a part that holds one itself reads as two parts. An empty list and a
// list with one empty string both give empty text.
std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '|';
    out += parts[i];
  }
  return out;
}

std::string WithoutLineEnds(std::string text) {
  text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }), text.end());
  return text;
}

// Text made up of spaces and tabs gives an empty string. Past that test a last character is sure
// to be found, so the length cannot wrap.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A text as a script string inside an attribute: quotes and backslashes escaped for the
// script, then the markup escapes.
std::string ScriptArgument(const std::string& text) {
  // The script escapes must come first: the browser undoes the markup escapes when it reads the
  // attribute, and the script engine then sees the backslashes. For example a'b becomes a\'b
  // before EscapeMarkup runs.
  std::string s;
  for (char c : text) {
    if (c == '\\' || c == '\'') s += '\\';
    s += c;
  }
  return HtmlText::EscapeMarkup(s);
}

// A list item: the label at the left, the short label at the right behind a one-point bar in
// the background colour, so that the item reads "label|short label".
std::string ItemMarkup(const std::string& label, const std::string& shortLabel, const std::string* clickArgument) {
  // The click handler is added for used fields, where LoadHtml passes an argument; available
  // fields pass null and get none. The handler hands over this.firstChild, so the label must stay
  // the first child of the item.
  std::string m = "<div style=\"width:100%;height:12pt\"";
  if (clickArgument) m += " onclick=\"UpdateSymbol('" + ScriptArgument(*clickArgument) + "', this.firstChild)\"";
  // The "|" in the one-point span can't be seen, being drawn in its own background colour, but it
  // is part of the item's text. SaveHtml reads that text and EntryOfText splits on the bar, so
  // removing the span would join the label and short label into one.
  m += "><div style=\"width:118pt;height:12pt;text-align:left;float:left\">" + HtmlText::EscapeMarkup(label) +
       "</div><div style=\"width:45pt;text-align:center;float:right;margin-right:2pt;background-color:#2C342C\">"
       "<span style=\"color:#2C342C;font-size:1pt\">|</span>" +
       HtmlText::EscapeMarkup(shortLabel) + "</div></div>";
  return m;
}

// ".INDU/DJIA" gives "DJIA", the short label to show; a value without a slash, such as "BP", is
// its own short label.
std::string AfterSlash(const std::string& value) {
  const size_t slash = value.rfind('/');
  return slash == std::string::npos ? value : value.substr(slash + 1);
}

// The stored entry of an item's text: the label, "|" and the short label. The first
// separator (a "|" or the byte 0xDB) parts them; any later one is taken out of the short label.
// Mend: only swapping 0xDB for "|" stored a short label typed with a "|" as three parts, and
// the next load dropped the field as an invalid entry.
std::string EntryOfText(const std::string& text) {
  // For example "Equity|Eq" stays "Equity|Eq", and "Equity|E|q" becomes "Equity|Eq", since the
  // second bar is dropped and the text behind it still goes to the short label.
  std::string flat = WithoutLineEnds(text);
  std::string label, shortLabel;
  bool parted = false;
  for (size_t i = 0; i < flat.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(flat[i]);
    const unsigned char next = i + 1 < flat.size() ? static_cast<unsigned char>(flat[i + 1]) : 0;
    // A lone 0xDB byte counts as a separator, but one followed by a byte from 0x80 to 0xBF is the
    // lead byte of a two-byte UTF-8 character and has to stay in the text.
    bool separator = c == '|' || (c == 0xDB && (next & 0xC0) != 0x80);
    // The same separator written in UTF-8 takes two bytes, so the second is skipped as well;
    // otherwise 0x9B would end up in a label.
    if (c == 0xC3 && next == 0x9B) {  // U+00DB
      separator = true;
      ++i;
    }
    if (separator) {
      parted = true;
      continue;
    }
    (parted ? shortLabel : label) += static_cast<char>(c);
  }
  // Without a separator the result has no bar at all, which is different from an empty short
  // label: "Equity" stays "Equity", while "Equity|" keeps its bar.
  if (!parted) return Trimmed(label);
  return Trimmed(label) + "|" + Trimmed(shortLabel);
}

}  // namespace

// Builds the list in the order in which the page shows it. It holds 20 entries, 21 with futures,
// 22 with portfolio margin and 23 with both. A value such as ".INDU/DJIA" carries the symbol and
// its short label together; AfterSlash takes out the second part for display.
std::vector<NBIndexWndSettings::AvailableField> NBIndexWndSettings::AvailableFields(bool futures, bool portfolioMargin) {
  std::vector<AvailableField> out = {{"Added", "Add Liquidity"},
                                     {"BP", "Buying Power"},
                                     {"BP Use", "Buying Power in Use"},
                                     {"UnrMod", "Unrealized BP Mod"},
                                     {"Exp", "Dollar Value"},
                                     {".INDU/DJIA", "Dow Jones Industrial Avg."},
                                     {"Eq", "Equity"}};
  if (futures) out.push_back({"F BP", "Futures BP"});
  for (AvailableField f : std::vector<AvailableField>{{"Val", "Initial Margin (BP in Use, Positions Only)"},
                                                      {"MP&L", "Intraday Marked P&L"},
                                                      {"CP&L", "Intraday Realized P&L"},
                                                      {"OP&L", "Intraday Unrealized P&L"},
                                                      {"M Avg", "MP&L Per Thousand"},
                                                      {".COMPX/Compx", "NASDAQ Composite"},
                                                      {"Pos", "Open Positions"},
                                                      {"Cntrcts", "Option Contracts Traded"},
                                                      {"Pend", "Pending Orders"}})
    out.push_back(std::move(f));
  if (portfolioMargin) out.push_back({"PM", "Portfolio Margin Requirement"});
  out.push_back({"Rem BP", "Remaining Buying Power"});
  out.push_back({"Shrs", "Shares Traded"});
  out.push_back({"Cnt", "Shares Traded (Thousands)"});
  if (portfolioMargin) out.push_back({"CPM", "Corveth PM Requirement"});
  // LoadHtml recognises this entry by the value "symbol": it gets an empty short label and the
  // type "symbol" where the others get "acc_info".
  out.push_back({"symbol", "Custom symbol..."});
  return out;
}

std::string NBIndexWndSettings::CleanLabel(const std::string& label) {
  // The bar put in front makes EntryOfText treat the whole text as a short label, so later
  // separators are dropped and the ends trimmed. "a|b" becomes "|ab" and then "ab". The result has
  // at least that leading bar, so substr(1) is valid for an empty label too.
  const std::string entry = EntryOfText("|" + label);
  return entry.substr(1);
}

NBIndexWndSettings::NBIndexWndSettings(CWnd* parent)
    : LoadSaveHtmlPage(nullptr, parent, GetResourceUrlPrefix() + kPage, {0, 0, 752, 232}, kTemplateFill, kLayoutFill) {
  leftOffset = 16.0;
}

NBIndexWndSettings::~NBIndexWndSettings() {
  // The sinks call back into this page, so both maps are released while the page still exists, the
  // list items' sinks first.
  HTMLEventSinks::Release(listItemSinks);
  HTMLEventSinks::Release(sinks);
}

BOOL NBIndexWndSettings::OnInitDialog() {
  // openingStyle is set here and nowhere else, so it still holds the style to go back to after
  // LoadHtml, SaveHtml or a style click has changed currentStyle. Without a configuration it stays
  // empty, and OKToCancel then restores nothing.
  if (QVConfig* c = config) currentStyle = openingStyle = c->Settings().IndexWindowStyle.value;
  return QVFormWindowsHtml::OnInitDialog();
}

void NBIndexWndSettings::OnReady() {
  ComPtr<HtmlElementCollection> all;
  if (GetAllElements(all)) {
    const HtmlDoc doc(all);
    for (const Sample& s : kSamples)
      HTMLEventSinks::OnClick(sinks, doc.GetElement(s.element).shared(), this, &Page::OnFontSampleClicked);
    HTMLEventSinks::OnClick(sinks, doc.GetElement("add-item-button-div").shared(), this, &Page::OnAddItemClicked);
    HTMLEventSinks::OnClick(sinks, doc.GetElement("StyleNames").shared(), this, &Page::OnStyleClicked);
  }
  QVConfig* c = config;
  Application* app = Session();
  // Must be filled before LoadHtml runs, which builds the available list from it. A missing
  // configuration or session counts as not having the right or the flag, so those fields are left
  // out.
  available = AvailableFields(c && c->Rights().HasEntitlement("FUTURES"), app && app->portfolioMarginConfigured);
  // Set before the base class goes on, because LoadHtml returns at once while it is false.
  ready = true;
  QVFormWindowsHtml::OnReady();
}

void NBIndexWndSettings::LoadHtml() {
  QVConfig* c = config;
  ComPtr<HtmlElementCollection> all;
  if (!ready || !c || !GetAllElements(all)) return;
  const HtmlDoc doc(all);
  ++loading;
  // In force until the function returns, so it covers the filling of the lists, the scripts and
  // the fonts.
  Suppress quiet(*this);
  QVConfigSettings& s = c->Settings();
  currentStyle = s.IndexWindowStyle.value;
  std::vector<std::string> styles;
  std::vector<bool> chosen;
  if (QVConfigStyle* st = c->Style())
    for (const std::string& name : st->GetStyleNames()) {
      styles.push_back(name);
      chosen.push_back(name == currentStyle);
    }
  doc.FillTextListSelected("StyleNames", styles, chosen, "sellistitem", "listsel", "li");

  // The three vectors run in parallel with the items of the used list: index i has to mean the
  // same field in each, since the values and types are set as attributes of the i-th child.
  names.clear();
  values.clear();
  types.clear();
  const std::vector<std::string>& storedNames = s.IndexWndFieldNames.value;
  const std::vector<std::string>& storedValues = s.IndexWndFieldSymAbbrs.value;
  const std::vector<std::string>& storedTypes = s.IndexWndFieldTypes.value;
  std::vector<std::string> items;
  for (size_t i = 0; i < storedNames.size(); ++i) {
    // Stored with escapes ("\2C" for a comma): shown and kept in the page plain.
    const auto parts = FrameStrip::SplitFieldName(cfgtext::ReadEscaped(storedNames[i]));
    // An entry that can't be split is logged and left out of all the lists together, which keeps
    // them parallel. Since SaveHtml writes back what the page shows, the next save removes it from
    // the configuration too.
    if (!parts) {
      AppDebugLog("Invalid index field format", storedNames[i]);
      continue;
    }
    // The value and type lists may be shorter than the names: a missing value becomes empty and a
    // missing type becomes "acc_info".
    const std::string value = i < storedValues.size() ? cfgtext::ReadEscaped(storedValues[i]) : std::string();
    const std::string label = Trimmed(WithoutLineEnds(parts->first)), shortLabel = parts->second;
    // A symbol field passes both parts to the click script, so ".INDU" with the short label "DJIA"
    // gives ".INDU/DJIA"; an account field such as "BP" passes its short label alone.
    const std::string argument = !value.empty() && value[0] == '.' ? value + "/" + shortLabel : shortLabel;
    items.push_back(ItemMarkup(label, shortLabel, &argument));
    names.push_back(storedNames[i]);
    values.push_back(value);
    types.push_back(i < storedTypes.size() ? storedTypes[i] : std::string("acc_info"));
  }
  doc.FillHtmlList("index-fields-list", items, "sellistitem sellistitem-oh", "li");
  doc.SetChildAttributes("index-fields-list", "field_value", values);
  doc.SetChildAttributes("index-fields-list", "field_type", types);

  std::vector<std::string> availableItems, availableValues, availableLabels, availableTypes;
  for (const AvailableField& f : available) {
    availableItems.push_back(ItemMarkup(f.label, f.value == "symbol" ? std::string() : AfterSlash(f.value), nullptr));
    availableValues.push_back(f.value);
    availableLabels.push_back(f.label);
    availableTypes.push_back(f.value == "symbol" ? "symbol" : "acc_info");
  }
  doc.FillHtmlList("available-index-fields-list", availableItems, "sellistitem sellistitem-oh", "li");
  doc.SetChildAttributes("available-index-fields-list", "field_value", availableValues);
  doc.SetChildAttributes("available-index-fields-list", "field_type", availableTypes);

  // The scripts take no arguments, so the lists are put into hidden inputs, joined with "|",
  // before InitializeArrays is run. The checkbox is likewise set before UpdateAvailable.
  doc.SetValue("used-items-hidden-vals", Join(values));
  doc.SetValue("used-items-hidden-labels", Join(names));
  doc.SetValue("used-items-hidden-attribs", std::string());
  doc.SetValue("all-items-hidden-vals", Join(availableValues));
  doc.SetValue("all-items-hidden-labels", Join(availableLabels));
  doc.SetValue("all-items-hidden-attribs", Join(availableValues));
  control.InvokeScript("InitializeArrays", {});
  doc.SetChecked("show-only-unused", s.IndexWndShowOnlyUnusedFields.value);
  control.InvokeScript("UpdateAvailable", {});

  // The samples are drawn in the stored fonts themselves, and SaveHtml later reads the fonts back
  // from these elements. The sizes are stored in points and converted to pixels here.
  for (const Sample& sample : kSamples) {
    const FontSpec spec = ParseFontSpec((s.*sample.font).value);
    doc.SetElementFont(sample.element, spec.face, PointsToPixelsDirect(spec.pointSize), spec.italic ? "italic" : "normal",
                    spec.bold ? "bold" : "normal");
  }
  HTMLSetElementColorById(doc, "label-div", s.IndexFieldSymbolColor.value.value);
  HTMLSetElementColorById(doc, "value-div", s.IndexFieldValueColor.value.value);
  --loading;
}

void NBIndexWndSettings::SaveHtml() {
  QVConfig* c = config;
  ComPtr<HtmlElementCollection> all;
  // Without a ready page nothing may be saved: the lists would be read as empty and would replace
  // the stored fields.
  if (!ready || !c || !GetAllElements(all)) return;
  const HtmlDoc doc(all);
  ++loading;
  QVConfigSettings& s = c->Settings();
  std::vector<std::string> texts, fieldValues, fieldTypes, ignored;
  // Reads the items in the order shown, which becomes the order of the strip. The second call
  // fetches the types; its texts are the same ones again and are ignored. An item without the
  // attribute gets an empty value or the type "acc_info".
  doc.GetChildTextsAndAttribute("index-fields-list", texts, "field_value", fieldValues, "");
  doc.GetChildTextsAndAttribute("index-fields-list", ignored, "field_type", fieldTypes, "acc_info");
  // Where an item carries the short label of an index as its value, the symbol is stored instead:
  // "DJIA" becomes ".INDU" and "Compx" becomes ".COMPX".
  for (std::string& v : fieldValues) {
    if (v == "DJIA") v = ".INDU";
    if (v == "Compx") v = ".COMPX";
  }
  // Stored as the strip reads them: with a backslash before the backslash and each of these.
  constexpr std::u32string_view kGuarded = U"@,:|\n\r\t";
  // The text is split and cleaned first and escaped afterwards. LoadHtml undoes the escapes with
  // ReadEscaped before it splits, so the two orders mirror each other.
  for (std::string& t : texts) t = EscapeChars(EntryOfText(t), kGuarded);
  for (std::string& v : fieldValues) v = EscapeChars(v, kGuarded);
  s.IndexWndFieldNames.Set(texts, true);
  s.IndexWndFieldSymAbbrs.Set(fieldValues, true);
  s.IndexWndFieldTypes.Set(fieldTypes, true);
  bool unused = false;
  if (doc.GetChecked("show-only-unused", unused)) s.IndexWndShowOnlyUnusedFields.Set(unused, true);
  for (const Sample& sample : kSamples) {
    std::string family, style, weight;
    double size = 0;
    // A sample whose font can't be read keeps its stored setting.
    if (!HTMLGetElementFont(doc.GetElement(sample.element).get(), family, size, style, weight)) continue;
    // Starts from the stored font, so a family or size the page doesn't give stays as it was.
    // Sizes lose their fraction: 10.5 points is stored as 10.
    FontSpec spec = ParseFontSpec((s.*sample.font).value);
    if (!family.empty()) spec.face = family;
    if (size > 0) spec.pointSize = static_cast<int>(size);
    spec.italic = style == "italic" || style == "oblique";
    spec.bold = weight == "bold";
    (s.*sample.font).Set(FormatFontSpec(spec), true);
  }
  // These two colours are constants and are not read from the page, so a save replaces whatever
  // colours were stored.
  s.IndexFieldSymbolColor.Set(rgb_color(10859685), true);
  s.IndexFieldValueColor.Set(rgb_color(0xFFFFFF), true);
  s.IndexWindowStyle.Set(currentStyle, true);
  // The layout is redone after all settings are stored, so the frame works with the new fields and
  // fonts. Other window managers, or a frame without a window, are passed over.
  if (s.NewIndexBarStyle.value != 0)
    if (QVFrameWnd* frame = dynamic_cast<QVFrameWnd*>(Windows()); frame && frame->GetSafeHwnd())
      frame->UpdateLayout(frame->CurrentLayoutFrame());
  --loading;
}

void NBIndexWndSettings::OnFontSampleClicked(HtmlElement* element, HtmlEvent*) {
  if (!element) return;
  // The dialog below runs its own message loop, during which the page could let go of the element;
  // this reference keeps it alive for the write at the end.
  const HtmlElement::Ptr hold = element->shared_from_this();
  std::string family, style, weight;
  double size = 0;
  HTMLGetElementFont(element, family, size, style, weight);
  const std::string id = HtmlText::WideToUtf8(element->GetAttribute("id").value_or(u""));
  // The limit used when the id matches no sample.
  int32_t largest = 14;
  for (const Sample& s : kSamples)
    if (id == s.element) largest = s.largest;
  LOGFONTW font{};
  font.lfHeight = PointsToPixelsDirect(size);
  font.lfWeight = weight == "bold" ? 700 : 400;
  font.lfItalic = style == "italic" ? 1 : 0;
  // lfFaceName holds 32 characters with the closing zero, so at most 31 are taken; the zero is
  // already there because font was zero-initialised.
  const std::u16string face = HtmlText::Utf8OrAnsiToWide(family.substr(0, 31));
  for (size_t i = 0; i < face.size(); ++i) font.lfFaceName[i] = static_cast<wchar_t>(face[i]);
  NBFontDlg dialog(false, "Font Chooser", font);
  // Cancelling the chooser leaves the sample as it was.
  if (dialog.DoModal() != IDOK) return;
  LOGFONTW chosen{};
  dialog.GetCurrentFont(&chosen);
  std::u16string chosenFace;
  for (const wchar_t* p = chosen.lfFaceName; *p && p < chosen.lfFaceName + 32; ++p) chosenFace += static_cast<char16_t>(*p);
  // The chooser's sizes: 8 points up to the sample's largest.
  const double points = std::clamp(PixelsToPoints(std::abs(chosen.lfHeight)), 8.0, static_cast<double>(largest));
  modified = true;
  // Changes the sample in the page alone; the configuration gets the font when SaveHtml reads it
  // from there.
  HTMLSetElementFont(element, HtmlText::WideToUtf8(chosenFace), points, chosen.lfItalic ? "italic" : "normal",
                     chosen.lfWeight >= 600 ? "bold" : "normal");
}

void NBIndexWndSettings::OnAddItemClicked(HtmlElement*, HtmlEvent*) { control.InvokeScript("AddItem", {}); }

void NBIndexWndSettings::OnStyleClicked(HtmlElement*, HtmlEvent*) {
  QVConfig* c = config;
  ComPtr<HtmlElementCollection> all;
  if (!c || !GetAllElements(all)) return;
  const HtmlDoc doc(all);
  std::vector<std::string> texts;
  std::vector<bool> selected;
  doc.GetChildTextsAndFlags("StyleNames", texts, "selected", selected);
  for (size_t i = 0; i < texts.size(); ++i) {
    if (!selected[i]) continue;
    // The style's name is taken from the item's own text, so it is stripped of line ends and outer
    // blanks to match the names that LoadHtml compares it with.
    currentStyle = Trimmed(WithoutLineEnds(texts[i]));
    // Stored before ReapplyFrameLook, so that the frame loads its appearance with the new style in
    // place. The first selected item decides and the rest are not looked at.
    c->Settings().IndexWindowStyle.Set(currentStyle, true);
    ReapplyFrameLook();
    return;
  }
}

// The answer is true in either case, so this page doesn't hold up a cancel. It compares with the
// configuration and not with currentStyle, because the configuration is what the frame was redrawn
// from. Fonts and fields need no undoing here: they reach the configuration through SaveHtml.
bool NBIndexWndSettings::OKToCancel() {
  QVConfig* c = config;
  if (c && !openingStyle.empty() && openingStyle != c->Settings().IndexWindowStyle.value) {
    if (QVConfigStyle* st = c->Style()) st->SetWindowDefaultStyle(openingStyle);
    c->Settings().IndexWindowStyle.Set(openingStyle, true);
    currentStyle = openingStyle;
    ReapplyFrameLook();
  }
  return true;
}

void NBIndexWndSettings::ReapplyFrameLook() {
  QVFrameWnd* frame = dynamic_cast<QVFrameWnd*>(Windows());
  if (!frame || !frame->GetSafeHwnd()) return;
  // The appearance is loaded before the caption colours and the layout are applied, as these
  // follow it; the repaint comes last and doesn't erase the background.
  frame->LoadAppearance();
  frame->ApplyCaptionColors();
  frame->UpdateLayout(frame->CurrentLayoutFrame());
  frame->CWnd::Invalidate(FALSE);
}

void NBIndexWndSettings::Register() {
  // The lambda captures nothing, so it can be kept for as long as the dialog class needs it; each
  // call creates a new page with the dialog as its parent.
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kIndex, [](QVOptionsDlg* dialog) -> QVTabForm* {
    return new NBIndexWndSettings(dialog);
  });
}

}  // namespace nbui::account
