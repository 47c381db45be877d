// The About page: services columns and rows, market texts, the version comparison, the
// download button or the up-to-date note, and the refused download addresses.
#include "ui/settings/QVFormAbout.h"

#include <gtest/gtest.h>

#include "Business/Application.h"
#include "config/QVConfig.h"
#include "platform/core/ProcessInfo.h"
#include "platform/gui/Shell.h"
#include "platform/gui/GuiApplication.h"
#include "tests/support/BareSession.h"
#include "ui/controls/QVResources.h"
#include "ui/settings/PageParts.h"
#include "ui/settings/QVOptionsDlg.h"
#include "tests/support/FakeConfigHosts.h"

using plat::CRect;
using plat::CWnd;
using plat::RECT;
using plat::SIZE;

using nbui::controls::QVResources;

using nbui::settings::AboutFacts;
using nbui::settings::AboutService;
using nbui::settings::PagePart;
using nbui::settings::QVFormAbout;
namespace pageparts = nbui::settings::pageparts;

namespace {

std::vector<std::string> openedAddresses;
bool RecordOpen(const std::string& address) {
  openedAddresses.push_back(address);
  return true;
}

TEST(AboutPage, ServicesListHasSevenOrNineColumnsAndPlainRowsWithoutATransport) {
  std::vector<std::string> headings;
  for (const auto& [h, w] : QVFormAbout::ServiceColumns(false)) headings.push_back(h);
  EXPECT_EQ(headings, (std::vector<std::string>{"Service", "Start", "On", "Type", "Re", "Info", "SSL"}));
  EXPECT_EQ(QVFormAbout::ServiceColumns(true).size(), 9u);
  EXPECT_EQ(QVFormAbout::ServiceColumns(true)[1], (std::pair<std::string, int>{"IP", 84}));

  struct Row {
    AboutService service;
    bool support;
    std::vector<std::string> cells;
  };
  const std::vector<Row> rows{
      {{"Quote", "", 0, true, false, false, "", true, false}, true,
       {"Quote", "", "0", "Y", "N", "None", "Y", "Quote", "N"}},
      {{"Config", "127.0.0.1", 7001, true, true, true, "Stream", false, true}, true,
       {"Config", "127.0.0.1", "7001", "Y", "Y", "Stream", "N", "Config", "Y"}},
      {{"News", "10.0.0.2", 7003, false, true, false, "NullStream", true, false}, false,
       {"News", "N", "N", "NullStream", "Y", "News", "N"}},
  };
  for (const auto& row : rows) EXPECT_EQ(QVFormAbout::ServiceRow(row.service, row.support), row.cells);
}

TEST(AboutPage, MarketTextsAndVersionComparison) {
  const std::vector<std::pair<char, std::string>> markets{{'D', "Closed"}, {'J', "Closed"},
                                                          {'F', "Open"},   {'G', "Extended Session"},
                                                          {'H', "Halted"}, {'M', "Morning Before"},
                                                          {'P', "Preopen"}, {'I', ""}};
  for (const auto& [letter, text] : markets) EXPECT_EQ(QVFormAbout::MarketText(letter), text) << letter;
  EXPECT_TRUE(QVFormAbout::NewerReleased("8.1.7", "8.2.513.0"));
  EXPECT_FALSE(QVFormAbout::NewerReleased("8.2.513", "8.2.513.0"));
  EXPECT_FALSE(QVFormAbout::NewerReleased("8.1.7", "")) << "no released version known";
}

// The version's suffix is the machine and system the program runs on, the same text the
// administration's About tab shows (it once said "x64-Mac" on Linux).
TEST(AboutPage, TheVersionTellsTheMachineItRunsOn) {
  const AboutFacts facts = AboutFacts::Gather(nullptr, nullptr);
  EXPECT_EQ(facts.architecture, plat::ProcessInfo::Architecture());
  EXPECT_NE(facts.architecture.find("-Linux"), std::string::npos) << facts.architecture;
}

// A page holder handing a bare session, whose debug log the page writes to.
struct SessionHolder : nbui::settings::PageHolder {
  mutable nbtest::BareSession session;
  nbconfig::ConfigHandle config;
  const nbconfig::ConfigHandle& HandedConfig() const override { return config; }
  nbbusiness::Application* HandedSession() const override { return &session.App(); }
  nbui::frame::IWindowManager* HandedWindows() const override { return nullptr; }
};

TEST(AboutPage, DownloadOpensOnlyHttpsAddressesAndLogsTheRefusal) {
  SessionHolder holder;
  plat::SetAddressOpener(&RecordOpen);
  openedAddresses.clear();
  for (const char* refused : {"file:///usr/bin/xterm", "/usr/bin/xterm", "http://download.example/new.pkg",
                              "mailto:support@example.com", ""})
    EXPECT_FALSE(QVFormAbout::OpenDownload(holder, refused)) << refused;
  EXPECT_TRUE(QVFormAbout::OpenDownload(holder, "https://download.example/new.pkg"));
  std::vector<std::string> log;
  for (const std::string& line : holder.session.DebugLines())
    if (line.rfind("CONFIG DLG: Download", 0) == 0) log.push_back(line);
  plat::SetAddressOpener(nullptr);
  EXPECT_EQ(openedAddresses, (std::vector<std::string>{"https://download.example/new.pkg"}));
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log.front(), "CONFIG DLG: Download address refused: file:///usr/bin/xterm");
}

TEST(AboutPage, PageFillsBothListsAndShowsTheButtonOnlyForANewerRelease) {
  plat::GuiApplication::EnsureCreated();
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 400), nullptr, 0));
  for (const bool newer : {true, false}) {
    QVFormAbout page(nullptr);
    ASSERT_NE(page.Layout(), nullptr);
    EXPECT_EQ(page.Layout(), QVResources::Get().GetFormLayout("QVFormAbout")) << "the page's registered layout";
    EXPECT_EQ(page.leftOffset, 17);
    page.facts.version = "8.1.7";
    page.facts.architecture = "x86_64-Linux";
    page.facts.productionVersion = newer ? "8.2.513.0" : "";
    page.facts.traderId = "TRADER7";
    page.facts.marketStatus = 'G';
    page.facts.services = {{"Quote", "127.0.0.1", 7002, true, true, true, "Stream", true, false}};
    ASSERT_TRUE(page.Create(QVFormAbout::kTemplate, &parent));
    page.ShowWindow(SW_SHOW);
    EXPECT_EQ(page.information.GetItemCount(), 3);
    EXPECT_EQ(page.information.GetItemText(0, 1), "8.1.7-x86_64-Linux");
    EXPECT_EQ(page.information.GetItemText(1, 1), "TRADER7");
    EXPECT_EQ(page.information.GetItemText(2, 1), "Extended Session");
    EXPECT_EQ(page.services.GetItemCount(), 1);
    EXPECT_EQ(page.services.GetItemText(0, 3), "Stream");
    EXPECT_EQ(page.upToDate, !newer);
    EXPECT_EQ((page.download.GetStyle() & WS_VISIBLE) != 0, newer);
    if (newer) EXPECT_EQ(page.download.GetWindowTextString(), "Download latest Nimbrel\nversion: 8.2.513.0");
    // Nothing cut or covered, the notice's first line beside "WARNING:" in bold included.
    RECT client{};
    page.GetClientRect(&client);
    const SIZE size{client.right, client.bottom};
    const std::vector<PagePart> parts = pageparts::Of(page);
    EXPECT_EQ(pageparts::Faults(parts, size), std::vector<std::string>{}) << pageparts::Describe(parts, size);
    page.DestroyWindow();
  }
  parent.DestroyWindow();
}

TEST(AboutPage, ABuiltInConfigurationAnnouncesNoNewerVersion) {
  // Nothing from the server: the page gathers its facts from the configuration's own values, and
  // the program as it stands is the newest release it knows of.
  plat::GuiApplication::EnsureCreated();
  nbconfig::QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  nbconfig::QVConfig::current = &config;
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 400), nullptr, 0));
  {
    QVFormAbout page(nullptr);
    ASSERT_TRUE(page.Create(QVFormAbout::kTemplate, &parent));
    page.ShowWindow(SW_SHOW);
    EXPECT_EQ(page.facts.version, nbbusiness::Application::GetVersionText());
    EXPECT_TRUE(page.upToDate) << "offered: " << page.facts.productionVersion;
    EXPECT_EQ(page.download.GetStyle() & WS_VISIBLE, 0u) << page.download.GetWindowTextString();
    page.DestroyWindow();
  }
  parent.DestroyWindow();
  nbconfig::QVConfig::current = nullptr;
}

}  // namespace
