#pragma once
// A parsed fixture page and its element helpers, for the HTML layer's tests; and the inputs
// of a settings page hosted by its control, read and typed as a user would.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlText.h"
#include "ui/html/QVFormWindowsHtml.h"

namespace htmltest {

struct Page {
  explicit Page(std::string_view markup)
      : document(nbui::html::HtmlDocument::Parse(markup)), doc(nbui::html::HtmlElementCollection::AllOf(document), nbui::html::HtmlStatus::kOk) {}
  nbui::html::HtmlElement::Ptr El(std::string_view id) const { return doc.GetElement(id).shared(); }
  std::string Value(std::string_view id) const {
    auto e = El(id);
    return e && e->Value() ? nbui::html::HtmlText::WideToUtf8(*e->Value()) : std::string("<none>");
  }
  std::string Attr(const nbui::html::HtmlElement::Ptr& e, std::string_view name) const {
    auto v = e->GetAttribute(name);
    return v ? nbui::html::HtmlText::WideToUtf8(*v) : std::string("<none>");
  }
  std::shared_ptr<nbui::html::HtmlDocument> document;
  nbui::html::HtmlDoc doc;
};

inline nbui::html::HtmlElement::Ptr Input(nbui::html::QVFormWindowsHtml& form, const char16_t* id) {
  auto doc = form.control.Document();
  return doc ? doc->FindByIdOrName(id) : nullptr;
}
inline std::string Value(nbui::html::QVFormWindowsHtml& form, const char16_t* id) {
  auto e = Input(form, id);
  return e ? nbui::html::HtmlText::WideToUtf8(e->Value().value_or(u"")) : std::string("<none>");
}
// Sets the input's value and fires its change, as typing does.
inline void Type(nbui::html::QVFormWindowsHtml& form, const char16_t* id, const std::string& text) {
  auto e = Input(form, id);
  ASSERT_TRUE(e);
  e->SetValue(nbui::html::HtmlText::Utf8OrAnsiToWide(text));
  form.control.Document()->Fire(e, "propertychange");
}

}  // namespace htmltest
