#pragma once
// A parsed fixture page and its element helpers, for the HTML layer's tests.
#include <memory>
#include <string>

#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlText.h"

namespace htmltest {

struct Page {
  explicit Page(std::string_view markup)
      : document(HtmlDocument::Parse(markup)), doc(HtmlElementCollection::AllOf(document), HtmlStatus::kOk) {}
  HtmlElement::Ptr El(std::string_view id) const { return doc.GetElement(id).shared(); }
  std::string Value(std::string_view id) const {
    auto e = El(id);
    return e && e->Value() ? HtmlText::WideToUtf8(*e->Value()) : std::string("<none>");
  }
  std::string Attr(const HtmlElement::Ptr& e, std::string_view name) const {
    auto v = e->GetAttribute(name);
    return v ? HtmlText::WideToUtf8(*v) : std::string("<none>");
  }
  std::shared_ptr<HtmlDocument> document;
  HtmlDoc doc;
};

}  // namespace htmltest
