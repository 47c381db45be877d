#pragma once
// What a test reads of an HTML page (or its control) through the element collection it hands
// out: the document as it is now, an element's value, whether it is checked, and the texts of
// its children.
#include <string>
#include <vector>

#include "ui/html/HtmlDoc.h"

namespace nbtest {

template <class Page>
HtmlDoc PageDoc(Page& page) {
  ComPtr<HtmlElementCollection> all;
  page.GetAllElements(all);
  return HtmlDoc(all);
}

template <class Page>
std::vector<std::string> PageChildTexts(Page& page, const char* id) {
  std::vector<std::string> out;
  PageDoc(page).GetChildTexts(id, out);
  return out;
}

template <class Page>
std::string PageText(Page& page, const char* id) {
  std::string v;
  PageDoc(page).template GetValue<std::string>(id, v);
  return v;
}

// False also where there is no such element.
template <class Page>
bool PageChecked(Page& page, const char* id) {
  bool on = false;
  return PageDoc(page).GetChecked(id, on) && on;
}

}  // namespace nbtest
