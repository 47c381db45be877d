#pragma once
// The element helpers every HTML page reads and writes its document through. No operation
// throws, shows a message or logs: each answers success and leaves its outputs in a defined
// state. Elements are looked up afresh by id (or name), the first in document order.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ui/html/HtmlDom.h"

namespace nbui::html {

// An owned handle and the last status recorded for it.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::shared_ptr<T> p, int32_t status) : p_(std::move(p)), status_(status) {}
  ComPtr(const ComPtr&) = default;
  ComPtr& operator=(const ComPtr& o) {
    if (o.p_ == p_) return *this;
    if (!o.p_) status_ = HtmlStatus::kPointer;
    p_ = o.p_;
    return *this;
  }
  T* get() const { return p_.get(); }
  T* operator->() const { return p_.get(); }
  const std::shared_ptr<T>& shared() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  int32_t status() const { return status_; }
  void Set(std::shared_ptr<T> p, int32_t status) {
    p_ = std::move(p);
    status_ = status;
  }
  void Release() {
    if (p_) p_.reset();
    else status_ = HtmlStatus::kPointer;
  }

 private:
  std::shared_ptr<T> p_;
  int32_t status_ = HtmlStatus::kNoInterface;
};

// The all-elements collection of a document, or the children of one element (live).
class HtmlElementCollection {
 public:
  static std::shared_ptr<HtmlElementCollection> AllOf(std::shared_ptr<HtmlDocument> doc);
  static std::shared_ptr<HtmlElementCollection> ChildrenOf(HtmlElement::Ptr parent);
  int32_t Length() const;
  HtmlElement::Ptr Item(int32_t index) const;
  // By id or name, the index-th match in document order.
  HtmlElement::Ptr ItemByName(std::u16string_view name, int32_t index = 0) const;
  const std::shared_ptr<HtmlDocument>& Document() const { return doc_; }

 private:
  std::vector<HtmlElement::Ptr> Items() const;
  std::shared_ptr<HtmlDocument> doc_;
  HtmlElement::Ptr parent_;
};

// A cursor over a collection.
class HtmlCollection {
 public:
  explicit HtmlCollection(const ComPtr<HtmlElementCollection>& c) : collection(c) {}
  ComPtr<HtmlElement> Item() const;
  int32_t position = 0;
  const ComPtr<HtmlElementCollection>& collection;
};

// A select element and its options by index.
class HtmlSelect : public ComPtr<HtmlElement> {
 public:
  using ComPtr<HtmlElement>::ComPtr;
  ComPtr<HtmlElement> GetOption(int32_t i) const;
};

// One item of a list with attributes.
struct HtmlListItem {
  struct Attribute {
    std::string name;
    ComVariant value;
  };
  std::string text;
  std::vector<Attribute> attributes;
};

class HtmlDoc : public ComPtr<HtmlElementCollection> {
 public:
  using ComPtr<HtmlElementCollection>::ComPtr;
  HtmlDoc() = default;
  HtmlDoc(const ComPtr<HtmlElementCollection>& c) : ComPtr<HtmlElementCollection>(c.shared(), c.status()) {}

  ComPtr<HtmlElement> GetElement(std::string_view id) const;

  bool SetChecked(std::string_view id, bool on) const;
  bool GetChecked(std::string_view id, bool& out) const;
  // std::string, const char*, long, int, unsigned long, unsigned long long, unsigned int, double.
  template <class T>
  bool SetValue(std::string_view id, T value) const;
  // std::string, long, int, double, unsigned int, unsigned long (decimal digits after white space).
  template <class T>
  bool GetValue(std::string_view id, T& out) const;
  // Unsigned decimal from a text or hidden input; out 0 first.
  bool GetListValues(std::string_view id, uint64_t& out) const;
  bool SetDisabled(std::string_view id, bool on) const;
  bool SetVisibility(std::string_view id, std::string_view visibility) const;
  bool SetDisplay(std::string_view id, std::string_view display) const;
  // Markup: data put into it must go through HtmlText::EscapeMarkup.
  bool SetInnerHtml(std::string_view id, std::string_view markup) const;
  // Font family, size in pixels (written in points), style and weight texts.
  bool SetElementFont(std::string_view id, std::string_view family, int pixels, std::string_view style,
                      std::string_view weight) const;

  // One option per entry present in both lists.
  bool FillSelect(std::string_view id, const std::vector<std::string>& labels, const std::vector<std::string>& values) const;
  bool FillSelect(std::string_view id, const std::vector<std::string>& labels, const std::vector<int32_t>& values) const;
  bool FillSelect(std::string_view id, const std::vector<std::string>& labels, const std::vector<uint32_t>& values) const;
  bool FillSelect(std::string_view id, const std::vector<const char*>& labels, const std::vector<double>& values) const;
  // std::string, long, unsigned, double.
  template <class T>
  bool SelectValue(std::string_view id, T value) const;
  // std::string, long, double.
  template <class T>
  bool GetSelectedValue(std::string_view id, T& out) const;
  // The selected option's value as a decimal int.
  bool GetSelectedInt(std::string_view id, int& out) const;

  bool FillTextList(std::string_view id, const std::vector<std::string>& texts, std::string_view className,
                    std::string_view tag) const;
  // Items are markup: data put into them must go through HtmlText::EscapeMarkup.
  bool FillHtmlList(std::string_view id, const std::vector<std::string>& items, std::string_view className,
                    std::string_view tag) const;
  // One item per entry, its markup inside, with ids[i] (one per item), the class name when not
  // empty and, where styles has one entry per item, the float keyword of a "float..." style.
  // Items are markup: data put into them must go through HtmlText::EscapeMarkup.
  bool FillHtmlListWithIds(std::string_view id, std::string_view tag, const std::vector<std::string>& items,
                           const std::vector<std::string>& ids, std::string_view className,
                           const std::vector<std::string>& styles) const;
  bool FillTextListSelected(std::string_view id, const std::vector<std::string>& texts, const std::vector<bool>& selected,
                            std::string_view className, std::string_view selectedClassName, std::string_view tag) const;
  bool FillTextListFromSet(std::string_view id, const std::set<std::string>& texts, std::string_view className,
                           std::string_view tag) const;
  bool FillElementList(std::string_view id, const std::vector<HtmlListItem>& items, std::string_view className,
                       std::string_view tag) const;
  bool FillTextListWithAttribute(std::string_view id, const std::vector<std::string>& texts, std::string_view attribute,
                                 const std::vector<std::string>& values, std::string_view className,
                                 std::string_view tag) const;
  bool FillTextListSelectedWithAttribute(std::string_view id, const std::vector<std::string>& texts,
                                         std::string_view attribute, const std::vector<std::string>& values,
                                         const std::vector<bool>& selected, std::string_view className,
                                         std::string_view selectedClassName, std::string_view tag) const;
  bool SetChildAttributes(std::string_view id, std::string_view attribute, const std::vector<std::string>& values) const;
  bool GetChildTexts(std::string_view id, std::vector<std::string>& out) const;
  // The attribute of every child element in order (empty where a child lacks it).
  bool GetChildAttributes(std::string_view id, std::string_view attribute, std::vector<std::string>& out) const;
  // The set becomes the inner texts of the element's children; false without the element.
  bool GetChildTextSet(std::string_view id, std::set<std::string>& out) const;
  bool GetChildTextsAndFlags(std::string_view id, std::vector<std::string>& texts, std::string_view attribute,
                             std::vector<bool>& flags) const;
  bool GetChildTextsAndAttribute(std::string_view id, std::vector<std::string>& texts, std::string_view attribute,
                                 std::vector<std::string>& values, const std::string& defaultValue) const;
  ComPtr<HtmlElement> FindSibling(std::string_view id, std::string_view key) const;

 private:
  // The element as a text input, else (where allowed) a hidden input.
  HtmlElement::Ptr ValueInput(std::string_view id, bool allowHidden) const;
  HtmlElement::Ptr Select(std::string_view id) const;
  bool WriteValue(std::string_view id, const std::string& text, bool allowHidden) const;
  bool ReadValue(std::string_view id, std::string& text) const;
  struct ListEntry {
    std::string_view text;
    bool markup = false;
    bool selected = false;
    const std::vector<HtmlListItem::Attribute>* attributes = nullptr;
    std::string_view attribute{};
    const std::string* value = nullptr;
  };
  template <class Entries>
  bool FillList(std::string_view id, const Entries& entries, std::string_view className,
                std::string_view selectedClassName, std::string_view tag) const;
  template <class Label, class ValueText>
  bool FillOptions(std::string_view id, const std::vector<Label>& labels, size_t count, ValueText valueText) const;
  template <class Match>
  bool SelectMatching(std::string_view id, Match match) const;
  bool SelectedText(std::string_view id, std::string& text) const;
};

// Pixels to points at the screen DPI, three decimals (7 px at 96 DPI gives 5.25).
double PixelsToPoints(int pixels);

}  // namespace nbui::html
