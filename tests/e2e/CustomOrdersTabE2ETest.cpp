// A command made on the settings dialog's "Custom Orders" tab, from New to the simulated
// executor: its form filled as a trader fills it, "Map Key Now" handing it to the keyboard
// mapping tab, F2 mapped there, OK; F2 pressed in a quote window sends its order.
#include <gtest/gtest.h>

#include "Business/marketdata/Quote.h"
#include "commands/CommandCustom.h"
#include "commands/KeyCommands.h"
#include "commands/QVConfigCommands.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/e2e/DeskWindows.h"
#include "tests/e2e/QuoteDeskFixture.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "ui/commands/CommandFormCustomHTML.h"
#include "ui/commands/CustomCommandsPage.h"
#include "ui/controls/QVResources.h"
#include "ui/frame/base/QVWnd.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlText.h"
#include "ui/settings/QVFormKeyboardMapping2.h"
#include "ui/settings/QVOptionsDlg.h"

using nbui::frame::KeyPreTranslationEnvironment;
using nbui::frame::QVWnd;

using nbaccounts::Account;
using nbconfig::QVKeyStroke;
using plat::CRect;
using plat::CWnd;
using nbui::controls::QVResources;
using nbcommands::GetKeyCommandHooks;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;

using nbui::commands::CommandFormCustomHTML;
using nbui::commands::QVFormCustomCommands2;
using nbui::html::ComPtr;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
using nbui::html::HtmlElementCollection;
using nbui::settings::KeyMappingPage;
using nbui::settings::QVFormKeyboardMapping2;
using nbui::settings::QVOptionsDlg;
namespace HtmlText = nbui::html::HtmlText;

using nbmarketdata::Quote;

namespace {

using accttest::PumpUntil;
using e2etest::DeskWindow;
using e2etest::OpenKeyWindows;
using e2etest::PressIn;

// Drives the real settings dialog and its HTML pages over a fake window backend. The static
// helpers act on a page as a user would, and the quote, account and simulated executor come from
// the base fixture.
class CustomOrdersTabE2E : public e2etest::QuoteDeskFixture {
 protected:
  // Runs before the configuration exists, so the command types are registered by the time it is
  // built. The hot key hooks become empty functions, so mapping F2 registers nothing with the
  // system.
  void BeforeConfig() override {
    EnsureGuiTestApp();
    RegisterCommandsLibrary();
    QVConfigCommands::Hooks().removeHotKey = [] {};
    QVConfigCommands::Hooks().setHotKey = [](void*, unsigned, int, int, int, unsigned) {};
  }
  // The dialog goes before the host window that is its parent. The rest is process-wide state:
  // hooks, key environment and page registrations left in place would carry over into the next
  // test.
  void BeforeTearDown() override {
    dialog.reset();
    host.DestroyWindow();
    QVWnd::Environment() = KeyPreTranslationEnvironment{};
    GetKeyCommandHooks() = {};
    QVOptionsDlg::RegisterPage(QVOptionsDlg::kCustomOrders, nullptr);
    QVOptionsDlg::RegisterPage(QVOptionsDlg::kKeyboard, nullptr);
    QVConfigCommands::Hooks() = {};
  }
  // Looks the element up afresh on each call and gives null when the page has no document yet or
  // no such id or name.
  template <class Page>
  static HtmlElement::Ptr El(Page& page, const std::string& id) {
    auto doc = page.control.Document();
    return doc ? doc->FindByIdOrName(HtmlText::Utf8OrAnsiToWide(id)) : nullptr;
  }
  // A missing element ends this helper alone: the failure is recorded, but the calling test runs
  // on to its next line.
  template <class Page>
  static void Click(Page& page, const std::string& id) {
    auto e = El(page, id);
    ASSERT_TRUE(e) << id;
    page.control.Document()->Click(e);
  }
  template <class Page>
  static void Type(Page& page, const std::string& id, const std::string& text) {
    auto e = El(page, id);
    ASSERT_TRUE(e) << id;
    // The value has to be in place before the change event, since the event is what tells the
    // page's handlers to read it.
    e->SetValue(HtmlText::Utf8OrAnsiToWide(text));
    page.control.Document()->Fire(e, "change");
  }
  template <class Page>
  static void Choose(Page& page, const std::string& id, const std::string& value) {
    ComPtr<HtmlElementCollection> all;
    ASSERT_TRUE(page.GetAllElements(all));
    // Selects by the option's value, not its visible caption, and fails when the list has no such
    // value.
    ASSERT_TRUE(HtmlDoc(all).SelectValue<std::string>(id, value)) << id;
    page.control.Document()->Fire(El(page, id), "change");
  }

  // Declared ahead of the windows so that it outlives them, as members are destroyed in reverse
  // order.
  plat::WindowLayerFakeBackend fake;
  CWnd host;
  std::unique_ptr<QVOptionsDlg> dialog;
  DeskWindow frame, quoteWnd;
};

TEST_F(CustomOrdersTabE2E, ACommandMadeOnTheTabAndMappedWithMapKeyNowSendsItsOrder) {
  config->Init();
  auto* section = dynamic_cast<QVConfigCommands*>(config->Commands());
  ASSERT_NE(section, nullptr);
  Account& a = Ready();
  group->SetSymbol("IBM", 0, "", nullptr);
  std::shared_ptr<Quote> quote = marketData->Quotes().Get("IBM", true);
  // The order's price is worked out from the ask, so the test goes no further until one has
  // streamed in.
  ASSERT_TRUE(PumpUntil([&] { return quote->IsValid() && quote->visibleAsk > 0; }));

  QVResources::Get();
  // Both pages must be registered before the dialog is created, because it opens straight on the
  // custom orders page.
  QVFormCustomCommands2::Register();
  QVFormKeyboardMapping2::Register();
  ASSERT_TRUE(host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1200, 800), nullptr, 0));
  dialog = std::make_unique<QVOptionsDlg>(QVOptionsDlg::kCustomOrders, &host, config.get(), nullptr);
  ASSERT_TRUE(dialog->Create(QVOptionsDlg::kTemplate, &host));
  auto* tab = dynamic_cast<QVFormCustomCommands2*>(dialog->currentPage);
  ASSERT_NE(tab, nullptr);
  auto& list = tab->ListPage();
  ASSERT_TRUE(PumpUntil([&] { return list.pageReady; }));

  // New makes "CUSTOM" and opens its form.
  Choose(list, "command-type", "Custom");
  Click(list, "new-button");
  ASSERT_TRUE(list.forms.count("CUSTOM"));
  auto* form = dynamic_cast<CommandFormCustomHTML*>(list.forms.at("CUSTOM").get());
  ASSERT_NE(form, nullptr);
  // Typing waits until the form has been filled with the command's own values.
  ASSERT_TRUE(PumpUntil([&] { return form->PageFilled(); }));
  Type(*form, "name-value", "buyibm");
  Click(*form, "side-radio-buy");
  Type(*form, "market-edit", "arca");
  // One cent through the reference price chosen next: with the ask at 336.52 a buy goes out at
  // 336.53.
  Type(*form, "through", "0.01");
  Choose(*form, "through_ref_price", "2");
  Click(*form, "OrdersizeNoPosQuantityCheck");
  Type(*form, "NoPosQuantityTextInput", "200");
  // One minute and thirty seconds, which reaches the executor as a time in force of 90.
  Type(*form, "tif-input", "00:01:30");
  Click(*form, "popup-radio-no");
  // Saves the command and switches the dialog's page, which is why currentPage is read again
  // below.
  Click(*form, "savemapbutton");

  // The keyboard mapping tab shows the command chosen; F2 is mapped to it.
  auto* keys = dynamic_cast<QVFormKeyboardMapping2*>(dialog->currentPage);
  ASSERT_NE(keys, nullptr) << "Map Key Now opens the keyboard mapping tab";
  ASSERT_NE(keys->commandList.GetSelectedEntry(), nullptr);
  EXPECT_EQ(keys->commandList.GetSelectedEntry()->name, "BUYIBM");
  // Answers yes to any question the page asks, so no message box holds up the test.
  keys->confirm = [](const std::string&) { return true; };
  const QVKeyStroke f2 = QVKeyStroke::Of(VK_F2, 0);
  // Stays -1 when no row holds F2, which the assertion after the loop catches.
  int row = -1;
  for (int i = 0; i < keys->keyList.GetCount(); ++i)
    if (keys->keyList.GetEntry(i)->key == f2) row = i;
  ASSERT_GE(row, 0);
  keys->keyList.SetCurSel(row);
  // The selection is set in code, so the notification a user's click would cause is delivered by
  // hand before the Map button is pressed.
  keys->OnCommand(MAKEWPARAM(KeyMappingPage::kKeyList, LBN_SELCHANGE), 0);
  keys->OnCommand(MAKEWPARAM(KeyMappingPage::kMap, BN_CLICKED), 0);
  dialog->OnOK();
  // The name typed as "buyibm" is stored in capitals. This check must stop the test first, since
  // the at() lookup further down throws on a missing key.
  ASSERT_TRUE(section->UserCommands.value.count("BUYIBM"));
  EXPECT_EQ(section->CommandMap.value.at(f2), "BUYIBM");

  // F2 in a quote window of the frame.
  auto command = section->UserCommands.value.at("BUYIBM");
  command->SetAccount(&a);  // no application here to select the account
  // Rebuilds the key lookup from the new mapping before the windows that receive F2 are opened.
  section->RebuildKeyTables();
  ASSERT_TRUE(OpenKeyWindows(*config, group, frame, quoteWnd));
  EXPECT_TRUE(PressIn(frame, quoteWnd, VK_F2));
  ASSERT_TRUE(WaitForSimOrders(1)) << Lines();
  const auto orders = SimOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].symbol, "IBM");
  EXPECT_EQ(orders[0].side, 'B');
  EXPECT_EQ(orders[0].shares, 200);
  EXPECT_EQ(orders[0].timeInForce, 90);
  EXPECT_DOUBLE_EQ(orders[0].price, 336.53) << "one cent through the ask";
}

}  // namespace
