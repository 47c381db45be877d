#include "ui/browser/HeadlessBrowser.h"

#include <algorithm>
#include <cctype>

using plat::CWnd;
using plat::RECT;

namespace nbui::browser {

namespace {
std::vector<HeadlessBrowserPage*>& Pages() {
  static std::vector<HeadlessBrowserPage*> pages;
  return pages;
}
BrowserPageFactory& Factory() {
  static BrowserPageFactory factory;
  return factory;
}
}  // namespace

HeadlessBrowserPage::HeadlessBrowserPage(CWnd& host, const RECT& client, const BrowserPageOptions& options,
                                         BrowserPageCallbacks callbacks)
    : host(host), options(options), geometry(client), callbacks_(std::move(callbacks)) {
  Pages().push_back(this);
}

HeadlessBrowserPage::~HeadlessBrowserPage() { std::erase(Pages(), this); }

void HeadlessBrowserPage::FinishLoad(bool ok, std::string url) {
  url_ = !url.empty() ? std::move(url) : (loads.empty() ? std::string() : loads.back());
  if (callbacks_.loaded) callbacks_.loaded(ok, url_);
}

void HeadlessBrowserPage::CallToHost(const std::string& jsonArray) {
  if (callbacks_.message) callbacks_.message(jsonArray, url_);
}

const std::vector<HeadlessBrowserPage*>& HeadlessBrowserPage::Live() { return Pages(); }

HeadlessBrowserPage* HeadlessBrowserPage::Newest() { return Pages().empty() ? nullptr : Pages().back(); }

void SetBrowserPageFactory(BrowserPageFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<BrowserPage> MakeBrowserPage(CWnd& host, const RECT& client, const BrowserPageOptions& options,
                                             BrowserPageCallbacks callbacks) {
  if (Factory()) return Factory()(host, client, options, std::move(callbacks));
  return std::make_unique<HeadlessBrowserPage>(host, client, options, std::move(callbacks));
}

std::string OriginOf(const std::string& url) {
  const auto colon = url.find("://");
  if (colon == std::string::npos || colon == 0) return {};
  std::string scheme = url.substr(0, colon);
  const size_t start = colon + 3;
  size_t end = url.find_first_of("/?#", start);
  if (end == std::string::npos) end = url.size();
  std::string authority = url.substr(start, end - start);
  if (const auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  if (authority.empty()) return {};
  std::string origin = scheme + "://" + authority;
  std::transform(origin.begin(), origin.end(), origin.begin(), [](unsigned char c) { return std::tolower(c); });
  return origin;
}

}  // namespace nbui::browser
