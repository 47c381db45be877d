/*
 * Ties the filter page's check boxes and three symbol lists to the window's filter text and the
 * per-window lists in the configuration. The constructor takes copies of both, LoadHtml fills the
 * page from them, and UpdateConfigFromHTML reads the page back, stores what differs and has the
 * window apply it. A paste goes through the page as well: the list is read from its elements,
 * merged, refilled and then stored by that same read-back. OKToCancel writes the constructor's
 * copies back, so they have to be taken before anything on the page can change a setting.
 */
#include "ui/options/OMAFilterPage.h"

#include <algorithm>
#include <set>

#include "common/ReplaceAll.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigSections.h"
#include "platform/gui/Clipboard.h"
#include "ui/html/HtmlResources.h"

using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;

using nbconfig::ConfigValueWindowSymbols;
using nbconfig::LayoutOf;
using nbconfig::QVConfig;
using nbconfig::QVConfigLayout;
using plat::CWnd;
using nbui::html::AttachEventProperty;
using nbui::html::ComPtr;
using nbui::html::GetResourceUrlPrefix;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElementCollection;
using nbui::html::QVFormWindowsHtml;

namespace nbui::options {

namespace {
constexpr const char* kItemClass = "sellistitem";
constexpr const char* kListIds[3] = {"IncludedSymbols", "ExcludedSymbols", "HighlightedSymbols"};

// Null without a configuration, without a layout section, or for an index outside 0 to 2. The
// order of the maps has to match kListIds, since both are indexed by the same number.
ConfigValueWindowSymbols* ListMap(QVConfig* c, int which) {
  QVConfigLayout* section = c ? LayoutOf(c) : nullptr;
  if (!section) return nullptr;
  ConfigValueWindowSymbols* maps[3] = {&section->IncludeSymbols, &section->ExcludeSymbols, &section->HighlightSymbols};
  return which >= 0 && which < 3 ? maps[which] : nullptr;
}
}  // namespace

void PasteSymbolsInto(std::vector<std::string>& list, std::string_view clipboard) {
  for (std::string& piece : StringUtil::SplitTextAtAny(clipboard, ",; \n\r\t"))
    if (!piece.empty() && std::find(list.begin(), list.end(), piece) == list.end()) list.push_back(std::move(piece));
}

void PasteSortedSymbolsInto(std::vector<std::string>& list, std::string_view clipboard) {
  // The list and the pasted pieces as one set, in byte order.
  std::set<std::string> items(list.begin(), list.end());
  // With "." among the separators, a list holding XYZ that receives "ABC.D;XYZ" ends as ABC, D,
  // XYZ: the dotted symbol becomes two entries and the repeated one is absorbed by the set.
  for (std::string& piece : StringUtil::SplitTextAtAny(clipboard, ",.; \n\r\t"))
    if (!piece.empty()) items.insert(std::move(piece));
  list.assign(items.begin(), items.end());
}

QVFormWindowsOMA::QVFormWindowsOMA(NBOptionsMostActive& w, CWnd* parent)
    : QVFormWindowsHtml(&w, parent, GetResourceUrlPrefix() + kPage, {0, 2, 766, 254}), window(w) {
  filterSnapshot = window.state->filterText.value;
  for (int i = 0; i < 3; ++i) snapshots[i] = List(i);
}

std::vector<std::string> QVFormWindowsOMA::List(int which) const {
  ConfigValueWindowSymbols* map = ListMap(window.Config(), which);
  // A window without an allocated id (below zero) has no entry to look up. That case, a missing
  // map and a missing entry all read as an empty list, so callers can't tell them apart.
  if (!map || window.AllocatedId() < 0) return {};
  auto* list = map->Find(window.AllocatedId());
  return list ? list->value : std::vector<std::string>();
}

void QVFormWindowsOMA::StoreList(int which, const std::vector<std::string>& list) {
  if (ConfigValueWindowSymbols* map = ListMap(window.Config(), which); map && window.AllocatedId() >= 0) map->Put(window.AllocatedId(), list);
}

void QVFormWindowsOMA::OnReady() {
  ComPtr<HtmlElementCollection> all;
  if (GetAllElements(all)) {
    const HtmlDoc doc(all);
    HTMLEventSinks::OnClick(sinks, doc.GetElement("ButtonPasteIncludes").shared(), this, &QVFormWindowsOMA::OnPasteIncludes);
    HTMLEventSinks::OnClick(sinks, doc.GetElement("ButtonPasteExcludes").shared(), this, &QVFormWindowsOMA::OnPasteExcludes);
    HTMLEventSinks::OnClick(sinks, doc.GetElement("ButtonPasteHighlights").shared(), this,
                            &QVFormWindowsOMA::OnPasteHighlights);
    // A ticked box or an edited list reaches the window at once.
    for (const char* id : {"indices", "equities", "usesymbollist", kListIds[0], kListIds[1], kListIds[2]})
      AttachEventProperty(doc.GetElement(id), "onpropertychange", elementHandler);
  }
  QVFormWindowsHtml::OnReady();
}

void QVFormWindowsOMA::LoadHtml() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  // Filling changes the very elements whose onpropertychange is hooked in OnReady. The guard is
  // held to the end of the method so that a half-filled page isn't read back over the stored
  // lists.
  Suppress quiet(*this);
  const OMAFilter f = window.state->Filter();
  doc.SetChecked("equities", f.equities);
  doc.SetChecked("indices", f.indices);
  doc.SetChecked("usesymbollist", f.useSymbolList);
  for (int i = 0; i < 3; ++i) doc.FillTextList(kListIds[i], List(i), kItemClass, "li");
}

void QVFormWindowsOMA::UpdateConfigFromHTML() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  // Starts from the stored filter, so whatever the reads below don't overwrite keeps its stored
  // value.
  OMAFilter f = window.state->Filter();
  doc.GetChecked("equities", f.equities);
  doc.GetChecked("indices", f.indices);
  doc.GetChecked("usesymbollist", f.useSymbolList);
  if (f.ToText() != window.state->filterText.value) window.state->filterText.Set(f.ToText(), true);
  for (int i = 0; i < 3; ++i) {
    std::vector<std::string> items;
    // A list that can't be read from the page is left as stored. The comparison includes order, so
    // a mere reordering is stored too.
    if (doc.GetChildTexts(kListIds[i], items) && items != List(i)) StoreList(i, items);
  }
  window.ApplyLists();
}

bool QVFormWindowsOMA::OKToCancel() {
  // Settings that still equal their copies aren't written again, but the window applies its lists
  // in either case.
  if (window.state->filterText.value != filterSnapshot) window.state->filterText.Set(filterSnapshot, true);
  for (int i = 0; i < 3; ++i)
    if (List(i) != snapshots[i]) StoreList(i, snapshots[i]);
  window.ApplyLists();
  return true;
}

void QVFormWindowsOMA::PasteInto(std::string_view listId) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  std::vector<std::string> items;
  doc.GetChildTexts(listId, items);
  PasteSortedSymbolsInto(items, clipboardText ? clipboardText() : plat::GetClipboardText());
  {
    // The guard ends with this block; the single read-back after it then stores the finished list
    // instead of the steps of the refill.
    Suppress quiet(*this);
    doc.FillTextList(listId, items, kItemClass, "li");
  }
  UpdateConfigFromHTML();
}

OMAFilterPage::OMAFilterPage(NBOptionsMostActive& w)
    : FormHostPage(kTemplate, w, [&w](QVBaseWnd2&, CWnd* parent) { return std::make_unique<QVFormWindowsOMA>(w, parent); }) {}

}  // namespace nbui::options
