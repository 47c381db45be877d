#pragma once
// The settings dialog's Windows tab with its pages shown from the resource table, as the
// headless host shows them, and a hook run once by the next wait for the view: what reached
// the view meanwhile (the last keys typed, a window closed) lands during that wait.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/html/HtmlDom.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/NBHTMLControl.h"
#include "ui/settings/QVFormWindows.h"
#include "ui/settings/QVOptionsDlg.h"

namespace optiontest {

class SyncHookBackend final : public nbui::html::HtmlBackend {
 public:
  explicit SyncHookBackend(std::function<void()>& onSync) : onSync(onSync) {}
  void Load(std::string_view url, std::function<void(std::shared_ptr<nbui::html::HtmlDocument>)> ready) override {
    std::string_view markup;
    if (auto name = nbui::html::HtmlResourceNameFromUrl(url))
      if (auto found = nbui::html::FindHtmlResource(*name)) markup = *found;
    ready(nbui::html::HtmlDocument::Parse(markup, std::string(url)));
  }
  void CallScript(std::string_view, const std::vector<nbui::html::ComVariant>&) override {}
  void Sync(int) override {
    if (auto hook = std::exchange(onSync, nullptr)) hook();
  }

 private:
  std::function<void()>& onSync;
};

// Pages made while this lives show through SyncHookBackend; the Windows tab is registered.
// Both are undone at the end.
struct SyncHookPages {
  SyncHookPages() {
    nbui::html::SetHtmlBackendFactory([this](nbui::html::NBHTMLControlImpl&) { return std::make_unique<SyncHookBackend>(onSync); });
    nbui::settings::QVFormWindows::Register();
  }
  ~SyncHookPages() {
    nbui::settings::QVOptionsDlg::RegisterPage(nbui::settings::QVOptionsDlg::kWindows, nullptr);
    nbui::html::SetHtmlBackendFactory(nullptr);
  }
  SyncHookPages(const SyncHookPages&) = delete;
  SyncHookPages& operator=(const SyncHookPages&) = delete;

  // Run by the next wait for the view, then cleared.
  std::function<void()> onSync;
};

}  // namespace optiontest
