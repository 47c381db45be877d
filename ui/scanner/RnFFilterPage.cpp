#include "ui/scanner/RnFFilterPage.h"

#include "Business/sorter/VexscanFilter.h"
#include "platform/gui/Clipboard.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/HtmlText.h"
#include "ui/options/OMAFilterPage.h"
#include "ui/scanner/NBRisersAndFallersWnd.h"

using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;

using plat::CWnd;
using nbui::html::AttachEventProperty;
using nbui::html::ComPtr;
using nbui::html::GetResourceUrlPrefix;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElementCollection;
using nbui::html::LoadSaveHtmlPage;
using nbui::html::QVFormWindowsHtml;
using nbui::options::PasteSymbolsInto;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;
namespace HtmlText = nbui::html::HtmlText;

namespace nbui::scanner {

namespace {
constexpr const char* kRnFItemClass = "sellistitem";
constexpr const char* kRnFListIds[3] = {"IncludedSymbols", "ExcludedSymbols", "HighlightedSymbols"};
}  // namespace

QVFormWindowsRnF::QVFormWindowsRnF(NBRisersAndFallersWnd& w, CWnd* parent)
    : LoadSaveHtmlPage(&w, parent, GetResourceUrlPrefix() + kPage, {0, 2, 766, 254}), window(w) {
  filterValue = dynamic_cast<ValueRnFFilter*>(w.FindValue("F"));
  if (filterValue) savedFilter = filterValue->value;
  for (int i = 0; i < 3; ++i) savedLists[i] = window.SymbolList(i);
  marketNames = RnFFilter::DefaultMarketNames(nbsorter::ScannerRightsOf(w.Config()));
}

QVFormWindowsRnF::~QVFormWindowsRnF() { HTMLEventSinks::Release(sinks); }

std::string QVFormWindowsRnF::MarketBoxes(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) {
    const std::string shown = HtmlText::EscapeMarkup(name);
    out += "<label style=\"float: left;margin-left:5pt;margin-top:3pt;\"><input type=\"checkbox\" class=\"side\" id=\"market_" +
           shown + "\">" + shown + "</label>";
  }
  return out;
}

void QVFormWindowsRnF::OnReady() {
  ComPtr<HtmlElementCollection> all;
  if (GetAllElements(all)) {
    const HtmlDoc doc(all);
    using Self = QVFormWindowsRnF;
    HTMLEventSinks::OnClick(sinks, doc.GetElement("ButtonPasteIncludes").shared(), this, &Self::OnPasteIncludes);
    HTMLEventSinks::OnClick(sinks, doc.GetElement("ButtonPasteExcludes").shared(), this, &Self::OnPasteExcludes);
    HTMLEventSinks::OnClick(sinks, doc.GetElement("ButtonPasteHighlights").shared(), this, &Self::OnPasteHighlights);
    {
      Suppress quiet(*this);
      doc.SetInnerHtml("marketCheckboxesId", MarketBoxes(marketNames));
    }
    // Every edit of the page reaches the window at once.
    for (const char* id : {"minPrice", "maxPrice", "minVolume", "maxVolume", "preferred", "usesymbollist",
                           "IncludedSymbols", "ExcludedSymbols", "HighlightedSymbols"})
      AttachEventProperty(doc.GetElement(id), "onpropertychange", elementHandler);
    for (const std::string& name : marketNames)
      AttachEventProperty(doc.GetElement("market_" + name), "onpropertychange", elementHandler);
  }
  QVFormWindowsHtml::OnReady();
}

void QVFormWindowsRnF::LoadHtml() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all) || !filterValue) return;
  const HtmlDoc doc(all);
  Suppress quiet(*this);
  const RnFFilter& f = filterValue->value;
  doc.SetValue<double>("minPrice", f.minPrice);
  doc.SetValue<double>("maxPrice", f.maxPrice);
  doc.SetValue<long>("minVolume", static_cast<long>(f.minVolume));
  doc.SetValue<long>("maxVolume", static_cast<long>(f.maxVolume));
  for (const std::string& name : marketNames) doc.SetChecked("market_" + name, f.markets.count(name) != 0);
  doc.SetChecked("preferred", f.preferred);
  doc.SetChecked("usesymbollist", f.useSymbolList);
  for (int i = 0; i < 3; ++i) doc.FillTextList(kRnFListIds[i], window.SymbolList(i), kRnFItemClass, "li");
}

void QVFormWindowsRnF::SaveHtml() {
  ComPtr<HtmlElementCollection> all;
  if (suppressCount > 0 || !loaded || !GetAllElements(all) || !filterValue) return;
  const HtmlDoc doc(all);
  RnFFilter f = filterValue->value;
  std::string text;
  f.minPrice = doc.GetValue("minPrice", text) && !text.empty() ? std::atof(text.c_str()) : 0;
  f.maxPrice = doc.GetValue("maxPrice", text) && !text.empty() ? std::atof(text.c_str()) : 0;
  f.minVolume = doc.GetValue("minVolume", text) && !text.empty() ? std::atoll(text.c_str()) : 0;
  f.maxVolume = doc.GetValue("maxVolume", text) && !text.empty() ? std::atoll(text.c_str()) : 0;
  for (const std::string& name : marketNames) {
    bool on = false;
    if (!doc.GetChecked("market_" + name, on)) continue;
    if (on)
      f.markets.insert(name);
    else
      f.markets.erase(name);
  }
  doc.GetChecked("preferred", f.preferred);
  doc.GetChecked("usesymbollist", f.useSymbolList);
  for (int i = 0; i < 3; ++i) {
    std::vector<std::string> items;
    if (doc.GetChildTexts(kRnFListIds[i], items) && items != window.SymbolList(i)) window.StoreSymbolList(i, items);
  }
  filterValue->Set(f, true);
  window.ReloadSymbolSets();
}

bool QVFormWindowsRnF::OKToCancel() {
  if (filterValue) filterValue->Set(savedFilter, true);
  for (int i = 0; i < 3; ++i)
    if (window.SymbolList(i) != savedLists[i]) window.StoreSymbolList(i, savedLists[i]);
  window.ReloadSymbolSets();
  return true;
}

void QVFormWindowsRnF::PasteInto(int which) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  std::vector<std::string> items;
  doc.GetChildTexts(kRnFListIds[which], items);
  PasteSymbolsInto(items, clipboardText ? clipboardText() : plat::GetClipboardText());
  {
    Suppress quiet(*this);
    doc.FillTextList(kRnFListIds[which], items, kRnFItemClass, "li");
  }
  SaveHtml();
}

RnFFilterPage::RnFFilterPage(NBRisersAndFallersWnd& w)
    : FormHostPage(kTemplate, w, [&w](QVBaseWnd2&, CWnd* parent) { return std::make_unique<QVFormWindowsRnF>(w, parent); }) {}

}  // namespace nbui::scanner
