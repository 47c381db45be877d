#include "ui/browser/HeadlessWebPages.h"

#include <map>

#include "ui/html/HtmlResources.h"

using nbui::html::ComVariant;
using nbui::html::FindHtmlResource;
using nbui::html::HtmlBackend;
using nbui::html::HtmlDocument;
using nbui::html::HtmlResourceNameFromUrl;
using nbui::html::HtmlScriptArgsJson;
using nbui::html::NBHTMLControlImpl;
using nbui::html::SetHtmlBackendFactory;

namespace nbui::browser {

namespace {

struct Registry {
  std::map<std::string, std::string> pages;
  std::map<std::string, HeadlessWebPages::Script> scripts;
  std::vector<std::string> loads;
  std::vector<HeadlessWebPages::ScriptCall> calls;
};

Registry& Reg() {
  static Registry r;
  return r;
}

std::string Bare(std::string_view url) {
  const auto end = url.find_first_of("?#");
  return std::string(url.substr(0, end));
}

class WebPagesBackend final : public HtmlBackend {
 public:
  void Load(std::string_view url, std::function<void(std::shared_ptr<HtmlDocument>)> ready) override {
    Reg().loads.emplace_back(url);
    std::string markup;
    bool served = false;
    if (auto it = Reg().pages.find(Bare(url)); it != Reg().pages.end()) {
      markup = it->second;
      served = true;
    } else if (auto name = HtmlResourceNameFromUrl(url)) {
      if (auto page = FindHtmlResource(*name)) {
        markup = std::string(*page);
        served = true;
      }
    }
    doc_ = HtmlDocument::Parse(markup, std::string(url));
    if (!served && !url.empty() && url != "about:blank") doc_->MarkLoadFailed();
    ready(doc_);
  }
  bool Write(std::string_view markup, std::string_view url, std::function<void(std::shared_ptr<HtmlDocument>)> ready) override {
    doc_ = HtmlDocument::Parse(markup, std::string(url));
    ready(doc_);
    return true;
  }
  void CallScript(std::string_view name, const std::vector<ComVariant>& params) override {
    Reg().calls.push_back({std::string(name), HtmlScriptArgsJson(params)});
    auto it = Reg().scripts.find(std::string(name));
    if (it != Reg().scripts.end() && it->second && doc_) {
      auto hold = doc_;
      it->second(*hold, params);
    }
  }

 private:
  std::shared_ptr<HtmlDocument> doc_;
};

}  // namespace

void HeadlessWebPages::Set(const std::string& url, std::string markup) { Reg().pages[Bare(url)] = std::move(markup); }

void HeadlessWebPages::SetScript(const std::string& name, Script script) { Reg().scripts[name] = std::move(script); }

void HeadlessWebPages::Install() {
  SetHtmlBackendFactory([](NBHTMLControlImpl&) -> std::unique_ptr<HtmlBackend> { return std::make_unique<WebPagesBackend>(); });
}

void HeadlessWebPages::Reset() {
  Reg() = Registry();
  SetHtmlBackendFactory(nullptr);
}

const std::vector<std::string>& HeadlessWebPages::Loads() { return Reg().loads; }

const std::vector<HeadlessWebPages::ScriptCall>& HeadlessWebPages::ScriptCalls() { return Reg().calls; }

}  // namespace nbui::browser
