/*
 * Shows six font settings, stored as comma-separated texts, as styled samples on an HTML page, and
 * builds the texts again from those samples on a save. The first LoadHtml parses and paints; later
 * ones only carry each swatch's colour over to its sample. While the page is shown, SaveHtml
 * previews the controls colour on the quote window without storing it, and OKToCancel takes the
 * preview back. controlsColorPreviewed sits on the option defaults, while controlsColorAtOpen and
 * lastPreviewedColor sit on the page, and the three must be kept in step.
 */
#include "ui/options/OL2StylePage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "config/QVConfigSections.h"
#include "config/QVConfigSettings.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/HtmlStyle.h"
#include "ui/html/HtmlText.h"
#include "ui/options/OptionPageOps.h"
#include "ui/options/OptionsQuoteWnd.h"
#include "ui/quote/QVL1SetupDlg.h"
#include "ui/quote/QVL2SetupDlg.h"

using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;

using nbconfig::ConfigValueString;
using nbconfig::OptionDefaultsOf;
using nbconfig::QVConfig;
using nbconfig::QVConfigOptionDefaults;
using nbconfig::SettingsOf;
using nbconfig::rgb_color;
using plat::CWnd;
using nbui::quote::QVL1SetupDlg;
using nbui::quote::QVL2SetupDlg;
using nbui::html::AttachEventProperty;
using nbui::html::ComPtr;
using nbui::html::EventHandlerSimple;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;
using nbui::html::HTMLGetElementBackgroundColor;
using nbui::html::HTMLGetElementFontById;
using nbui::html::HTMLSetElementBackgroundColorById;
using nbui::html::HTMLSetElementColorById;
using nbui::html::HtmlDispatchRef;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
using nbui::html::HtmlElementCollection;
using nbui::html::HtmlEvent;
namespace HtmlText = nbui::html::HtmlText;

namespace nbui::options {

namespace {

// One font setting taken apart, in the order of the text except that the size comes second there:
// "Arial,11p,normal,bold,255" is Arial, 11 points, style normal, weight bold, colour 255 (pure red
// as a COLORREF).
struct Ol2Font {
  std::string family, style, weight;
  double points = 0;
  uint32_t colour = 0;
};

// Fewer than five fields: none. The size's number ends where a unit begins.
std::optional<Ol2Font> ReadOl2Font(std::string_view text) {
  std::vector<std::string> fields;
  size_t start = 0;
  // Empty fields are kept, so positions never shift, and the text after the last comma is a field
  // too. Fields past the fifth are ignored.
  for (;;) {
    const size_t at = text.find(',', start);
    fields.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  if (fields.size() < 5) return std::nullopt;
  Ol2Font f;
  f.family = fields[0];
  // strtod stops at the "p", so "11p" gives 11; text that is no number gives 0. Rounding to three
  // decimals (10.5004 becomes 10.5) lets SameOL2Font compare sizes with ==.
  f.points = std::round(std::strtod(fields[1].c_str(), nullptr) * 1000.0) / 1000.0;
  f.style = fields[2];
  f.weight = fields[3];
  f.colour = static_cast<uint32_t>(std::strtoul(fields[4].c_str(), nullptr, 10));
  return f;
}

// A missing element gives 0, which is black.
COLORREF Ol2Background(const HtmlDoc& doc, const char* id) {
  COLORREF colour = 0;
  if (auto e = doc.GetElement(id)) HTMLGetElementBackgroundColor(e.get(), colour);
  return colour;
}

}  // namespace

std::string OL2FontText(std::string_view family, double points, std::string_view style, std::string_view weight,
                        COLORREF colour) {
  std::string face(family);
  // The comma separates the fields, so one inside a family name would push every later field along
  // by one. "Foo, Bar" is therefore written as "Foo Bar".
  face.erase(std::remove(face.begin(), face.end(), ','), face.end());
  return face + "," + HtmlText::FixedText(points, 0, 3) + "p," + std::string(style) + "," + std::string(weight) + "," +
         std::to_string(static_cast<uint32_t>(colour));
}

// Compares the parsed fields, not the characters: "Arial,11p,normal,bold,0" and
// "Arial,11.0pt,normal,bold,0" are the same font. A text that does not parse equals nothing, not
// even itself.
bool SameOL2Font(std::string_view a, std::string_view b) {
  const std::optional<Ol2Font> x = ReadOl2Font(a), y = ReadOl2Font(b);
  return x && y && x->family == y->family && x->points == y->points && x->style == y->style && x->weight == y->weight &&
         x->colour == y->colour;
}

// Each row ties the sample that carries the font, its background and its text colour swatch to one
// setting. OnReady, LoadHtml and SaveHtml all walk this table, so a new font needs a row, the
// array size and the three elements on the page.
const std::array<QVFormWindowsOL2StyleHTML::Row, 6> QVFormWindowsOL2StyleHTML::kRows{{
    {"gplbldiv", "gplblbgdiv", "gplblcolordiv", &QVConfigOptionDefaults::OpLvl2FontGPLbls},
    {"gpdatadiv", "gpdatabgdiv", "gpdatacolordiv", &QVConfigOptionDefaults::OpLvl2FontGPData},
    {"symboldiv", "symbolbgdiv", "symbolcolordiv", &QVConfigOptionDefaults::OpLvl2FontSymbol},
    {"pickerdiv", "pickerbgdiv", "pickercolordiv", &QVConfigOptionDefaults::OpLvl2FontPicker},
    {"tktlbldiv", "tktlblbgdiv", "tktlblcolordiv", &QVConfigOptionDefaults::OpLvl2FontTktLbls},
    {"tktdatadiv", "tktdatabgdiv", "tktdatacolordiv", &QVConfigOptionDefaults::OpLvl2FontTktData},
}};

QVFormWindowsOL2StyleHTML::QVFormWindowsOL2StyleHTML(QVOptionsQuote& w, CWnd* parent)
    : QVFormWindowsOL2Html(w, parent, kPage) {}

// The click sinks were set up to call this object, so they are released before it goes.
QVFormWindowsOL2StyleHTML::~QVFormWindowsOL2StyleHTML() { HTMLEventSinks::Release(sinks); }

// Null without a config or without its option defaults; each caller tests for that.
QVConfigOptionDefaults* QVFormWindowsOL2StyleHTML::Defaults() const {
  QVConfig* c = config ? config : window.Config();
  return c ? OptionDefaultsOf(c) : nullptr;
}

void QVFormWindowsOL2StyleHTML::InitValues(QVConfig* c) {
  if (QVConfigOptionDefaults* o = Defaults()) {
    // Taken before the base call, so the colour to go back to is known before a load or a preview
    // can follow.
    controlsColorAtOpen = lastPreviewedColor = static_cast<COLORREF>(o->OpLvl2ControlsBGColor.value.value);
    o->controlsColorPreviewed = false;
  }
  QVFormWindowsOL2Html::InitValues(c);
}

// Touches only the open window, never the setting, and does nothing when the window has no impl.
void QVFormWindowsOL2StyleHTML::PreviewControlsColor(COLORREF colour) {
  if (!window.impl) return;
  window.impl->ApplyControlColors(colour);
  window.InvalidateWhole();
}

bool QVFormWindowsOL2StyleHTML::OKToCancel() {
  QVConfigOptionDefaults* o = Defaults();
  // Repaints only when a preview is out. Clearing the flag makes a second cancel do nothing, and
  // the cancel itself is never refused.
  if (o && o->controlsColorPreviewed) {
    PreviewControlsColor(controlsColorAtOpen);
    lastPreviewedColor = controlsColorAtOpen;
    o->controlsColorPreviewed = false;
  }
  return true;
}

void QVFormWindowsOL2StyleHTML::OnReady() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  using Self = QVFormWindowsOL2StyleHTML;
  const std::pair<const char*, void (Self::*)()> buttons[] = {
      {"ButtonSetDefault", &Self::OnSetDefaultClick}, {"lvl1dlg", &Self::OnLevel1Click}, {"lvl2dlg", &Self::OnLevel2Click}};
  for (const auto& [id, member] : buttons) {
    const HtmlDispatchRef handler(new EventHandlerSimple<Self>(this, member));
    AttachEventProperty(doc.GetElement(id), "onclick", handler.get());
  }
  for (const Row& row : kRows)
    for (const char* id : {row.sample, row.background, row.swatch})
      AttachEventProperty(doc.GetElement(id), "onpropertychange", elementHandler);
  // This watch is what starts the preview: a new background here, picked or set by the default
  // button, leads to SaveHtml in the shown state.
  AttachEventProperty(doc.GetElement("btncolordiv"), "onpropertychange", elementHandler);
  for (const Row& row : kRows) {
    HTMLEventSinks::OnClick(sinks, doc.GetElement(row.swatch).shared(), this, &Self::OnColorSwatchClick);
    HTMLEventSinks::OnClick(sinks, doc.GetElement(row.sample).shared(), this, &Self::PickElementFont);
  }
  HTMLEventSinks::OnClick(sinks, doc.GetElement("btncolordiv").shared(), this, &Self::OnColorSwatchClick);
  QVFormWindowsOL2Html::OnReady();
}

void QVFormWindowsOL2StyleHTML::LoadHtml() {
  ComPtr<HtmlElementCollection> all;
  QVConfig* c = config ? config : window.Config();
  QVConfigOptionDefaults* o = Defaults();
  // A load during a save is turned away, so it cannot touch the elements SaveHtml is reading.
  // Unlike FillOnce, a shown page goes on, to the recolouring below.
  if (loadState == kSaving || !GetAllElements(all) || !c || !o) return;
  const HtmlDoc doc(all);
  ++busy_;
  {
    Suppress quiet(*this);
    if (loadState == kNotLoaded) {
      rgb_color entry;
      // The samples stand on the second colour of the list, index 1. With fewer than two entries,
      // or when GetAt fails, they stand on 0, black.
      const COLORREF back =
          SettingsOf(c)->Q2BgColors.Count() >= 2 && SettingsOf(c)->Q2BgColors.GetAt(1, entry) ? static_cast<COLORREF>(entry.value) : 0;
      for (const Row& row : kRows) {
        HTMLSetElementBackgroundColorById(doc, row.background, back);
        const std::optional<Ol2Font> f = ReadOl2Font((o->*row.setting).value);
        if (!f) continue;  // the row keeps what the page shows
        HTMLSetElementBackgroundColorById(doc, row.swatch, f->colour);
        HTMLSetElementColorById(doc, row.sample, f->colour);
        optionsquote::SetHtmlFontElement(doc, row.sample, f->family, f->points, f->style, f->weight);
      }
      HTMLSetElementBackgroundColorById(doc, "btncolordiv", static_cast<COLORREF>(o->OpLvl2ControlsBGColor.value.value));
      loadState = kShown;
    } else {
      // A picked text colour shows on its row's sample.
      for (const Row& row : kRows) HTMLSetElementColorById(doc, row.sample, Ol2Background(doc, row.swatch));
    }
  }
  --busy_;
}

void QVFormWindowsOL2StyleHTML::SaveHtml() {
  ComPtr<HtmlElementCollection> all;
  QVConfigOptionDefaults* o = Defaults();
  if (busy_ > 0 || suppressCount > 0 || !loaded || !GetAllElements(all) || !o) return;
  const HtmlDoc doc(all);
  ++busy_;
  if (loadState == kShown) {
    const COLORREF colour = Ol2Background(doc, "btncolordiv");
    // Changes to the fonts and swatches come through here as well, so the comparison keeps them
    // from repainting the whole quote window when the controls colour is still the same.
    if (colour != lastPreviewedColor) {
      PreviewControlsColor(colour);
      lastPreviewedColor = colour;
      o->controlsColorPreviewed = true;
    }
  } else if (loadState == kSaving) {
    for (const Row& row : kRows) {
      // These values stand for whatever HTMLGetElementFontById leaves unset, so the stored text
      // still has all five fields.
      std::string family = "Arial", style = "normal", weight = "normal";
      double points = 11;
      HTMLGetElementFontById(doc, row.sample, family, points, style, weight);
      const std::string text = OL2FontText(family, points, style, weight, Ol2Background(doc, row.swatch));
      (o->*row.setting).Set(text, true);
    }
    // A stored colour is no preview: cancel leaves it on the window.
    const COLORREF colour = Ol2Background(doc, "btncolordiv");
    o->OpLvl2ControlsBGColor.Set(rgb_color(colour), true);
    // The colour to go back to moves along with the save, so a later preview that is cancelled
    // returns to this colour and not to the one from the opening.
    controlsColorAtOpen = lastPreviewedColor = colour;
    o->controlsColorPreviewed = false;
  }
  --busy_;
}

void QVFormWindowsOL2StyleHTML::OnSetDefaultClick() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  // Only the swatch changes here; the preview follows from its property change, and the setting
  // waits for a save.
  HTMLSetElementBackgroundColorById(HtmlDoc(all), "btncolordiv", kDefaultControlsColor);
}

void QVFormWindowsOL2StyleHTML::OnColorSwatchClick(HtmlElement* element, HtmlEvent* event) {
  PickElementColor(element, event);
  // On a shown page this load copies the picked colour from the swatch to its row's sample.
  LoadHtml();
}

void QVFormWindowsOL2StyleHTML::OnLevel1Click() {
  // When openLevel1 is set it runs in place of the dialog; openLevel2 works the same way below.
  if (openLevel1)
    openLevel1();
  else
    QVL1SetupDlg::Open(config);
}

void QVFormWindowsOL2StyleHTML::OnLevel2Click() {
  if (openLevel2)
    openLevel2();
  else
    QVL2SetupDlg::Open(config);
}

OL2StylePage::OL2StylePage(QVOptionsQuote& w)
    : FormHostPage(kTemplate, w, [&w](QVBaseWnd2&, CWnd* parent) {
        return std::make_unique<QVFormWindowsOL2StyleHTML>(w, parent);
      }) {}

}  // namespace nbui::options
