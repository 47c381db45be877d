// The window-type catalogue, the frame Layout and window trees made through the fake backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/support/HostFrameWnd.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/frame/main/LayoutPalette.h"
#include "ui/frame/base/PlaceholderWnd.h"
#include "ui/frame/main/QVTimeWnd.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::CreateWindowTree;
using nbui::frame::Layout;
using nbui::frame::Layout2;
using nbui::frame::LayoutCheckBox;
using nbui::frame::LayoutEnvironment;
using nbui::frame::LayoutFrame;
using nbui::frame::LayoutOrderLess;
using nbui::frame::LayoutPalette;
using nbui::frame::LayoutQVAccount;
using nbui::frame::LayoutStockInput;
using nbui::frame::NewDynCheckBox;
using nbui::frame::PlaceholderWnd;
using nbui::frame::QVTimeWnd;
using nbui::frame::QVWnd;
using nbui::frame::WindowSlot;

using nbconfig::QVConfig;
using plat::RECT;
using nbui::controls::DynCheckBox;

namespace nb_adt = nbcommon::nb_adt;

namespace {

std::vector<std::string> Names(const std::vector<std::shared_ptr<Layout>>& list) {
  std::vector<std::string> names;
  for (const auto& l : list) names.push_back(l->windowTypeName);
  return names;
}

}  // namespace

TEST(LayoutCatalogue, FramePalettesInOrder) {
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  LayoutFrame frame(&config);
  ASSERT_EQ(frame.palettes.size(), 1u);
  auto first = std::static_pointer_cast<LayoutPalette>(frame.children.at(0));
  EXPECT_FALSE(first->secondPalette);
  EXPECT_EQ(Names(first->palette),
            (std::vector<std::string>{"Positions3", "Account Summary", "Ticker Alert 3", "NB Chart", "Books",
                                      "Halted Symbols", "Order Imbalances", "Block Trades", "Options Most Active",
                                      "Time && Sales", "Messages3"}));
  const auto& second = *frame.palettes[0];
  EXPECT_TRUE(second.secondPalette);
  EXPECT_EQ(Names(second.palette),
            (std::vector<std::string>{"Positions3", "Account Summary", "Orders2", "Quotes", "Quote2",
                                      "Ticker Alert 3", "NB Chart", "Books", "Halted Symbols", "Order Imbalances",
                                      "Block Trades", "Options Most Active", "Watchlist3", "Time && Sales",
                                      "Messages3"}));
  // Refused and unknown names leave no trace (no options entitlement here).
  for (const char* missing : {"Option Chain", "Options Quotes", "Complex Options Order Entry", "Admin Messages", "Messages"})
    EXPECT_EQ(second.FindNamed(missing), nullptr) << missing;
  // The alias keeps its own entry and Layout.
  auto shortcuts = second.FindNamed("Shortcuts");
  auto hot = second.FindNamed("HotButtons");
  ASSERT_NE(shortcuts, nullptr);
  ASSERT_NE(hot, nullptr);
  EXPECT_NE(shortcuts, hot);
  EXPECT_EQ(shortcuts->windowTypeName, "HotButtons");
  EXPECT_EQ(shortcuts->menuCommandId, 3062);
  EXPECT_EQ(hot->menuCommandId, 3060);
  // The two palettes are separate catalogues.
  EXPECT_NE(first->FindNamed("Positions"), second.FindNamed("Positions"));
  // Six strip fields, the clock among them, and seven account fields.
  int clocks = 0, accounts = 0;
  for (const auto& child : frame.children) {
    if (child->windowKind == nb_adt::algebra_case<QVWnd, QVTimeWnd>::Tag()) ++clocks;
    if (nb_adt::is<LayoutQVAccount>(*child)) ++accounts;
  }
  EXPECT_EQ(clocks, 1);
  EXPECT_EQ(accounts, 7);
  EXPECT_EQ(frame.title, "Nimbrel Trader");
  EXPECT_EQ(frame.firstStripLayers.at(2).size(), 4u);
}

TEST(LayoutCatalogue, RegisterAddAndFind) {
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  LayoutPalette p;
  auto orders = p.AddToPalette("Orders2", &config);
  EXPECT_EQ(p.AddToPalette("Orders2", &config), orders);
  EXPECT_EQ(p.palette.size(), 1u);
  EXPECT_EQ(p.RegisterWindowType("Orders2", &config), orders);  // the created Layout is reused
  EXPECT_EQ(p.created.size(), 1u);
  auto positions = p.RegisterWindowType("Positions", &config);
  EXPECT_EQ(p.palette.size(), 1u);  // registering does not list
  EXPECT_EQ(p.AddToPalette("Positions", &config), positions);
  EXPECT_EQ(p.created.size(), 2u);
  EXPECT_EQ(p.RegisterWindowType("Admin Messages", &config), nullptr);
  EXPECT_EQ(p.byName.count("Admin Messages"), 0u);
  int32_t position = -5;
  EXPECT_EQ(p.FindEntry("Positions", &position), positions);
  EXPECT_EQ(position, 1);
  EXPECT_EQ(p.FindEntry("Watchlist", &position), nullptr);
  EXPECT_EQ(position, 2);
  EXPECT_EQ(p.FindCreated("Orders2"), orders);
  EXPECT_EQ(p.FindNamed("Orders2"), orders);
  EXPECT_EQ(p.FindNamed("Missing"), nullptr);
}

TEST(LayoutCatalogue, OrderLess) {
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  std::vector<std::shared_ptr<Layout>> list;
  for (const char* name : {"Watchlist3", "Test-Base2", "Watchlist", "Quotes", "Watchlist2"})
    list.push_back(CreateLayoutForType(name, &config));
  std::stable_sort(list.begin(), list.end(), LayoutOrderLess);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Quotes", "Watchlist", "Watchlist2", "Watchlist3", "Test-Base2"}));
}

namespace {

// A host window standing in for the frame the tree is created in.
using CatalogueHostWnd = nbtest::HostFrameWnd;

}  // namespace

TEST(LayoutWindowTree, EveryCatalogueNameOpensAWindow) {
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  config.Rights().MarketPerm.value.insert("OPTIONS");
  CatalogueHostWnd host;
  ASSERT_TRUE(host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 800, 600}, nullptr, 0));
  LayoutFrame frame(&config);
  std::vector<std::unique_ptr<QVWnd>> windows;
  for (const auto& [name, l] : frame.palettes[0]->byName) {
    SCOPED_TRACE(name);
    auto fresh = CreateLayoutForType(name, &config);
    ASSERT_NE(fresh, nullptr);
    fresh->parentWindow = &host;
    fresh->controlId = 0;
    const int before = QVWnd::CountWindowsOfKind(fresh->windowKind);
    QVWnd* w = CreateWindowTree(fresh, nbtest::TestContext());
    ASSERT_NE(w, nullptr);
    windows.emplace_back(w);
    EXPECT_EQ(w->kindTag, fresh->windowKind);
    EXPECT_EQ(QVWnd::CountWindowsOfKind(fresh->windowKind), before + 1);
    EXPECT_TRUE(w->GetCWnd()->GetStyle() & WS_VISIBLE);
    if (auto* p = dynamic_cast<PlaceholderWnd*>(w)) {
      EXPECT_EQ(p->Text(), fresh->windowTypeName);
    }
  }
  // Children of the book: the symbol entry, "Link" and the books, inside the book window.
  auto book = CreateLayoutForType("Books", &config);
  book->parentWindow = &host;
  windows.emplace_back(CreateWindowTree(book, nbtest::TestContext()));
  for (const auto& child : book->children) EXPECT_EQ(child->parentWindow, windows.back().get());
  auto* link = dynamic_cast<DynCheckBox*>(QVWnd::FindByCWnd(windows.back()->GetCWnd()->GetDlgItem(101))->window);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->textColour, 0xFFFFFFu);
  EXPECT_EQ(link->tag, -1);
  // The check box is created visible (a window made by a window factory with a control id
  // starts hidden; the check box's own creation shows it).
  EXPECT_TRUE(link->GetStyle() & WS_VISIBLE);
  // The tree's children are owned by their parent window's code; here the test frees them.
  std::vector<std::unique_ptr<QVWnd>> children;
  for (const auto& child : book->children)
    if (auto slot = QVWnd::FindByCWnd(windows.back()->GetCWnd()->GetDlgItem(child->controlId)))
      children.emplace_back(slot->window);
  EXPECT_EQ(children.size(), book->children.size());
  children.clear();
  windows.clear();
}

TEST(LayoutWindowTree, NullCreatorStillMakesChildrenAndFailedCreationRegistersNothing) {
  plat::WindowLayerFakeBackend fake;
  std::vector<std::string> logged;
  LayoutEnvironment::Instance().log = [&](const std::string&, const std::string& text) { logged.push_back(text); };

  // No creator: no window, yet the child is created, with no parent.
  auto describer = std::make_shared<Layout2>();
  auto child = std::make_shared<LayoutCheckBox>();
  child->caption = "x";
  describer->children.push_back(child);
  const int boxes = QVWnd::CountWindowsOfKind(child->windowKind);
  EXPECT_EQ(CreateWindowTree(describer, nbtest::TestContext()), nullptr);
  EXPECT_EQ(child->parentWindow, nullptr);
  EXPECT_EQ(QVWnd::CountWindowsOfKind(child->windowKind), boxes + 1);
  std::vector<std::shared_ptr<WindowSlot>> slots;
  QVWnd::ListWindowsOfKind(child->windowKind, slots);
  for (auto& slot : slots) delete slot->window;
  EXPECT_EQ(QVWnd::CountWindowsOfKind(child->windowKind), boxes);

  // A window whose creation fails (a check box given another Layout) is destroyed, not
  // registered, and gets no children: no window is open, so none of its kind is counted.
  auto wrong = std::make_shared<LayoutStockInput>(20);
  wrong->creator = NewDynCheckBox;
  wrong->windowTypeName = "Wrong";
  auto grandchild = std::make_shared<LayoutCheckBox>();
  QVWnd* untouched = reinterpret_cast<QVWnd*>(&logged);  // a marker, never dereferenced
  grandchild->parentWindow = untouched;
  wrong->children.push_back(grandchild);
  const int before = QVWnd::CountWindowsOfKind(nb_adt::algebra_case<Layout, LayoutCheckBox>::Tag());
  EXPECT_EQ(CreateWindowTree(wrong, nbtest::TestContext()), nullptr);
  EXPECT_EQ(grandchild->parentWindow, untouched);
  EXPECT_EQ(QVWnd::CountWindowsOfKind(nb_adt::algebra_case<Layout, LayoutCheckBox>::Tag()), before);
  EXPECT_EQ(logged, (std::vector<std::string>{"window creation failed: Wrong"}));
  LayoutEnvironment::Instance().log = nullptr;
}
