/*
 * Edits two order definitions through a single HTML page that shows one of them at a time. The
 * constructor copies both from the config; a tab change stores the page into the definition being
 * left and fills it from the one being entered. Saving first stores the visible tab, then puts
 * copies of both into the config. Until the page reports ready, filling and storing do nothing, so
 * the copies stay as they were loaded. Tab index, definition index and config slot must stay in
 * the same order.
 */
#include "ui/settingspages/SuperSmartPage.h"

#include <algorithm>
#include <cstdio>

#include "Business/ApplicationQuoteData.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/Quote.h"
#include "commands/CommandSmart07.h"
#include "commands/CommandsSection.h"
#include "commands/QVConfigCommands.h"
#include "runtime/DpiPoints.h"
#include "runtime/TextHelpers.h"
#include "runtime/TimeInForce.h"
#include "ui/controls/QVResources.h"
#include "ui/frame/base/SettingsPageTemplate.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/HtmlText.h"
#include "ui/settings/QVOptionsDlg.h"
#include "ui/settingspages/PageHelpers.h"

using nbui::frame::SettingsPageTemplate;

using nbconfig::QVConfig;
using plat::BS_OWNERDRAW;
using plat::CWnd;
using plat::DialogTemplate;
using nbui::controls::QVResources;
using nbui::controls::QVTabButton;
using nbcommands::CommandSmart07;
using nbcommands::CommandsSectionOf;
using nbcommands::ConfigValueCommandSmart07;
using nbcommands::QVConfigCommands;

using nbui::html::ComPtr;
using nbui::html::GetResourceUrlPrefix;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
using nbui::html::HtmlElementCollection;
using nbui::html::NBHTMLControl;
using nbui::settings::QVOptionsDlg;
using nbui::settings::QVTabFormWithTabs;
using nbui::settings::SmartRemainders;
namespace HtmlText = nbui::html::HtmlText;

namespace nbui::settingspages {

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::FormatDuration;
using nbrt::ParseDuration;
using nbrt::kTifGoodTillClose;
using nbrt::kTifSettingDay;
using nbrt::kTifSettingMarketDay;

using nbmarketdata::GlobalQuoteData;
using nbmarketdata::MarketCodeSynonyms;

namespace {

UINT RegisterSuperSmartTemplate() {
  // The initializer of a function-local static runs once, so opening the form again does not
  // register the template again. The constructor calls this while building its base class, so the
  // template is in place before the base receives its id.
  static const bool registered = [] {
    DialogTemplate t = SettingsPageTemplate(383, 136, 10);
    // The ids here are those the constructor binds to its button and control objects; the two sets
    // must agree.
    t.items = {{"BUTTON", "Super Smart 2", QVFormSmart07Orders::kSuperSmart2Id, BS_OWNERDRAW, 0, 0, 50, 12},
               {"BUTTON", "Super Smart 1", QVFormSmart07Orders::kSuperSmart1Id, BS_OWNERDRAW, 0, 0, 50, 12},
               {NBHTMLControl::kClassName, "", NBHTMLControl::kControlId, WS_TABSTOP, 0, 0, 383, 120}};
    plat::RegisterDialogTemplate(QVFormSmart07Orders::kTemplate, t);
    return true;
  }();
  (void)registered;
  return QVFormSmart07Orders::kTemplate;
}

// Gives the caller an object of its own, so edits on the page do not reach the config before a
// save, and later edits do not reach what was saved. With nothing stored, the result is a default
// definition instead of null.
std::shared_ptr<CommandSmart07> CopyOf(const std::shared_ptr<CommandSmart07>& stored) {
  if (!stored) return std::make_shared<CommandSmart07>();
  return std::dynamic_pointer_cast<CommandSmart07>(stored->Clone());
}

// The text shown is also what a later store reads back, so finer digits are lost: 0.126 is shown
// as "0.13" and comes back as 0.13.
std::string TwoDecimals(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

// A price field's value as shown (two decimals), 0 when unreadable.
double ReadPrice(const HtmlDoc& doc, const char* id) {
  double v = 0;
  doc.GetValue<double>(id, v);
  return v;
}

// Good-till-close is shown as the market-day setting, and ReadTif turns it back. The two must
// remain each other's reverse, or a value would change just by being shown and stored.
int32_t ShownTif(int32_t v) { return v == kTifGoodTillClose ? kTifSettingMarketDay : v; }

// The value and its notes beside it: the note of the value shown, the others hidden.
void ShowTif(const HtmlDoc& doc, const char* id, int32_t v) {
  const int32_t shown = ShownTif(v);
  doc.SetValue<std::string>(id, FormatDuration(shown));
  const auto input = doc.GetElement(id);
  if (!input || input->Parent() == nullptr) return;
  // The order of the tests matters: the day settings are matched before 0 and before plain
  // durations. A 0 that is neither day setting picks "ioc", and a duration that is none of the
  // named values picks "other".
  const char* which = v == kTifSettingDay             ? "day"
                      : shown == kTifSettingMarketDay ? "dayonly"
                      : v == 0                        ? "ioc"
                      : v != kTifGoodTillClose        ? "other"
                                                      : "";
  // Only siblings carrying "data-sibid" are switched; others beside the field keep their display.
  for (const auto& sibling : input->Parent()->Children()) {
    const auto sibId = sibling->GetAttribute("data-sibid");
    if (sibId) HtmlElement::SetDisplay(sibling.get(), HtmlText::WideToUtf8(*sibId) == which ? "block" : "none");
  }
}

int32_t ReadTif(const HtmlDoc& doc, const char* id) {
  std::string text;
  doc.GetValue<std::string>(id, text);
  const int32_t seconds = ParseDuration(text);
  // Both market-day and good-till-close end up stored as good-till-close.
  return seconds == kTifSettingMarketDay ? kTifGoodTillClose : seconds;
}

}  // namespace

QVFormSmart07OrdersImpl::QVFormSmart07OrdersImpl(QVFormSmart07Orders& p) : page(p) {}

// The loaded flag is tested first, so the control is not asked for elements before its page is
// ready. A false result makes Store leave its definition untouched, so saving early does not
// replace values with blanks.
bool QVFormSmart07OrdersImpl::GetAllElements(ComPtr<HtmlElementCollection>& out) const {
  return loaded && control.GetAllElements(out);
}

void QVFormSmart07OrdersImpl::Fill(const CommandSmart07& d) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  // Kind 3 is "same" and every other kind shows as "opposite". Store writes only 2 or 3, so a
  // definition of another kind becomes 2 once it has been shown and stored with "opposite" still
  // checked.
  doc.SetChecked("relativetargetopposite", d.TargetKind() != 3);
  doc.SetChecked("relativetargetsame", d.TargetKind() == 3);
  const std::vector<std::string>& preferred = d.PreferredMarkets();
  doc.FillTextList("PreferredMarkets", preferred, "sellistitem", "li");
  // Codes already preferred are left out, so a market does not stand in both lists.
  std::vector<std::string> choices;
  for (const auto& code : MarketCodeSynonyms::Markets())
    if (std::find(preferred.begin(), preferred.end(), code) == preferred.end()) choices.push_back(code);
  doc.FillTextList("PreferredMarketChoices", choices, "sellistitem", "li");
  const auto quotes = nbbusiness::SessionQuoteData(page.Session());
  // Without session quote data the direct book names are an empty set; the current route is passed
  // along either way.
  const std::vector<std::string> remainders =
      SmartRemainders(d.PostRoute(), quotes ? quotes->directBookNames : GlobalQuoteData::IdSet{});
  if (doc.FillSelect("Remainder", remainders, remainders)) doc.SelectValue<std::string>("Remainder", d.PostRoute());
  doc.SetValue<std::string>("MarketableLimit", TwoDecimals(d.MarketableLimit()));
  doc.SetValue<std::string>("Through", TwoDecimals(d.ThroughDistance()));
  doc.SetValue<long>("OverSprayShares", d.Overspray());
  doc.SetChecked("ConfirmYes", d.Confirm());
  doc.SetChecked("ConfirmNo", !d.Confirm());
  ShowTif(doc, "TIFInd", d.IndividualTif());
  ShowTif(doc, "TIF", d.TimeInForce());
}

void QVFormSmart07OrdersImpl::Store(CommandSmart07& d) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  // Everything is read into locals before the first setter runs. Only one box of each pair is
  // read, since the other is its opposite: "opposite" unchecked means "same", and "ConfirmYes"
  // unchecked means no confirmation.
  bool opposite = false, confirm = false;
  std::vector<std::string> markets;
  std::string remainder;
  long overspray = 0;
  doc.GetChecked("relativetargetopposite", opposite);
  doc.GetChildTexts("PreferredMarkets", markets);
  doc.GetSelectedValue<std::string>("Remainder", remainder);
  const double through = ReadPrice(doc, "Through");
  const double limit = ReadPrice(doc, "MarketableLimit");
  doc.GetValue<long>("OverSprayShares", overspray);
  doc.GetChecked("ConfirmYes", confirm);
  const int32_t individual = ReadTif(doc, "TIFInd"), total = ReadTif(doc, "TIF");
  d.SetTimeInForce(total);
  d.SetConfirm(confirm);
  d.SetIndividualTif(individual);
  d.SetThroughDistance(through);
  // The page has no field for this value; each store sets it to 0, whatever the definition held,
  // and the distance set just before comes from the "Through" field.
  d.SetThrough(0);
  d.SetPreferredMarkets(std::move(markets));
  d.SetPostRoute(std::move(remainder));
  d.SetTargetKind(opposite ? 2 : 3);
  d.SetMarketableLimit(limit);
  d.SetOverspray(static_cast<int32_t>(overspray));
}

QVFormSmart07Orders::QVFormSmart07Orders(CWnd* parent)
    : QVTabFormWithTabs(RegisterSuperSmartTemplate(), QVResources::Get().GetFormLayout("QVFormSmart07Orders"), parent),
      impl(std::make_unique<QVFormSmart07OrdersImpl>(*this)) {
  auto select = [this](QVTabButton& b) { SelectTabById(b.GetDlgCtrlID()); };
  impl->superSmart2Button = std::make_shared<QVTabButton>("Super Smart 2", select, true);
  impl->superSmart1Button = std::make_shared<QVTabButton>("Super Smart 1", select, true);
  QVConfigCommands* commands = CommandsSectionOf(Config());
  // Index 0 is the first order and index 1 the second. A missing commands section gives two
  // default definitions.
  impl->definitions[0] = CopyOf(commands ? commands->SuperSmartOrder1.value : nullptr);
  impl->definitions[1] = CopyOf(commands ? commands->SuperSmartOrder2.value : nullptr);
  SetControlObject(kSuperSmart2Id, impl->superSmart2Button.get());
  SetControlObject(kSuperSmart1Id, impl->superSmart1Button.get());
  SetControlObject(NBHTMLControl::kControlId, &impl->control);
  // The order gives the tab index: "Super Smart 1" must be first to match definitions[0], although
  // the template and the bindings name the second button first.
  tabButtons = {impl->superSmart1Button, impl->superSmart2Button};
}

// The page's control and buttons go before the container.
QVFormSmart07Orders::~QVFormSmart07Orders() {
  impl->control.Impl()->Teardown();
  impl.reset();
}

void QVFormSmart07Orders::Register() {
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kSuperSmart, [](QVOptionsDlg* d) { return new QVFormSmart07Orders(d); });
}

BOOL QVFormSmart07Orders::OnInitDialog() {
  QVTabFormWithTabs::OnInitDialog();
  impl->control.SetWindowPos(static_cast<const CWnd*>(nullptr), DpiPoints::ToPixels(10.0), DpiPoints::ToPixels(34.0),
                             DpiPoints::ToPixels(720.0), DpiPoints::ToPixels(200.0), 0);
  // Hidden until the page is ready, so that it does not appear before its fields are filled.
  impl->control.ShowWindow(SW_HIDE);
  impl->control.LoadURL(GetResourceUrlPrefix() + kPage);
  impl->control.CallWhenReady([this] {
    impl->control.ShowWindow(SW_SHOW);
    impl->control.SetFocus();
    // Must be set before Fill, which gets no elements while it is false and would leave the page
    // blank.
    impl->loaded = true;
    impl->Fill(*impl->definitions[0]);
  });
  return TRUE;
}

// currentIndex still names the tab being left here, while in AfterTabChange it names the one
// entered. An index outside 0 and 1, such as -1 for no tab, stores nothing.
void QVFormSmart07Orders::BeforeTabChange() {
  if (currentIndex >= 0 && currentIndex < 2 && impl->definitions[currentIndex])
    impl->Store(*impl->definitions[currentIndex]);
}

void QVFormSmart07Orders::AfterTabChange() {
  if (currentIndex >= 0 && currentIndex < 2) impl->Fill(*impl->definitions[currentIndex]);
}

void QVFormSmart07Orders::PassValues(QVConfig* config) {
  // The visible tab's edits are still only on the page, so they are taken over first; those of the
  // other tab were stored when it was left.
  BeforeTabChange();
  QVConfigCommands* commands = CommandsSectionOf(config);
  if (commands == nullptr) return;
  // Same order as definitions, since the loop pairs the two by index.
  ConfigValueCommandSmart07* stored[] = {&commands->SuperSmartOrder1, &commands->SuperSmartOrder2};
  // Every save writes a fresh copy of both definitions (a new object always counts as a change).
  for (int i = 0; i < 2; ++i) stored[i]->Set(CopyOf(impl->definitions[i]), true);
}

}  // namespace nbui::settingspages
