/*
 * Finds elements of an HTML document by id and reads or writes their values, options and child
 * lists. Lookups by id start in GetElement; ValueInput narrows the result to text and hidden
 * inputs, Select to select elements, and a failed lookup gives the caller false or an empty
 * result. The typed SetValue and GetValue forms convert numbers around WriteValue and ReadValue.
 * FillOptions and FillList do the work for the select and list forms that share them, replacing
 * the old contents. Narrow text is widened to UTF-16 for the elements and comes back as UTF-8.
 */
#include "ui/html/HtmlDoc.h"

#include <cmath>

#include "runtime/DpiPoints.h"
#include "runtime/TextHelpers.h"
#include "ui/html/HtmlStyle.h"
#include "ui/html/HtmlText.h"

namespace nbui::html {

using nbrt::GetScreenDpi;
using nbrt::ParseDouble;
using nbrt::ToLowerUtf8;

using HtmlText::Utf8OrAnsiToWide;

namespace {

std::u16string Wide(std::string_view text) { return Utf8OrAnsiToWide(text); }

// The UTF-8 text of a value, cut at its first NUL.
std::string CutAtNul(std::string s) {
  const size_t nul = s.find('\0');
  if (nul != std::string::npos) s.resize(nul);
  return s;
}

// An absent value and an empty one both give an empty string, so a caller that must tell them
// apart tests the optional first.
std::string Utf8(const std::optional<std::u16string>& s) { return s ? CutAtNul(HtmlText::WideToUtf8(*s)) : std::string(); }

}  // namespace

// ---- collections ----

std::shared_ptr<HtmlElementCollection> HtmlElementCollection::AllOf(std::shared_ptr<HtmlDocument> doc) {
  // Only the document is set. Items takes the missing parent as the sign to list the whole
  // document.
  auto c = std::make_shared<HtmlElementCollection>();
  c->doc_ = std::move(doc);
  return c;
}

std::shared_ptr<HtmlElementCollection> HtmlElementCollection::ChildrenOf(HtmlElement::Ptr parent) {
  auto c = std::make_shared<HtmlElementCollection>();
  c->parent_ = std::move(parent);
  return c;
}

// The elements are asked for anew on each call, so Length and Item follow changes to the document,
// and the same index can mean another element after a change. A discarded document lists nothing.
std::vector<HtmlElement::Ptr> HtmlElementCollection::Items() const {
  if (parent_) return parent_->Children();
  if (doc_ && !doc_->Discarded()) return doc_->All();
  return {};
}

int32_t HtmlElementCollection::Length() const { return static_cast<int32_t>(Items().size()); }

HtmlElement::Ptr HtmlElementCollection::Item(int32_t index) const {
  const auto items = Items();
  // Negative and too large indexes give null, so callers may probe without asking for the length.
  return index >= 0 && index < static_cast<int32_t>(items.size()) ? items[index] : nullptr;
}

HtmlElement::Ptr HtmlElementCollection::ItemByName(std::u16string_view name, int32_t index) const {
  // The first match in a whole document comes from the document's own lookup; the walk below
  // serves child collections and later matches.
  if (!parent_ && doc_ && index == 0) return doc_->Discarded() ? nullptr : doc_->FindByIdOrName(name);
  for (const auto& e : Items()) {
    if (e->Id() == name || e->Name() == name) {
      // The index counts down over the matches: with index 2 the third match is returned. An
      // element whose id and name both match counts once, and a negative index finds nothing.
      if (index-- == 0) return e;
    }
  }
  return nullptr;
}

ComPtr<HtmlElement> HtmlCollection::Item() const {
  // The status tells the two failures apart: kPointer when there is no collection, kNoInterface
  // when the position holds no element.
  if (!collection) return ComPtr<HtmlElement>(nullptr, HtmlStatus::kPointer);
  auto e = collection->Item(position);
  return ComPtr<HtmlElement>(e, e ? HtmlStatus::kOk : HtmlStatus::kNoInterface);
}

// Options count from 0. An element that is not a select and an index out of range both give an
// empty pointer.
ComPtr<HtmlElement> HtmlSelect::GetOption(int32_t i) const {
  if (!get() || !get()->IsSelect()) return {};
  const auto options = get()->Options();
  if (i < 0 || i >= static_cast<int32_t>(options.size())) return {};
  return ComPtr<HtmlElement>(options[i], HtmlStatus::kOk);
}

// ---- lookup and single values ----

ComPtr<HtmlElement> HtmlDoc::GetElement(std::string_view id) const {
  // A view with null data is refused before conversion, which is what makes it valid to
  // dereference the text below. An empty but non-null id goes on to the lookup.
  if (!get() || !id.data()) return {};
  const ComVariant name = ComVariant::FromString(id);
  const auto& text = std::get<std::optional<std::u16string>>(name.Get());
  auto e = get()->ItemByName(*text);
  if (!e) return ComPtr<HtmlElement>(nullptr, HtmlStatus::kPointer);
  return ComPtr<HtmlElement>(e, HtmlStatus::kOk);
}

bool HtmlDoc::SetChecked(std::string_view id, bool on) const {
  auto e = GetElement(id);
  // The test asks for an input as such; its type is not looked at here.
  if (!e || !e->IsInput()) return false;
  e->SetChecked(on);
  return true;
}

bool HtmlDoc::GetChecked(std::string_view id, bool& out) const {
  auto e = GetElement(id);
  if (!e || !e->IsInput()) return false;
  out = e->Checked();
  return true;
}

// The gate for reading and writing values. Text inputs pass; hidden ones pass only when the caller
// allows them, and other elements count as not found.
HtmlElement::Ptr HtmlDoc::ValueInput(std::string_view id, bool allowHidden) const {
  auto e = GetElement(id);
  if (!e) return nullptr;
  if (e->IsTextInput() || (allowHidden && e->IsHiddenInput())) return e.shared();
  return nullptr;
}

bool HtmlDoc::WriteValue(std::string_view id, const std::string& text, bool allowHidden) const {
  auto e = ValueInput(id, allowHidden);
  if (!e) return false;
  auto v = ComVariant::FromString(text);
  e->SetValue(std::get<std::optional<std::u16string>>(v.Get()).value_or(u""));
  return true;
}

bool HtmlDoc::ReadValue(std::string_view id, std::string& text) const {
  auto e = ValueInput(id, true);
  if (!e) return false;
  const BStr value(e->Value());
  // An input without a value is a failure, and text then keeps what it held. An empty value is a
  // success with empty text.
  if (value.IsNull()) return false;
  text = CutAtNul(std::string(value.ToStringView()));
  return true;
}

template <>
bool HtmlDoc::SetValue<std::string>(std::string_view id, std::string value) const {
  return WriteValue(id, value, true);
}
template <>
bool HtmlDoc::SetValue<const char*>(std::string_view id, const char* value) const {
  // A null pointer is written as empty text; building a std::string from it would be undefined.
  return WriteValue(id, value ? std::string(value) : std::string(), true);
}
template <>
bool HtmlDoc::SetValue<long>(std::string_view id, long value) const {
  return WriteValue(id, HtmlText::IntegerText(value), true);
}
template <>
bool HtmlDoc::SetValue<int>(std::string_view id, int value) const {
  return WriteValue(id, HtmlText::UnsignedText(static_cast<uint32_t>(value)), true);
}
template <>
bool HtmlDoc::SetValue<unsigned long>(std::string_view id, unsigned long value) const {
  return WriteValue(id, HtmlText::IntegerText(static_cast<int64_t>(value)), true);
}
template <>
bool HtmlDoc::SetValue<unsigned long long>(std::string_view id, unsigned long long value) const {
  return WriteValue(id, HtmlText::UnsignedText(value), true);
}
template <>
bool HtmlDoc::SetValue<unsigned int>(std::string_view id, unsigned int value) const {
  return WriteValue(id, HtmlText::UnsignedText(value), true);
}
template <>
bool HtmlDoc::SetValue<double>(std::string_view id, double value) const {
  // Passes false for hidden inputs, so a double is written to text inputs alone, while GetValue
  // for a double also reads hidden ones.
  return WriteValue(id, HtmlText::FixedText(value, 0, 4), false);
}

template <>
bool HtmlDoc::GetValue<std::string>(std::string_view id, std::string& out) const {
  // Cleared first, so after a failure the caller sees empty text and not an older value. The
  // numeric forms below set 0 for the same effect.
  out.clear();
  return ReadValue(id, out);
}
template <>
bool HtmlDoc::GetValue<long>(std::string_view id, long& out) const {
  out = 0;
  std::string text;
  if (!ReadValue(id, text)) return false;
  out = HtmlText::ParseInt32(text);
  return true;
}
template <>
bool HtmlDoc::GetValue<int>(std::string_view id, int& out) const {
  long v = 0;
  // If the read fails, v is 0 and is still copied to out, so this form keeps the rule that a
  // failure leaves 0.
  const bool ok = GetValue<long>(id, v);
  out = static_cast<int>(v);
  return ok;
}
template <>
bool HtmlDoc::GetValue<double>(std::string_view id, double& out) const {
  out = 0;
  std::string text;
  if (!ReadValue(id, text)) return false;
  out = ParseDouble(text);
  return true;
}
template <>
bool HtmlDoc::GetValue<unsigned int>(std::string_view id, unsigned int& out) const {
  out = 0;
  std::string text;
  if (!ReadValue(id, text)) return false;
  out = HtmlText::ParseUInt32(text);
  return true;
}
template <>
bool HtmlDoc::GetValue<unsigned long>(std::string_view id, unsigned long& out) const {
  out = 0;
  std::string text;
  if (!ReadValue(id, text)) return false;
  // Text of white space alone gives npos here, so the loop does not run and the result is 0.
  size_t at = text.find_first_not_of(" \t\r\n");
  // Reads the leading digits and stops at the first other character: "42px" gives 42 and "-5"
  // gives 0. True therefore means that a value was read, not that it was a number. A value too
  // large for the type wraps around.
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) out = out * 10 + (text[at] - '0');
  return true;
}

// Yields one number, the leading digits of the value: " 120, 7" gives 120. An input without a
// value gives 0 and true here, where ReadValue would fail.
bool HtmlDoc::GetListValues(std::string_view id, uint64_t& out) const {
  out = 0;
  auto e = ValueInput(id, true);
  if (!e) return false;
  const std::string text = Utf8(e->Value());
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // Unsigned 64-bit arithmetic, so a longer run of digits wraps around without an error.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) out = out * 10 + static_cast<uint64_t>(text[i] - '0');
  return true;
}

bool HtmlDoc::SetDisabled(std::string_view id, bool on) const {
  auto e = GetElement(id);
  if (!e || e->IsText()) return false;
  e->SetDisabled(on);
  return true;
}

bool HtmlDoc::SetVisibility(std::string_view id, std::string_view visibility) const {
  auto e = GetElement(id);
  // Elements that carry no style are refused, so false can also mean that the id was found.
  if (!e || !e->HasStyle()) return false;
  e->SetStyle("visibility", Wide(visibility));
  return true;
}

bool HtmlDoc::SetDisplay(std::string_view id, std::string_view display) const {
  auto e = GetElement(id);
  return e && HtmlElement::SetDisplay(e.get(), display);
}

bool HtmlDoc::SetInnerHtml(std::string_view id, std::string_view markup) const {
  auto e = GetElement(id);
  if (!e) return false;
  e->SetInnerHtml(markup.data() ? markup : std::string_view());
  return true;
}

bool HtmlDoc::SetElementFont(std::string_view id, std::string_view family, int pixels, std::string_view style,
                              std::string_view weight) const {
  auto e = GetElement(id);
  if (!e) return false;
  // The caller gives the size in pixels but the element font is set in points, hence the
  // conversion.
  HTMLSetElementFont(e.get(), family, PixelsToPoints(pixels), style, weight);
  return true;
}

// ---- selects ----

HtmlElement::Ptr HtmlDoc::Select(std::string_view id) const {
  // The gate for the select functions: an id that names another kind of element is treated like a
  // missing one.
  auto e = GetElement(id);
  return e && e->IsSelect() ? e.shared() : nullptr;
}

template <class Label, class ValueText>
bool HtmlDoc::FillOptions(std::string_view id, const std::vector<Label>& labels, size_t count, ValueText valueText) const {
  // count must not exceed the number of labels, because labels[i] is not checked; the FillSelect
  // forms pass the smaller of the two sizes. The document is tested before the old options are
  // cleared, so this failure leaves the select as it was.
  auto select = Select(id);
  if (!select || !select->Document()) return false;
  select->SetInnerHtml({});
  for (size_t i = 0; i < count; ++i) {
    auto option = select->Document()->CreateElement("option");
    // An option that cannot be created is skipped, and the ones after it then sit one index lower
    // than their label.
    if (!option) continue;
    select->AddOption(option);
    option->SetAttributeValue("value", ComVariant::FromString(valueText(i)));
    const std::string_view label(labels[i]);
    option->SetInnerText(std::get<std::optional<std::u16string>>(ComVariant::FromString(label).Get()).value_or(u""));
  }
  return true;
}

bool HtmlDoc::FillSelect(std::string_view id, const std::vector<std::string>& labels,
                         const std::vector<std::string>& values) const {
  // Surplus labels or values are dropped: 3 labels and 2 values make 2 options.
  return FillOptions(id, labels, std::min(labels.size(), values.size()), [&](size_t i) { return values[i]; });
}

bool HtmlDoc::FillSelect(std::string_view id, const std::vector<std::string>& labels, const std::vector<int32_t>& values) const {
  return FillOptions(id, labels, std::min(labels.size(), values.size()),
                     [&](size_t i) { return HtmlText::IntegerText(values[i]); });
}

bool HtmlDoc::FillSelect(std::string_view id, const std::vector<std::string>& labels,
                         const std::vector<uint32_t>& values) const {
  return FillOptions(id, labels, std::min(labels.size(), values.size()),
                     [&](size_t i) { return HtmlText::UnsignedText(values[i]); });
}

bool HtmlDoc::FillSelect(std::string_view id, const std::vector<const char*>& labels, const std::vector<double>& values) const {
  // Labels are copied into strings first because FillOptions makes a string_view of each, which is
  // undefined for a null pointer. A null label becomes an empty one and keeps its place beside its
  // value.
  std::vector<std::string> texts;
  for (const char* l : labels) texts.emplace_back(l ? l : "");
  return FillOptions(id, texts, std::min(labels.size(), values.size()),
                     [&](size_t i) { return HtmlText::FixedText(values[i], 2, 11); });
}

template <class Match>
bool HtmlDoc::SelectMatching(std::string_view id, Match match) const {
  // Compares option values, not the visible labels, and selects the first that matches. Options
  // without a value are passed over, and when none matches the selection stays unchanged.
  auto select = Select(id);
  if (!select) return false;
  const HtmlSelect holder(select, HtmlStatus::kOk);
  const int32_t length = static_cast<int32_t>(select->Options().size());
  for (int32_t i = 0; i < length; ++i) {
    auto option = holder.GetOption(i);
    if (!option) continue;
    const auto value = option->Value();
    if (!value) continue;
    if (match(HtmlText::WideToUtf8(*value))) {
      select->SetSelectedIndex(i);
      return true;
    }
  }
  return false;
}

template <>
bool HtmlDoc::SelectValue<std::string>(std::string_view id, std::string value) const {
  // The text must match exactly, including case; the numeric forms parse each option value first.
  return SelectMatching(id, [&](const std::string& v) { return v == value; });
}
template <>
bool HtmlDoc::SelectValue<long>(std::string_view id, long value) const {
  return SelectMatching(id, [&](const std::string& v) { return HtmlText::ParseInt32(v) == value; });
}
template <>
bool HtmlDoc::SelectValue<int>(std::string_view id, int value) const {
  return SelectValue<long>(id, value);
}
template <>
bool HtmlDoc::SelectValue<unsigned>(std::string_view id, unsigned value) const {
  return SelectMatching(id, [&](const std::string& v) { return HtmlText::ParseUInt32(v) == value; });
}
template <>
bool HtmlDoc::SelectValue<double>(std::string_view id, double value) const {
  // Exact comparison of parsed numbers: 0.5 matches an option value of "0.50", but a value that
  // was rounded when the options were filled matches only if it equals the rounded number.
  return SelectMatching(id, [&](const std::string& v) { return ParseDouble(v) == value; });
}

bool HtmlDoc::SelectedText(std::string_view id, std::string& text) const {
  auto select = Select(id);
  if (!select) return false;
  const int32_t index = select->SelectedIndex();
  // A negative index means that no option is selected.
  if (index < 0) return false;
  auto option = HtmlSelect(select, HtmlStatus::kOk).GetOption(index);
  if (!option) return false;
  // The option's value is returned, not the label the user sees, so the result can be handed back
  // to SelectValue.
  const auto value = option->Value();
  if (!value) return false;
  text = Utf8(value);
  return true;
}

template <>
bool HtmlDoc::GetSelectedValue<std::string>(std::string_view id, std::string& out) const {
  return SelectedText(id, out);
}
template <>
bool HtmlDoc::GetSelectedValue<long>(std::string_view id, long& out) const {
  std::string text;
  // On failure out keeps its old value, unlike GetValue, which sets 0 first. The other
  // GetSelectedValue forms here behave the same, so a caller can preset a default.
  if (!SelectedText(id, text)) return false;
  out = HtmlText::ParseInt32(text);
  return true;
}
template <>
bool HtmlDoc::GetSelectedValue<int>(std::string_view id, int& out) const {
  long v = 0;
  if (!GetSelectedValue<long>(id, v)) return false;
  out = static_cast<int>(v);
  return true;
}
bool HtmlDoc::GetSelectedInt(std::string_view id, int& out) const { return GetSelectedValue<int>(id, out); }

template <>
bool HtmlDoc::GetSelectedValue<double>(std::string_view id, double& out) const {
  std::string text;
  if (!SelectedText(id, text)) return false;
  out = ParseDouble(text);
  return true;
}

// ---- lists ----

template <class Entries>
bool HtmlDoc::FillList(std::string_view id, const Entries& entries, std::string_view className,
                       std::string_view selectedClassName, std::string_view tag) const {
  auto container = GetElement(id);
  // Checked before the container is emptied, so these failures leave the old children in place.
  if (!container || container->IsText() || !container->Document()) return false;
  container->SetInnerHtml({});
  const BStr plain(Wide(className));
  // A selected entry carries both classes: "row" and "hot" give "row hot".
  const BStr selectedClass = plain + BStr(u" " + Wide(selectedClassName));
  for (const ListEntry& entry : entries) {
    auto item = container->Document()->CreateElement(tag);
    if (!item) continue;
    // The item joins the container before its content and attributes are set, so items appear in
    // the order of the entries.
    container->AppendChild(item);
    // The markup flag decides how the text is read: as HTML, where "<b>" starts an element, or as
    // plain text, where it shows as typed.
    if (entry.markup) item->SetInnerHtml(entry.text);
    else item->SetInnerText(Wide(entry.text));
    // With an empty className no class is set at all, not even the selected one.
    if (!className.empty()) item->SetClassName(*(entry.selected ? selectedClass : plain).Text());
    // Stored as a boolean, and only on selected items. GetChildTextsAndFlags can read it back
    // under the name "selected".
    if (entry.selected) item->SetAttributeValue("selected", ComVariant::FromBool(true));
    // An entry's own attributes come after "selected" and so replace it if they use the same name.
    if (entry.attributes)
      for (const auto& a : *entry.attributes) item->SetAttributeValue(a.name, a.value);
    if (entry.value && !entry.attribute.empty()) item->SetAttributeValue(entry.attribute, ComVariant::FromString(*entry.value));
  }
  return true;
}

bool HtmlDoc::FillTextList(std::string_view id, const std::vector<std::string>& texts, std::string_view className,
                           std::string_view tag) const {
  std::vector<ListEntry> entries;
  // An entry made from the text alone is plain and not selected, and has no attributes.
  for (const auto& t : texts) entries.push_back({t});
  return FillList(id, entries, className, {}, tag);
}

bool HtmlDoc::FillHtmlList(std::string_view id, const std::vector<std::string>& items, std::string_view className,
                           std::string_view tag) const {
  std::vector<ListEntry> entries;
  // The second field marks the text as markup, the only difference from FillTextList.
  for (const auto& t : items) entries.push_back({t, true});
  return FillList(id, entries, className, {}, tag);
}

bool HtmlDoc::FillHtmlListWithIds(std::string_view id, std::string_view tag, const std::vector<std::string>& items,
                                  const std::vector<std::string>& ids, std::string_view className,
                                  const std::vector<std::string>& styles) const {
  auto container = GetElement(id);
  if (!container || container->IsText()) return false;
  container->SetInnerHtml({});
  // Each item needs an id. With too few ids the result is false, and the container has already
  // been emptied.
  if (!container->Document() || ids.size() < items.size()) return false;
  // Styles are used only when there is exactly one for each item; any other number means that none
  // is applied.
  const bool styled = !styles.empty() && styles.size() == items.size();
  for (size_t i = 0; i < items.size(); ++i) {
    auto item = container->Document()->CreateElement(tag);
    if (!item) continue;
    container->AppendChild(item);
    item->SetInnerHtml(items[i]);
    item->SetAttribute("id", Wide(ids[i]));
    if (!className.empty()) item->SetClassName(Wide(className));
    // Only a style that begins with "float" has an effect; other declarations are ignored.
    if (!styled || styles[i].size() < 5 || styles[i].compare(0, 5, "float") != 0) continue;
    // "float: left;" floats left.
    std::string_view keyword = std::string_view(styles[i]).substr(5);
    // For "float: left;" the rest is ": left;". Skipping blanks and the colon gives "left;", and
    // the cut at the semicolon gives "left". A bare "float" gives an empty keyword.
    const size_t start = keyword.find_first_not_of(" :\t");
    keyword = start == std::string_view::npos ? std::string_view() : keyword.substr(start);
    keyword = keyword.substr(0, keyword.find_first_of(" ;\t"));
    item->SetStyle("float", Wide(keyword));
  }
  return true;
}

bool HtmlDoc::FillTextListSelected(std::string_view id, const std::vector<std::string>& texts,
                                   const std::vector<bool>& selected, std::string_view className,
                                   std::string_view selectedClassName, std::string_view tag) const {
  std::vector<ListEntry> entries;
  // A flag list shorter than the texts leaves the remaining items unselected.
  for (size_t i = 0; i < texts.size(); ++i) entries.push_back({texts[i], false, i < selected.size() && selected[i]});
  return FillList(id, entries, className, selectedClassName, tag);
}

bool HtmlDoc::FillTextListFromSet(std::string_view id, const std::set<std::string>& texts, std::string_view className,
                                  std::string_view tag) const {
  // A set is walked in ascending order without duplicates, so that is also the order of the items.
  std::vector<ListEntry> entries;
  for (const auto& t : texts) entries.push_back({t});
  return FillList(id, entries, className, {}, tag);
}

bool HtmlDoc::FillElementList(std::string_view id, const std::vector<HtmlListItem>& items, std::string_view className,
                              std::string_view tag) const {
  std::vector<ListEntry> entries;
  // The entry points to the item's attributes and does not copy them, so items must outlive the
  // FillList call, as a parameter here does.
  for (const auto& item : items) entries.push_back({item.text, false, false, &item.attributes});
  return FillList(id, entries, className, {}, tag);
}

bool HtmlDoc::FillTextListWithAttribute(std::string_view id, const std::vector<std::string>& texts,
                                        std::string_view attribute, const std::vector<std::string>& values,
                                        std::string_view className, std::string_view tag) const {
  // The empty flag list leaves every item unselected, which makes the empty selected class
  // irrelevant.
  return FillTextListSelectedWithAttribute(id, texts, attribute, values, {}, className, {}, tag);
}

bool HtmlDoc::FillTextListSelectedWithAttribute(std::string_view id, const std::vector<std::string>& texts,
                                                std::string_view attribute, const std::vector<std::string>& values,
                                                const std::vector<bool>& selected, std::string_view className,
                                                std::string_view selectedClassName, std::string_view tag) const {
  std::vector<ListEntry> entries;
  for (size_t i = 0; i < texts.size(); ++i) {
    ListEntry e{texts[i], false, i < selected.size() && selected[i]};
    // A text without a matching value still becomes an item, only without the attribute. The entry
    // keeps a pointer into values, which must not change before FillList returns.
    if (i < values.size()) {
      e.attribute = attribute;
      e.value = &values[i];
    }
    entries.push_back(e);
  }
  return FillList(id, entries, className, selectedClassName, tag);
}

bool HtmlDoc::SetChildAttributes(std::string_view id, std::string_view attribute,
                                 const std::vector<std::string>& values) const {
  auto e = GetElement(id);
  if (!e) return false;
  const auto children = e->Children();
  for (size_t i = 0; i < children.size(); ++i) {
    // Too few values end the work with false, but the children already reached keep their new
    // attribute: with 3 children and 2 values the first two are changed. Surplus values are
    // ignored with a result of true.
    if (i >= values.size()) return false;
    children[i]->SetAttributeValue(attribute, ComVariant::FromString(values[i]));
  }
  return true;
}

bool HtmlDoc::GetChildTexts(std::string_view id, std::vector<std::string>& out) const {
  auto e = GetElement(id);
  if (!e) return false;
  // Gathered in a local and moved out at the end, so out is untouched when the element is missing.
  // Children without text are left out, so a position in the result need not be the child's index.
  std::vector<std::string> texts;
  for (const auto& child : e->Children()) {
    const auto text = child->InnerText();
    if (text) texts.push_back(Utf8(text));
  }
  out = std::move(texts);
  return true;
}

bool HtmlDoc::GetChildTextSet(std::string_view id, std::set<std::string>& out) const {
  std::vector<std::string> texts;
  if (!GetChildTexts(id, texts)) return false;
  // Repeated texts collapse into one and the order of the children is lost.
  out = std::set<std::string>(texts.begin(), texts.end());
  return true;
}

bool HtmlDoc::GetChildTextsAndFlags(std::string_view id, std::vector<std::string>& texts, std::string_view attribute,
                                    std::vector<bool>& flags) const {
  auto e = GetElement(id);
  if (!e) return false;
  std::vector<std::string> t;
  std::vector<bool> f;
  for (const auto& child : e->Children()) {
    const auto text = child->InnerText();
    // A child without text is skipped before either list grows, so texts and flags stay parallel.
    // GetChildTextsAndAttribute does the same.
    if (!text) continue;
    const ComVariant value = child->GetAttributeValue(attribute);
    bool flag = false;
    // Three readings are tried in turn: a stored boolean as it is, then a value that converts to
    // true, then its text compared with "true" in any case, so "TRUE" also counts.
    if (const bool* b = std::get_if<bool>(&value.Get())) flag = *b;
    else if (value.ToBool().value_or(false)) flag = true;
    else flag = ToLowerUtf8(value.ToBStr().ToStringView()) == "true";
    t.push_back(Utf8(text));
    f.push_back(flag);
  }
  texts = std::move(t);
  flags = std::move(f);
  return true;
}

bool HtmlDoc::GetChildTextsAndAttribute(std::string_view id, std::vector<std::string>& texts, std::string_view attribute,
                                        std::vector<std::string>& values, const std::string& defaultValue) const {
  auto e = GetElement(id);
  if (!e) return false;
  std::vector<std::string> t, v;
  for (const auto& child : e->Children()) {
    const auto text = child->InnerText();
    if (!text) continue;
    const ComVariant value = child->GetAttributeValue(attribute);
    std::string entry = defaultValue;
    // The default stands in for an attribute that is missing or not held as text, such as a
    // boolean. An attribute that holds an empty string gives that empty string.
    if (const auto* s = std::get_if<std::optional<std::u16string>>(&value.Get()); s && *s) entry = Utf8(*s);
    t.push_back(Utf8(text));
    v.push_back(std::move(entry));
  }
  texts = std::move(t);
  values = std::move(v);
  return true;
}

bool HtmlDoc::GetChildAttributes(std::string_view id, std::string_view attribute, std::vector<std::string>& out) const {
  auto e = GetElement(id);
  if (!e) return false;
  out.clear();
  // One entry for each child, empty where the attribute is missing. Children without text count
  // here too, so positions can differ from those of GetChildTexts.
  for (const auto& child : e->Children()) out.push_back(Utf8(child->GetAttribute(attribute).value_or(u"")));
  return true;
}

ComPtr<HtmlElement> HtmlDoc::FindSibling(std::string_view id, std::string_view key) const {
  auto e = GetElement(id);
  if (!e || !e->Parent()) return {};
  // The search covers all children of the parent, so the element itself is found if it carries the
  // key. The first match wins.
  for (const auto& child : e->Parent()->Children()) {
    const BStr sibId = child->GetAttributeValue("data-sibid").ToBStr();
    // The null test keeps a child without the attribute from matching an empty key.
    if (!sibId.IsNull() && sibId.ToStringView() == key) return ComPtr<HtmlElement>(child, HtmlStatus::kOk);
  }
  return {};
}

double PixelsToPoints(int pixels) {
  // A point is 1/72 inch. At 96 DPI, 16 pixels give 16 / 96 * 72 = 12 points and 13 pixels give
  // 9.75. The cast comes before the division so that no fraction is lost.
  const double points = static_cast<double>(pixels) / GetScreenDpi() * 72.0;
  // Rounds to three decimals: 10 pixels at 110 DPI are 6.54545... points and become 6.545.
  return std::round(points * 1000.0) / 1000.0;
}

}  // namespace nbui::html
