#pragma once
// What a test does with an HTML page (or its control): shows it on the thread's own queue,
// and reads it through the element collection it hands out: the document as it is now, an
// element's value, whether it is checked, and the texts of its children.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/MessagePump.h"
#include "ui/html/HtmlDoc.h"

namespace nbtest {

// Shows the page and runs the thread's queue until `done` (a flag of the page) is set, for
// fifty rounds at the most; a failure of the test when it never was.
template <class Page>
void ShowPage(Page& page, const bool& done) {
  page.Activate(0);
  for (int i = 0; i < 50 && !done; ++i) plat::DrainThreadQueue(100);
  EXPECT_TRUE(done);
}

template <class Page>
nbui::html::HtmlDoc PageDoc(Page& page) {
  nbui::html::ComPtr<nbui::html::HtmlElementCollection> all;
  page.GetAllElements(all);
  return nbui::html::HtmlDoc(all);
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
