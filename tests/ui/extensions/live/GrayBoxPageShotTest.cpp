// The runner window's "Extension" page in the live web view: the library, the default log
// folder text and the start at logon shown from the window's settings, and a typed folder
// read back. A screenshot of the page is left in the build folder.
#include <gtest/gtest.h>

#include "tests/support/LiveWebView.h"
#include "tests/support/PageDocument.h"
#include "tests/support/WebEngineProcessEnd.h"

#include <cstdlib>
#include <functional>
#include <string>

#include "config/QVConfig.h"
#include "platform/core/DataPaths.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/QtWindowBackend.h"
#include "ui/extensions/GrayBoxPage.h"
#include "ui/extensions/NBGrayBoxWnd.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlLiveBackend.h"
#include "ui/html/QVFormWindowsHtml.h"

#include "tests/support/LivePageHelpers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::QVConfig;

using plat::CRect;
using plat::CWnd;
using nbui::extensions::NBGrayBoxWnd;
using nbui::extensions::QVFormGrayBox;

using nbui::html::EvalScript;
using nbui::html::FocusPageElement;
using nbui::html::HtmlDoc;
using nbui::html::SetHtmlBackendFactory;

namespace {

[[maybe_unused]] const bool kEndsAsTheProgramDoes = nbtest::InstallWebEngineProcessEnd();

struct GrayBoxPageLive : ::testing::Test {
  void SetUp() override {
    nbtest::StartLiveWebView();
    if (IsSkipped() || HasFatalFailure()) return;
    QVConfig::current = &config;
    wnd.Impl().dllName.Set("/opt/extensions/sample.so", false);
    wnd.Impl().autoStart.Set(true, false);
    ASSERT_TRUE(parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 780, 270), nullptr, 0));
    page = std::make_unique<QVFormGrayBox>(wnd, &parent);
    page->config = &config;
    page->Activate(0);
    ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return page->loaded; }, 60000));
  }
  void TearDown() override {
    page.reset();
    SetHtmlBackendFactory(nullptr);
    QVConfig::current = nullptr;
  }
  HtmlDoc Doc() { return nbtest::PageDoc(*page); }
  // Brings the mirror up to date with the page until done() holds.
  bool MirrorShows(const std::function<bool()>& done) { return nbtest::AfterPageScript(page->control, "", done); }

  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  NBGrayBoxWnd wnd{nbtest::TestContext()};
  CWnd parent;
  std::unique_ptr<QVFormGrayBox> page;
};

TEST_F(GrayBoxPageLive, ShowsTheSettingsAndReadsATypedFolder) {
  std::string dll, folder;
  bool on = false;
  ASSERT_TRUE(MirrorShows([&] { return Doc().GetValue("dll_name", dll) && dll == "/opt/extensions/sample.so"; }))
      << dll;
  EXPECT_TRUE(Doc().GetValue("log_path", folder));
  EXPECT_EQ(folder, QVFormGrayBox::kDefaultFolderText);
  EXPECT_TRUE(Doc().GetChecked("auto_start", on) && on);
  // The page's picture once the view has painted it (not all one colour).
  QImage shot;
  const auto painted = [&] {
    shot = plat::QtWindowBackend::WidgetOf(parent)->grab().toImage();
    const QRgb first = shot.pixel(shot.width() / 4, shot.height() / 4);
    for (int y = 0; y < shot.height(); y += 3)
      for (int x = 0; x < shot.width(); x += 3)
        if (shot.pixel(x, y) != first && qGray(shot.pixel(x, y)) < 128) return true;
    return false;
  };
  EXPECT_TRUE(plat::GuiApplication::Instance()->RunUntil(painted, 60000));
  EXPECT_TRUE(shot.save(QString::fromStdString(std::string(NB_SHOT_DIR) + "/graybox-page.png"), "PNG"));
  EvalScript(page->control, "document.getElementById('log_path').value = '/var/log/ext';");
  ASSERT_TRUE(MirrorShows([&] { return Doc().GetValue("log_path", folder) && folder == "/var/log/ext"; })) << folder;
  page->SaveHtml();
  EXPECT_NE(wnd.Impl().logPath.value.find("/var/log/ext"), std::string::npos) << wnd.Impl().logPath.value;
  // A folder outside the data folder is read, and the logs stay in the data folder.
  EXPECT_EQ(wnd.Impl().GetLogFolder(), plat::UserDataFolder().string());
}

// The page puts the focus on the library field: keys typed then reach that field, not the
// window that hosts the page (the field once took no typed text).
TEST_F(GrayBoxPageLive, TypedKeysReachTheLibraryField) {
  std::string dll;
  ASSERT_TRUE(MirrorShows([&] { return Doc().GetValue("dll_name", dll) && dll == "/opt/extensions/sample.so"; }))
      << dll;
  FocusPageElement(*page, "dll_name");
  QWidget* host = plat::QtWindowBackend::WidgetOf(page->control);
  ASSERT_NE(host, nullptr);
  // The window the trader types in is the active one; the page's focus call then holds.
  host->window()->activateWindow();
  ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return QApplication::activeWindow() == host->window(); },
                                                         60000));
  FocusPageElement(*page, "dll_name");
  QWidget* target = nullptr;
  ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil(
      [&] {
        target = QApplication::focusWidget();
        return target != nullptr && target != host;
      },
      60000));
  // The page has run its focus script (scripts run in order) before the keys come.
  ASSERT_TRUE(MirrorShows([] { return true; }));
  for (const char c : std::string("xyz")) {
    const int key = Qt::Key_X + (c - 'x');
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(c)));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(QChar(c)));
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
  }
  EXPECT_TRUE(MirrorShows([&] { return Doc().GetValue("dll_name", dll) && dll.find("xyz") != std::string::npos; }))
      << dll;
}

}  // namespace
