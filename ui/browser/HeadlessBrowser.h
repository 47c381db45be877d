#pragma once
// The headless browser: a page that loads nothing. Tests play the page's side: finish a
// load (the main frame's ready), call nb_to_host, move the page to another address; and read
// what the window asked of it (loads, scripts, messages sent to the page).
#include <string>
#include <vector>

#include "ui/browser/BrowserPage.h"

namespace nbui::browser {

class HeadlessBrowserPage final : public BrowserPage {
 public:
  HeadlessBrowserPage(plat::CWnd& host, const plat::RECT& client, const BrowserPageOptions& options, BrowserPageCallbacks callbacks);
  ~HeadlessBrowserPage() override;

  void Load(const std::string& url) override { loads.push_back(url); }
  void RunScript(const std::string& code) override { scripts.push_back(code); }
  void SendToPage(const std::string& jsonArray) override { sent.push_back(jsonArray); }
  void SetGeometry(const plat::RECT& client) override {
    geometry = client;
    ++fits;
  }
  std::string Url() const override { return url_; }

  // The page's side.
  // The last load ends (url: where it ended, default the address asked for).
  void FinishLoad(bool ok = true, std::string url = {});
  // nb_to_host(...) with its arguments as a JSON array.
  void CallToHost(const std::string& jsonArray);
  void SetUrl(std::string url) { url_ = std::move(url); }

  // Every headless page alive, oldest first.
  static const std::vector<HeadlessBrowserPage*>& Live();
  static HeadlessBrowserPage* Newest();

  plat::CWnd& host;
  BrowserPageOptions options;
  plat::RECT geometry{};
  int fits = 0;
  std::vector<std::string> loads, scripts, sent;

 private:
  BrowserPageCallbacks callbacks_;
  std::string url_;
};

}  // namespace nbui::browser
