#pragma once
// Pages by web address for the HTML layer's headless backend: tests (and headless runs)
// register stub pages for the addresses the content windows load; res:// pages still come
// from the program's table. Every load and script call is recorded.
#include <functional>
#include <string>
#include <vector>

#include "ui/html/NBHTMLControl.h"

namespace nbui::browser {

struct HeadlessWebPages {
  // Markup served for an address; the query and fragment are not compared.
  static void Set(const std::string& url, std::string markup);
  // A script function of the pages (name -> stand-in with the document and the parameters).
  using Script = std::function<void(nbui::html::HtmlDocument& doc, const std::vector<nbui::html::ComVariant>& params)>;
  static void SetScript(const std::string& name, Script script);
  // New page hosts use these pages.
  static void Install();
  // Forgets pages, scripts and the records, and restores the plain headless backend.
  static void Reset();

  struct ScriptCall {
    std::string name;
    std::string argsJson;
  };
  static const std::vector<std::string>& Loads();
  static const std::vector<ScriptCall>& ScriptCalls();
};

}  // namespace nbui::browser
