/*
 * Logs an application in to a local test server and gives settings pages a host window, then
 * reports the requests that the server side collected. LogIn comes first, because SettledRequests
 * writes through the current configuration that the login leaves set. The request list is shared
 * under mutex_.
 */
#include "tests/support/SettingsPageFixture.h"

#include "config/QVConfig.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/PageHostWnd.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::ConfigRows;
using nbconfig::ConfigValueString;
using nbconfig::QVConfig;

using plat::CRect;
using plat::CWnd;
using nbbusiness::Application;
using nbbusiness::LoginSequence;
using nbbusiness::StartupSettings;
namespace settingstest {

void SettingsPageFixture::LogIn(const ConfigRows& rows) {
  if (!rows.empty()) server_.AddRows(kUser, rows);
  const uint16_t port = server_.Start(0);
  // A failed ASSERT only returns from LogIn, so the caller has to check for a fatal failure before
  // going on.
  ASSERT_NE(port, 0);
  app_ = std::make_unique<Application>(StartupSettings{}, nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  if (quoteData_) app_->MarketData().Quotes().SetQuoteData(quoteData_);
  config_ = app_->CreateUserConfig(kUser);
  bool ended = false, ok = false;
  login_ = std::make_unique<LoginSequence>(*app_, [&](bool good, const std::string&) {
    ended = true;
    ok = good;
  });
  login_->Start("127.0.0.1", port, false, kUser, kPassword);
  ASSERT_TRUE(apptest::PumpUntil([&] { return ended; }));
  ASSERT_TRUE(ok);
  apptest::PumpPending();
  ASSERT_NE(QVConfig::current, nullptr);
  // Pages made on the host without the dialog are handed the trader's configuration.
  host_ = std::make_unique<nbtest::PageHostWnd>(config_.get());
  ASSERT_TRUE(host_->CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1200, 800), nullptr, 0));
}

std::vector<std::string> SettingsPageFixture::SettledRequests() {
  ConfigValueString& marker = QVConfig::current->Settings().UserIndex;
  // A new number for each call keeps an older marker from ending the wait: with markers_ at 2,
  // this call writes MK3 and waits for a request ending in "|MK3".
  const std::string text = "MK" + std::to_string(++markers_);
  marker.Set(text, true);
  const std::string tail = "|" + text;
  EXPECT_TRUE(apptest::PumpUntil([&] {
    // Locked per check, so the mutex is free while the queue is pumped.
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& r : requests_)
      if (r.size() >= tail.size() && r.compare(r.size() - tail.size(), tail.size(), tail) == 0) return true;
    return false;
  })) << "the marker row never arrived";
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  // Drops the markers, and with them any other request that mentions UserIndex.
  for (const auto& r : requests_)
    if (r.find("UserIndex") == std::string::npos) out.push_back(r);
  requests_.clear();
  return out;
}

}  // namespace settingstest
