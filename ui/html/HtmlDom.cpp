/*
 * Builds an HTML tree in memory from markup, lets callers query, change and serialize it, and
 * plays user input on it as events. Markup passes through BoundNesting, the gumbo parser and then
 * Convert, which hangs the new nodes in place without notifying anyone. Shared pointers own the
 * tree downwards from root_, while parent_ is a raw back link that has to be cleared when a node
 * leaves its list. Setters of attributes, styles and form values store the new state first and
 * then call PropertyChanged, which reaches the write observer and the element's own handlers. Fire
 * carries an event from its target up the parents, running FireHere on each. After Discard the
 * handlers are gone and neither Advise nor Fire has an effect.
 */
#include "ui/html/HtmlDom.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/html/HtmlText.h"

namespace nbui::html {

namespace {

using HtmlText::Utf8OrAnsiToWide;
using HtmlText::WideToUtf8;

// Folds ASCII letters alone, so the result does not depend on the locale and UTF-8 bytes pass
// unchanged. Tag and attribute names are stored in this form; lookups lower their argument and
// then compare exactly.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// "backgroundColor" -> "background-color".
std::string CssName(std::string_view property) {
  // A name already written with hyphens comes out unchanged, so both spellings reach the same
  // style_ entry. A leading capital gains a hyphen too: "WebkitTransition" becomes
  // "-webkit-transition".
  std::string out;
  for (char c : property) {
    if (c >= 'A' && c <= 'Z') {
      out += '-';
      out += static_cast<char>(c - 'A' + 'a');
    } else {
      out += c;
    }
  }
  return out;
}

// 0xA0 is the no-break space, so InnerText folds it like an ordinary space and Trim strips it.
bool IsBlank(char16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 0xA0; }

std::u16string Trim(std::u16string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return std::u16string(s.substr(b, e - b));
}

// Compares exactly, so the tag must already be lower case. Serialize writes no end tag for these,
// and BoundNesting does not count them as open.
bool IsVoidTag(std::string_view tag) {
  static const char* const kVoid[] = {"area", "base", "br",   "col",   "embed",  "hr",    "img",
                                      "input", "link", "meta", "param", "source", "track", "wbr"};
  return std::any_of(std::begin(kVoid), std::end(kVoid), [&](const char* t) { return tag == t; });
}

// The apostrophe is left alone, so an attribute value has to stand between double quotes, as
// Serialize writes it. An ampersand is escaped even where it already starts an entity, which makes
// the text read back exactly as it was stored.
void EscapeInto(std::string& out, std::string_view text, bool attribute) {
  for (char c : text) {
    // Also in attribute values: markup written there never reads as a tag when a page
    // parses the text again in another context.
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"' && attribute) out += "&quot;";
    else out += c;
  }
}

// Tags gumbo does not know have no normalized name. For them the name is cut out of the original
// tag text, which points into the parsed buffer, so that buffer must still exist here.
std::string GumboTagName(const GumboElement& e) {
  if (e.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(e.tag);
  GumboStringPiece piece = e.original_tag;
  gumbo_tag_from_original_text(&piece);
  return Lower(std::string_view(piece.data, piece.length));
}

}  // namespace

// The match is exact, so types must be lower case. A type outside the list still reaches the
// sinks, under kOther.
int32_t HtmlDispId::ForEventType(std::string_view type) {
  if (type == "click") return kClick;
  if (type == "dblclick") return kDblClick;
  if (type == "keydown") return kKeyDown;
  if (type == "keypress") return kKeyPress;
  if (type == "keyup") return kKeyUp;
  if (type == "change") return kChange;
  if (type == "input") return kInput;
  if (type == "propertychange") return kPropertyChange;
  if (type == "focus") return kFocus;
  if (type == "blur") return kBlur;
  return kOther;
}

// ---- dispatch references, texts, variants ----

HtmlDispatchRef::HtmlDispatchRef(HtmlDispatch* p) : p_(p) {
  // Takes a reference of its own that the destructor gives back; a null pointer is allowed and
  // skips both calls.
  if (p_) p_->AddRef();
}

HtmlDispatchRef::~HtmlDispatchRef() {
  if (p_) p_->Release();
}

// Converts on first use and keeps the result in utf8_. The returned pointer points into that
// cache, so it must not outlive this object. A null text gives a null pointer, which differs from
// an empty string.
const char* BStr::ToUtf8() const {
  if (!text_) return nullptr;
  if (!utf8_) utf8_ = WideToUtf8(*text_);
  return utf8_->c_str();
}

std::string_view BStr::ToStringView() const {
  if (!text_) return {};
  // Called for its side effect: it fills utf8_, which the next line dereferences.
  ToUtf8();
  return *utf8_;
}

// A null operand counts as empty text. The sum is null when both operands are null; null plus an
// empty text gives an empty text.
BStr operator+(const BStr& a, const BStr& b) {
  std::u16string joined = a.text_.value_or(u"") + b.text_.value_or(u"");
  if (joined.empty() && !a.text_ && !b.text_) return BStr();
  return BStr(std::move(joined));
}

// A null pointer gives a string variant without text, distinct from an empty string.
ComVariant ComVariant::FromString(const char* text, size_t length) {
  if (!text) return ComVariant(Value(std::optional<std::u16string>()));
  std::u16string wide = Utf8OrAnsiToWide(std::string_view(text, length));
  // The text ends at the first NUL even when length reaches further: "ab", NUL, "c" with length 4
  // gives "ab".
  const size_t nul = wide.find(u'\0');
  if (nul != std::u16string::npos) wide.resize(nul);
  return ComVariant(Value(std::optional<std::u16string>(std::move(wide))));
}

// An empty variant gives an empty text, while an object reference or a null string gives a null
// BStr. Callers that need a text for both must supply a default, as SetAttributeValue does.
BStr ComVariant::ToBStr() const {
  struct Visit {
    BStr operator()(std::monostate) const { return BStr(std::u16string()); }
    BStr operator()(bool b) const { return BStr(std::u16string(b ? u"true" : u"false")); }
    BStr operator()(int32_t v) const { return BStr(Utf8OrAnsiToWide(HtmlText::IntegerText(v))); }
    BStr operator()(uint32_t v) const { return BStr(Utf8OrAnsiToWide(HtmlText::UnsignedText(v))); }
    BStr operator()(double v) const { return BStr(Utf8OrAnsiToWide(HtmlText::FixedText(v, 0, 15))); }
    BStr operator()(const std::optional<std::u16string>& s) const { return BStr(s); }
    BStr operator()(const HtmlDispatchRef&) const { return BStr(); }
  };
  return std::visit(Visit{}, value_);
}

// Returns nothing when the value has no truth value, which is different from false. An empty
// variant and a null string count as false; an object reference does not convert.
std::optional<bool> ComVariant::ToBool() const {
  struct Visit {
    std::optional<bool> operator()(std::monostate) const { return false; }
    std::optional<bool> operator()(bool b) const { return b; }
    std::optional<bool> operator()(int32_t v) const { return v != 0; }
    std::optional<bool> operator()(uint32_t v) const { return v != 0; }
    std::optional<bool> operator()(double v) const { return v != 0; }
    std::optional<bool> operator()(const std::optional<std::u16string>& s) const {
      if (!s) return false;
      const std::u16string t = Trim(*s);
      if (t == u"true") return true;
      if (t == u"false") return false;
      const std::string number = WideToUtf8(t);  // a number converts: non-zero is true
      char* end = nullptr;
      // The whole text has to be a number. "12" gives true and "0.0" gives false, but "12px" stops
      // strtod before the end and so gives no result, as does a blank text.
      const double v = std::strtod(number.c_str(), &end);
      if (number.empty() || end != number.c_str() + number.size()) return std::nullopt;
      return v != 0;
    }
    std::optional<bool> operator()(const HtmlDispatchRef&) const { return std::nullopt; }
  };
  return std::visit(Visit{}, value_);
}

// ---- elements ----

HtmlElement::HtmlElement(HtmlDocument* doc, std::string tag, bool textNode)
    : doc_(doc), tag_(std::move(tag)), textNode_(textNode), key_(doc ? doc->NextKey() : 0) {}

HtmlElement::~HtmlElement() = default;

// Skips text nodes, so indexes into this list differ from positions in children_. The result is a
// copy and does not follow later changes to the tree.
std::vector<HtmlElement::Ptr> HtmlElement::Children() const {
  std::vector<Ptr> out;
  for (const Ptr& c : children_)
    if (!c->textNode_) out.push_back(c);
  return out;
}

// An input without a type, or with an empty one, counts as text. A type missing from the list,
// such as "checkbox" or "hidden", does not.
bool HtmlElement::IsTextInput() const {
  if (!IsInput()) return false;
  const std::string type = Lower(WideToUtf8(GetAttribute("type").value_or(u"text")));
  return type.empty() || type == "text" || type == "password" || type == "search" || type == "email" ||
         type == "tel" || type == "url" || type == "number";
}

bool HtmlElement::IsHiddenInput() const {
  return IsInput() && Lower(WideToUtf8(GetAttribute("type").value_or(u""))) == "hidden";
}

std::optional<std::u16string> HtmlElement::GetAttribute(std::string_view name) const {
  const std::string key = Lower(name);
  for (const auto& [n, v] : attributes_)
    if (n == key) return v;
  return std::nullopt;
}

// Sets the text form and is the common path for attribute changes. A typed value stored earlier
// under the name is dropped first, because GetAttributeValue would otherwise keep returning the
// old one.
void HtmlElement::SetAttribute(std::string_view name, std::u16string value) {
  const std::string key = Lower(name);
  std::erase_if(typedAttributes_, [&](const auto& a) { return a.first == key; });
  auto it = std::find_if(attributes_.begin(), attributes_.end(), [&](const auto& a) { return a.first == key; });
  if (it == attributes_.end()) attributes_.emplace_back(key, std::move(value));
  else it->second = std::move(value);
  // Keeps style_ in step with the attribute, and must come before the notification so that a
  // handler calling GetStyle sees the new declarations.
  if (key == "style") ParseStyleAttribute();
  PropertyChanged(key);
}

// Returns whether the attribute existed; without it no notification goes out.
bool HtmlElement::RemoveAttribute(std::string_view name) {
  const std::string key = Lower(name);
  std::erase_if(typedAttributes_, [&](const auto& a) { return a.first == key; });
  const size_t n = std::erase_if(attributes_, [&](const auto& a) { return a.first == key; });
  if (n) PropertyChanged(key);
  return n != 0;
}

// Stores the value twice: as text for GetAttribute and Serialize, and with its type for
// GetAttributeValue. The typed copy has to be added after SetAttribute, which erases the typed
// entry of that name. Strings need no typed copy.
void HtmlElement::SetAttributeValue(std::string_view name, const ComVariant& value) {
  SetAttribute(name, value.ToBStr().Text().value_or(u""));
  if (!value.IsString()) typedAttributes_.emplace_back(Lower(name), value);
}

// Prefers the typed copy, so a number set through SetAttributeValue comes back as a number rather
// than as digits. A missing attribute gives a null string variant.
ComVariant HtmlElement::GetAttributeValue(std::string_view name) const {
  const std::string key = Lower(name);
  for (const auto& [n, v] : typedAttributes_)
    if (n == key) return v;
  auto text = GetAttribute(name);
  if (!text) return ComVariant(ComVariant::Value(std::optional<std::u16string>()));
  return ComVariant(ComVariant::Value(std::move(text)));
}

void HtmlElement::SetClassName(std::u16string name) { SetAttribute("class", std::move(name)); }

std::u16string HtmlElement::GetStyle(std::string_view property) const {
  const std::string key = CssName(property);
  for (const auto& [n, v] : style_)
    if (n == key) return v;
  return {};
}

// An empty value removes the declaration. The style attribute is rewritten before the
// notification, which carries the CSS spelling: setting "backgroundColor" reports
// "style.background-color".
void HtmlElement::SetStyle(std::string_view property, std::u16string value) {
  const std::string key = CssName(property);
  auto it = std::find_if(style_.begin(), style_.end(), [&](const auto& s) { return s.first == key; });
  if (value.empty()) {
    if (it != style_.end()) style_.erase(it);
  } else if (it == style_.end()) {
    style_.emplace_back(key, std::move(value));
  } else {
    it->second = std::move(value);
  }
  WriteStyleAttribute();
  PropertyChanged("style." + key);
}

// Accepts a null element and answers false for it, so a lookup result can be passed in without a
// check.
bool HtmlElement::SetDisplay(HtmlElement* element, std::string_view display) {
  if (!element || !element->HasStyle()) return false;
  element->SetStyle("display", Utf8OrAnsiToWide(display));
  return true;
}

// Rebuilds style_ from the attribute text. Declarations without a colon or without a name are
// ignored.
void HtmlElement::ParseStyleAttribute() {
  style_.clear();
  const std::u16string text = GetAttribute("style").value_or(u"");
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(u';', pos);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string_view decl(text.data() + pos, end - pos);
    // Splits at the first colon, so further colons stay in the value.
    const size_t colon = decl.find(u':');
    if (colon != std::u16string_view::npos) {
      const std::string name = Lower(WideToUtf8(Trim(decl.substr(0, colon))));
      const std::u16string value = Trim(decl.substr(colon + 1));
      if (!name.empty()) {
        // The last declaration of a name wins and takes the later position: "color: red; top: 0;
        // COLOR: blue" leaves top and then color with the value blue.
        std::erase_if(style_, [&](const auto& s) { return s.first == name; });
        style_.emplace_back(name, value);
      }
    }
    pos = end + 1;
  }
}

// Writes to attributes_ directly. Going through SetAttribute would parse the text again into
// style_ and send a second notification for one style change. The text has the form "color: red;
// top: 0;".
void HtmlElement::WriteStyleAttribute() {
  std::u16string text;
  for (const auto& [n, v] : style_) {
    if (!text.empty()) text += u' ';
    text += Utf8OrAnsiToWide(n) + u": " + v + u";";
  }
  auto it = std::find_if(attributes_.begin(), attributes_.end(), [](const auto& a) { return a.first == "style"; });
  if (it == attributes_.end()) attributes_.emplace_back("style", std::move(text));
  else it->second = std::move(text);
}

// Gathers raw text in document order. Script and style contents are left out, and a br adds a
// space so that words on both sides of it stay apart.
void HtmlElement::AppendText(std::u16string& out) const {
  if (textNode_) {
    out += text_;
    return;
  }
  if (tag_ == "script" || tag_ == "style") return;
  if (tag_ == "br") out += u' ';
  for (const Ptr& c : children_) c->AppendText(out);
}

std::u16string HtmlElement::TextContent() const {
  std::u16string out;
  AppendText(out);
  return out;
}

// Collapses each run of blanks to one space and drops blanks at both ends: " a", line break, " b "
// gives "a b". Returns nothing instead of an empty text, so callers have to supply their own
// default.
std::optional<std::u16string> HtmlElement::InnerText() const {
  const std::u16string raw = TextContent();
  std::u16string out;
  bool blank = false;
  for (char16_t c : raw) {
    if (IsBlank(c)) {
      // A blank is just remembered here and written when the next visible character arrives. That
      // is why trailing blanks never reach the output, and the test on out drops the leading ones.
      blank = !out.empty();
      continue;
    }
    if (blank) out += u' ';
    blank = false;
    out += c;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

// A removed child may live on through a caller's pointer, so its raw parent_ must be cleared;
// otherwise it would point to an element that may be gone.
void HtmlElement::ClearChildren() {
  for (const Ptr& c : children_) c->parent_ = nullptr;
  children_.clear();
  if (IsSelect()) selectedIndex_ = -1;
}

// Moves the given nodes here in place of the present children. The first loop checks the complete
// list before anything changes, so false means the tree is untouched. A null node is refused, and
// so is this element or one of its ancestors: such a node would close a ring of parents, and the
// climb in InDocument would never end.
bool HtmlElement::ReplaceChildren(const std::vector<Ptr>& nodes) {
  for (const Ptr& n : nodes) {
    if (!n) return false;
    for (const HtmlElement* a = this; a; a = a->parent_)
      if (a == n.get()) return false;
  }
  const std::vector<Ptr> old = std::move(children_);  // held until the new list is in place
  children_.clear();
  for (const Ptr& c : old) c->parent_ = nullptr;
  for (const Ptr& n : nodes) {
    // A node still hanging elsewhere is taken out of that list first. A node given twice is found
    // here under this same parent, so it ends up once, at its later position.
    if (HtmlElement* from = n->parent_) {
      auto& list = from->children_;
      list.erase(std::remove(list.begin(), list.end(), n), list.end());
    }
    n->parent_ = this;
    children_.push_back(n);
  }
  if (IsSelect()) {
    // A select keeps its index if the new options reach that far. Index 3 with two new options
    // falls back to 0, or to -1 when the select is multiple.
    const int index = selectedIndex_;
    selectedIndex_ = -1;
    const auto options = Options();
    if (index >= 0 && static_cast<size_t>(index) < options.size()) selectedIndex_ = index;
    else if (!options.empty() && !GetAttribute("multiple")) selectedIndex_ = 0;
  }
  return true;
}

// The text becomes a single text node and is not read as markup; Serialize escapes it on the way
// out. An empty text leaves the element without children.
void HtmlElement::SetInnerText(std::u16string text) {
  ClearChildren();
  if (!text.empty()) {
    auto node = std::make_shared<HtmlElement>(doc_, "", true);
    node->text_ = std::move(text);
    node->parent_ = this;
    children_.push_back(std::move(node));
  }
  PropertyChanged("innerText");
}

// Parses the markup in the context of this element's tag, so that table rows or options are kept
// where they belong. The notification goes out once, after the nodes and the selection are in
// place.
void HtmlElement::SetInnerHtml(std::string_view markup) {
  ClearChildren();
  if (doc_ && !markup.empty()) {
    for (Ptr& node : doc_->ParseFragment(markup, tag_)) {
      node->parent_ = this;
      children_.push_back(std::move(node));
    }
  }
  if (IsSelect()) {
    // The index has to be worked out again because the old options are gone. The last option
    // marked selected wins; without one the first is taken, unless the select is multiple.
    const auto options = Options();
    selectedIndex_ = -1;
    for (size_t i = 0; i < options.size(); ++i)
      if (options[i]->GetAttribute("selected")) selectedIndex_ = static_cast<int>(i);
    if (selectedIndex_ < 0 && !options.empty() && !GetAttribute("multiple")) selectedIndex_ = 0;
  }
  PropertyChanged("innerHTML");
}

// Writes what attributes_ holds. State kept apart from the attributes, such as checked_, disabled_
// and an edited value_, does not appear in the output.
void HtmlElement::Serialize(std::string& out) const {
  if (textNode_) {
    // Script and style contents are raw text to an HTML parser, which does not decode entities
    // there; escaping them would change the script.
    const bool raw = parent_ && (parent_->tag_ == "script" || parent_->tag_ == "style");
    if (raw) out += WideToUtf8(text_);
    else EscapeInto(out, WideToUtf8(text_), false);
    return;
  }
  out += '<';
  out += tag_;
  for (const auto& [n, v] : attributes_) {
    out += ' ';
    out += n;
    out += "=\"";
    EscapeInto(out, WideToUtf8(v), true);
    out += '"';
  }
  out += '>';
  if (IsVoidTag(tag_)) return;
  for (const Ptr& c : children_) c->Serialize(out);
  out += "</";
  out += tag_;
  out += '>';
}

std::string HtmlElement::InnerHtml() const {
  std::string out;
  for (const Ptr& c : children_) c->Serialize(out);
  return out;
}

std::string HtmlElement::OuterHtml() const {
  std::string out;
  Serialize(out);
  return out;
}

// Returns nothing instead of an empty text. An option without a value attribute answers its inner
// text, but one with an empty attribute answers nothing. A select answers the value of its chosen
// option.
std::optional<std::u16string> HtmlElement::Value() const {
  std::u16string v;
  if (IsOption()) {
    auto attr = GetAttribute("value");
    v = attr ? *attr : InnerText().value_or(u"");
  } else if (IsSelect()) {
    const auto options = Options();
    const int i = SelectedIndex();
    if (i >= 0 && i < static_cast<int>(options.size())) return options[i]->Value();
  } else {
    // Once SetValue has run, value_ hides the attribute, even when it was set to an empty text.
    v = value_ ? *value_ : GetAttribute("value").value_or(u"");
  }
  if (v.empty()) return std::nullopt;
  return v;
}

// An option keeps its value in the attribute, where Value and Serialize look for it. Other
// elements leave the attribute as the initial value and store the edited one in value_.
void HtmlElement::SetValue(std::u16string value) {
  if (IsOption()) {
    SetAttribute("value", std::move(value));
    return;
  }
  value_ = std::move(value);
  PropertyChanged("value");
}

void HtmlElement::SetChecked(bool on) {
  checked_ = on;
  PropertyChanged("checked");
}

void HtmlElement::SetDisabled(bool on) {
  disabled_ = on;
  PropertyChanged("disabled");
}

// Clamps both ends to the value and keeps end at or after start. With a value of 5 characters, (3,
// 1) becomes (3, 3) and (7, 9) becomes (5, 5).
void HtmlElement::SetSelection(size_t start, size_t end) {
  const size_t length = Value().value_or(u"").size();
  selectionStart_ = std::min(start, length);
  selectionEnd_ = std::max(selectionStart_, std::min(end, length));
}

std::u16string HtmlElement::SelectedText() const {
  const std::u16string value = Value().value_or(u"");
  // The value may have become shorter since SetSelection, so both ends are checked again; substr
  // would throw for a start beyond the text.
  if (selectionStart_ >= value.size()) return {};
  return value.substr(selectionStart_, std::min(selectionEnd_, value.size()) - selectionStart_);
}

// Flattens option groups one level deep, and option indexes count in this order. An option, a
// group of two and another option get the indexes 0, 1, 2 and 3.
std::vector<HtmlElement::Ptr> HtmlElement::Options() const {
  std::vector<Ptr> out;
  for (const Ptr& c : children_) {
    if (c->IsOption()) out.push_back(c);
    else if (c->tag_ == "optgroup")
      for (const Ptr& g : c->children_)
        if (g->IsOption()) out.push_back(g);
  }
  return out;
}

int HtmlElement::SelectedIndex() const {
  const int n = static_cast<int>(Options().size());
  // The stored index can be beyond the list when options were removed after it was set; that reads
  // as no selection.
  return selectedIndex_ < n ? selectedIndex_ : -1;
}

void HtmlElement::SetSelectedIndex(int index) {
  const int n = static_cast<int>(Options().size());
  // An index outside the options clears the selection instead of being refused. The notification
  // goes out even when the index stays the same.
  selectedIndex_ = (index >= 0 && index < n) ? index : -1;
  PropertyChanged("selectedIndex");
}

void HtmlElement::AddOption(const Ptr& option) {
  AppendChild(option);
  // The first option added to a single select becomes its selection. AppendChild puts it at the
  // end, so its index is the option count minus one.
  if (IsSelect() && selectedIndex_ < 0 && !GetAttribute("multiple") && option->IsOption()) {
    selectedIndex_ = static_cast<int>(Options().size()) - 1;
  }
}

// Moves the node if it already has a parent: the old parent reports "children" as well, then this
// element does. Appending a present child puts it last.
void HtmlElement::AppendChild(const Ptr& child) {
  if (!child || child.get() == this) return;
  if (child->parent_) child->parent_->RemoveChild(child.get());
  child->parent_ = this;
  children_.push_back(child);
  PropertyChanged("children");
}

void HtmlElement::RemoveChild(HtmlElement* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const Ptr& c) { return c.get() == child; });
  if (it == children_.end()) return;
  (*it)->parent_ = nullptr;
  children_.erase(it);
  PropertyChanged("children");
}

// One handler per name; setting a new one replaces the old, and a null handler removes it.
void HtmlElement::SetEventProperty(std::string_view name, HtmlDispatchRef handler) {
  const std::string key = Lower(name);
  auto it = std::find_if(eventProperties_.begin(), eventProperties_.end(), [&](const auto& e) { return e.first == key; });
  if (it != eventProperties_.end()) {
    HtmlDispatchRef old = std::move(it->second);  // released after the slot changed
    if (handler) it->second = std::move(handler);
    else eventProperties_.erase(it);
    return;
  }
  if (handler) eventProperties_.emplace_back(key, std::move(handler));
}

HtmlDispatchRef HtmlElement::GetEventProperty(std::string_view name) const {
  const std::string key = Lower(name);
  for (const auto& [n, h] : eventProperties_)
    if (n == key) return h;
  return {};
}

// Returns the cookie that Unadvise needs, or 0 when the sink is null or the document is discarded.
// A sink added after Discard would never be called and would not be dropped by it.
uint32_t HtmlElement::Advise(HtmlDispatchRef sink) {
  if (!sink || (doc_ && doc_->discarded_)) return 0;
  const uint32_t cookie = nextCookie_++;
  sinks_.emplace_back(cookie, std::move(sink));
  return cookie;
}

bool HtmlElement::Unadvise(uint32_t cookie) {
  auto it = std::find_if(sinks_.begin(), sinks_.end(), [&](const auto& s) { return s.first == cookie; });
  if (it == sinks_.end()) return false;
  // Held past the erase, so that code run by the last release finds the sink already gone from the
  // list.
  HtmlDispatchRef gone = std::move(it->second);
  sinks_.erase(it);
  return true;
}

// The lists are moved to locals and released when the function ends. A release that calls back
// into this element therefore meets empty lists instead of one being torn down.
void HtmlElement::DropHandlers() {
  auto props = std::move(eventProperties_);
  auto sinks = std::move(sinks_);
  eventProperties_.clear();
  sinks_.clear();
}

// Runs this element's handlers for one event without going to the parents. The "on" property
// handler comes first, with id 0, and then the sinks with the id of the event type.
void HtmlElement::FireHere(HtmlEvent& event) {
  if (doc_ && doc_->discarded_) return;
  // Copies: a handler may replace or drop itself while it runs.
  if (HtmlDispatchRef handler = GetEventProperty("on" + event.type)) {
    handler.get()->Invoke(0, &event, nullptr);
  }
  // The copy is taken after the property handler ran, so a sink it added is called for this event
  // and one it removed is not. A sink removed by another sink during the loop is still called.
  std::vector<HtmlDispatchRef> sinks;
  for (const auto& [cookie, sink] : sinks_) sinks.push_back(sink);
  const int32_t dispId = HtmlDispId::ForEventType(event.type);
  for (const HtmlDispatchRef& sink : sinks) {
    ComVariant result;
    sink.get()->Invoke(dispId, &event, &result);
  }
}

// Climbs to the topmost ancestor and compares it with root_. While Parse converts the root element
// root_ is still null, so the answer is no.
bool HtmlElement::InDocument() const {
  const HtmlElement* e = this;
  while (e->parent_) e = e->parent_;
  return doc_ && e == doc_->root_.get();
}

// The observer hears of a change even when the element has no handlers. The event stays on this
// element, because it goes through FireHere and not through HtmlDocument::Fire.
void HtmlElement::PropertyChanged(std::string_view property) {
  if (!doc_ || doc_->discarded_ || !InDocument()) return;  // nodes being built fire nothing
  if (doc_->writeObserver_) doc_->writeObserver_(*this, property);
  if (eventProperties_.empty() && sinks_.empty()) return;
  HtmlEvent event;
  event.type = "propertychange";
  event.propertyName = std::string(property);
  // Needs the element to be owned by a shared pointer, so elements must be created with
  // make_shared as CreateElement does.
  event.srcElement = shared_from_this();
  FireHere(event);
}

// ---- documents ----

namespace {

// An element of the parsed tree without its children, or nothing for a node that is neither
// element nor text.
HtmlElement::Ptr ConvertNode(HtmlDocument& doc, const GumboNode* node) {
  // Attributes are set while the node has no parent, so PropertyChanged stays silent. Comments and
  // other node kinds give null, and so does an element whose tag CreateElement refuses.
  switch (node->type) {
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE: {
      const GumboElement& e = node->v.element;
      auto el = doc.CreateElement(GumboTagName(e));
      if (!el) return nullptr;
      for (unsigned i = 0; i < e.attributes.length; ++i) {
        const auto* a = static_cast<const GumboAttribute*>(e.attributes.data[i]);
        el->SetAttribute(a->name, Utf8OrAnsiToWide(a->value));
      }
      return el;
    }
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
    case GUMBO_NODE_CDATA: return doc.CreateTextNode(Utf8OrAnsiToWide(node->v.text.text));
    default: return nullptr;
  }
}

// Has to be tested before v.element is read: v is a union, and the text kinds keep v.text there.
// Templates use the element form as well.
bool HasChildren(const GumboNode* node) { return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE; }

// The text of a subtree in document order, walked without recursion.
std::string SubtreeText(const GumboNode* node) {
  std::string out;
  std::vector<std::pair<const GumboNode*, unsigned>> stack{{node, 0}};
  while (!stack.empty()) {
    // The bindings refer into the stack and are invalid once emplace_back has grown it. The next
    // child is read and next advanced before that call, and neither is used afterwards.
    auto& [at, next] = stack.back();
    if (!HasChildren(at)) {
      if (at->type == GUMBO_NODE_TEXT || at->type == GUMBO_NODE_WHITESPACE || at->type == GUMBO_NODE_CDATA)
        out += at->v.text.text;
      stack.pop_back();
      continue;
    }
    const GumboVector& children = at->v.element.children;
    if (next == children.length) {
      stack.pop_back();
      continue;
    }
    stack.emplace_back(static_cast<const GumboNode*>(children.data[next++]), 0);
  }
  return out;
}

}  // namespace

// Sets what parsing fills in: the text of text nodes, the children of a node being built
// (nothing is in a document yet, so nothing fires) and the form state read from attributes.
struct HtmlDomBuilder {
  static void Adopt(HtmlElement& parent, HtmlElement::Ptr child) {
    child->parent_ = &parent;
    parent.children_.push_back(std::move(child));
  }
  // Copies the initial state from the attributes. For a select the options must already be
  // adopted, which is why Convert calls this when it has finished an element's children.
  static void InitFormState(HtmlElement& el) {
    el.checked_ = el.GetAttribute("checked").has_value();
    el.disabled_ = el.GetAttribute("disabled").has_value();
    if (el.IsSelect()) {
      const auto options = el.Options();
      el.selectedIndex_ = -1;
      for (size_t i = 0; i < options.size(); ++i)
        if (options[i]->GetAttribute("selected")) el.selectedIndex_ = static_cast<int>(i);
      if (el.selectedIndex_ < 0 && !options.empty() && !el.GetAttribute("multiple")) el.selectedIndex_ = 0;
    }
  }
};

namespace {

// The children of `node` converted under `parent`, the first level through `append`, walked
// without recursion. Elements stop at HtmlDocument::kMaxDepth: what lies deeper comes as its
// text, one text node in the deepest element.
void Convert(HtmlDocument& doc, const GumboNode* node, HtmlElement& parent,
             const std::function<void(HtmlElement&, HtmlElement::Ptr)>& append) {
  struct Level {
    const GumboNode* node;
    HtmlElement* element;
    unsigned next;
  };
  std::vector<Level> stack{{node, &parent, 0}};
  std::vector<HtmlElement::Ptr> holds;  // the elements being built, until they are adopted
  while (!stack.empty()) {
    Level& level = stack.back();
    const GumboVector& children = level.node->v.element.children;
    // With the last child done the element is complete, so its form state can be read. This
    // includes the starting parent itself.
    if (level.next == children.length) {
      HtmlDomBuilder::InitFormState(*level.element);
      stack.pop_back();
      continue;
    }
    const auto* child = static_cast<const GumboNode*>(children.data[level.next++]);
    HtmlElement& into = *level.element;
    auto place = [&](HtmlElement::Ptr converted) {
      // A stack of one entry means the child belongs directly under the starting parent. Those
      // nodes go to the caller, which lets ParseFragment collect them in a list; deeper ones are
      // adopted at once.
      if (stack.size() == 1)
        append(into, std::move(converted));
      else
        HtmlDomBuilder::Adopt(into, std::move(converted));
    };
    // The starting parent counts as the first level. Were the limit 3, its children and
    // grandchildren would become elements, and an element below those would be replaced by its
    // text.
    if (HasChildren(child) && stack.size() >= HtmlDocument::kMaxDepth) {
      std::string text = SubtreeText(child);
      if (!text.empty()) place(doc.CreateTextNode(Utf8OrAnsiToWide(text)));
      continue;
    }
    HtmlElement::Ptr converted = ConvertNode(doc, child);
    // Nothing below a refused element is visited, so its whole subtree is left out.
    if (!converted) continue;
    HtmlElement* element = converted.get();
    place(std::move(converted));
    // The raw pointer stays valid because the node now belongs to its parent or to the caller's
    // list. The push comes last, since it may move the stack and invalidate level.
    if (HasChildren(child) && !element->IsText()) stack.push_back({child, element, 0});
  }
}

bool NameIs(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Lowers just the text, so what must already be lower case. Returns npos when what does not fit
// into the rest.
size_t FindNoCase(std::string_view text, std::string_view what, size_t from) {
  for (size_t i = from; i + what.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < what.size() && std::tolower(static_cast<unsigned char>(text[i + k])) == what[k]) ++k;
    if (k == what.size()) return i;
  }
  return std::string_view::npos;
}

}  // namespace

// Scans the tags without building a tree and drops start tags nested deeper than maxDepth,
// together with as many end tags; their contents stay. Returns nothing when no tag was dropped, so
// the caller can go on with its own buffer. The tree walks that recurse, such as All, Serialize
// and Discard, go as deep as the tree does, so this limit also bounds their stack use on parsed
// markup.
std::optional<std::string> HtmlDocument::BoundNesting(std::string_view markup, size_t maxDepth) {
  // Elements that close by themselves or whose next sibling closes them do not nest.
  auto flat = [](std::string_view n) {
    return IsVoidTag(n) || NameIs(n, {"p", "li", "dt", "dd", "option", "optgroup", "tr", "td", "th", "tbody",
                                       "thead", "tfoot", "caption", "colgroup", "rb", "rt", "rtc", "rp", "html",
                                       "head", "body", "frame", "keygen", "basefont", "bgsound", "image"});
  };
  auto rawText = [](std::string_view n) {
    return NameIs(n, {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes", "noscript"});
  };
  std::string out;
  std::vector<std::string> open;
  size_t foreignAt = std::string_view::npos;  // the open svg or math, where "/>" closes
  size_t overflow = 0, copied = 0, i = 0;
  // Copies what lies between the last dropped tag and this one, then skips this one. The markup
  // from copied onwards has not been written to out yet.
  auto drop = [&](size_t from, size_t to) {
    out.append(markup.substr(copied, from - copied));
    copied = to;
  };
  while ((i = markup.find('<', i)) != std::string_view::npos) {
    if (markup.compare(i, 4, "<!--") == 0) {
      // Tags inside a comment must not count. A comment without an end takes the rest of the
      // markup.
      const size_t close = markup.find("-->", i + 4);
      i = close == std::string_view::npos ? markup.size() : close + 3;
      continue;
    }
    const bool end = i + 1 < markup.size() && markup[i + 1] == '/';
    const size_t nameStart = i + 1 + (end ? 1 : 0);
    if (nameStart >= markup.size()) break;
    if (markup[i + 1] == '!' || markup[i + 1] == '?') {
      const size_t close = markup.find('>', i);
      i = close == std::string_view::npos ? markup.size() : close + 1;
      continue;
    }
    // A "<" without a letter after it, as in "a < b", is text and opens nothing.
    if (!std::isalpha(static_cast<unsigned char>(markup[nameStart]))) {
      ++i;
      continue;
    }
    size_t p = nameStart;
    while (p < markup.size() && !std::isspace(static_cast<unsigned char>(markup[p])) && markup[p] != '/' &&
           markup[p] != '>')
      ++p;
    const std::string name = Lower(markup.substr(nameStart, p - nameStart));
    // The tag ends at the first '>' outside a quoted attribute value.
    char quote = 0, before = 0;
    // A quote opens a value just when the last character other than white space was "=". So
    // title="a > b" does not end at the inner ">", and a stray quote elsewhere does not swallow
    // the rest.
    for (; p < markup.size(); ++p) {
      const char c = markup[p];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '>') {
        break;
      } else if ((c == '"' || c == '\'') && before == '=') {
        quote = c;
      }
      if (!std::isspace(static_cast<unsigned char>(c))) before = c;
    }
    const size_t tagEnd = std::min(p + 1, markup.size());
    const bool selfClosing = p < markup.size() && p > nameStart && markup[p - 1] == '/';
    if (end) {
      // With maxDepth 2 and three nested divs, the third start tag is dropped and overflow becomes
      // 1. The first end tag is then dropped and brings it back to 0, and the other two close the
      // divs that were kept.
      if (overflow > 0) {
        --overflow;
        drop(i, tagEnd);
      } else {
        // Closes the innermost element of that name and everything opened inside it. An end tag
        // that matches nothing changes no count and stays in the markup.
        for (size_t k = open.size(); k-- > 0;)
          if (open[k] == name) {
            open.resize(k);
            if (foreignAt != std::string_view::npos && foreignAt >= open.size()) foreignAt = std::string_view::npos;
            break;
          }
      }
      i = tagEnd;
      continue;
    }
    // What follows plaintext is text to the end, so no further tag counts.
    if (name == "plaintext") break;
    if (rawText(name)) {
      // Jumps over the contents, where something like a div inside a script string is not a tag.
      // The search starts after the start tag and looks for the end tag in upper or lower case.
      const size_t close = FindNoCase(markup, "</" + name, tagEnd);
      i = close == std::string_view::npos ? markup.size() : close;
      continue;
    }
    // In HTML the slash of "/>" is ignored, so a div written that way still counts as open. Inside
    // svg or math it does close the element, so a circle written that way adds no level.
    if (!flat(name) && !(selfClosing && foreignAt != std::string_view::npos)) {
      if (open.size() >= maxDepth) {
        ++overflow;
        drop(i, tagEnd);
      } else {
        if (foreignAt == std::string_view::npos && (name == "svg" || name == "math")) foreignAt = open.size();
        open.push_back(name);
      }
    }
    i = tagEnd;
  }
  // drop moves copied past the end of a tag, so 0 proves that nothing was dropped.
  if (copied == 0) return std::nullopt;
  out.append(markup.substr(copied));
  return out;
}

std::shared_ptr<HtmlDocument> HtmlDocument::Parse(std::string_view markup, std::string url) {
  std::shared_ptr<HtmlDocument> doc(new HtmlDocument());
  doc->url_ = std::move(url);
  // The bounded text has to live until Convert is done: unknown tag names are read from the buffer
  // that was parsed.
  const std::optional<std::string> bounded = BoundNesting(markup, kMaxDepth);
  if (bounded) markup = *bounded;
  GumboOutput* out = gumbo_parse_with_options(&kGumboDefaultOptions, markup.data(), markup.size());
  doc->root_ = ConvertNode(*doc, out->root);
  if (doc->root_ && HasChildren(out->root))
    Convert(*doc, out->root, *doc->root_, [](HtmlElement& p, HtmlElement::Ptr c) { HtmlDomBuilder::Adopt(p, c); });
  gumbo_destroy_output(&kGumboDefaultOptions, out);
  // root_ must not stay null, because Body and All use it without a check.
  if (!doc->root_) doc->root_ = doc->CreateElement("html");
  return doc;
}

HtmlDocument::~HtmlDocument() { Discard(); }

HtmlElement::Ptr HtmlDocument::Body() const {
  for (const auto& c : root_->children_)
    if (c->tag_ == "body") return c;
  return nullptr;
}

HtmlElement::Ptr HtmlDocument::CreateTextNode(std::u16string text) {
  auto node = std::make_shared<HtmlElement>(this, "", true);
  node->text_ = std::move(text);
  return node;
}

// Returns null for an empty tag or one with characters other than letters, digits, "-", "_" and
// ":". The new element belongs to this document but has no parent until it is added.
HtmlElement::Ptr HtmlDocument::CreateElement(std::string_view tag) {
  if (tag.empty()) return nullptr;
  for (char c : tag)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':')) return nullptr;
  return std::make_shared<HtmlElement>(this, Lower(tag), false);
}

// The root comes first and each element stands before its children. The list is a snapshot that
// holds the elements, so a caller may change the tree while going through it.
std::vector<HtmlElement::Ptr> HtmlDocument::All() const {
  std::vector<HtmlElement::Ptr> out;
  std::function<void(const HtmlElement::Ptr&)> walk = [&](const HtmlElement::Ptr& e) {
    if (e->IsText()) return;
    out.push_back(e);
    for (const auto& c : e->children_) walk(c);
  };
  walk(root_);
  return out;
}

// Returns the first element whose id or name equals the text exactly, including case, so an
// earlier name match comes before a later id match.
HtmlElement::Ptr HtmlDocument::FindByIdOrName(std::u16string_view idOrName) const {
  HtmlElement::Ptr byName;
  std::function<HtmlElement::Ptr(const HtmlElement::Ptr&)> walk = [&](const HtmlElement::Ptr& e) -> HtmlElement::Ptr {
    if (e->IsText()) return nullptr;
    for (const auto& [n, v] : e->attributes_) {
      if ((n == "id" || n == "name") && v == idOrName) return e;
    }
    for (const auto& c : e->children_)
      if (auto found = walk(c)) return found;
    return nullptr;
  };
  return walk(root_);
}

// Searches the tree as it is now; an element that has been taken out is not found by its key.
HtmlElement::Ptr HtmlDocument::FindByKey(uint64_t key) const {
  for (auto& e : All())
    if (e->Key() == key) return e;
  return nullptr;
}

std::vector<HtmlElement::Ptr> HtmlDocument::ParseFragment(std::string_view markup, std::string_view contextTag,
                                                        bool asWritten) {
  GumboOptions options = kGumboDefaultOptions;
  const std::string tag(contextTag.empty() ? "div" : contextTag);
  // The context decides what the parser accepts: a td survives in a tr, but in a div its tag is
  // ignored and the text alone remains. An unknown or empty context is treated as a div.
  options.fragment_context = gumbo_tag_enum(tag.c_str());
  if (options.fragment_context == GUMBO_TAG_UNKNOWN) options.fragment_context = GUMBO_TAG_DIV;
  options.fragment_namespace = GUMBO_NAMESPACE_HTML;
  const std::optional<std::string> bounded = BoundNesting(markup, kMaxDepth);
  if (bounded) markup = *bounded;
  GumboOutput* out = gumbo_parse_with_options(&options, markup.data(), markup.size());
  std::vector<HtmlElement::Ptr> nodes;
  auto holder = CreateElement("div");
  const auto take = [&](HtmlElement&, HtmlElement::Ptr c) { nodes.push_back(std::move(c)); };
  const GumboNode* root = out->root;
  const GumboVector& top = root->v.element.children;
  // The parser's implied wrapper around the markup's own nodes is dropped.
  if (asWritten && top.length == 1) {
    // In a table context a single tr makes the parser add a tbody around it; with asWritten the tr
    // itself is returned. A tbody written in the markup does not carry the implied flag and stays.
    const auto* only = static_cast<const GumboNode*>(top.data[0]);
    if (only->type == GUMBO_NODE_ELEMENT && (only->parse_flags & GUMBO_INSERTION_IMPLIED)) root = only;
  }
  Convert(*this, root, *holder, take);
  gumbo_destroy_output(&options, out);
  for (auto& n : nodes) n->parent_ = nullptr;
  return nodes;
}

void HtmlDocument::Discard() {
  if (discarded_ || !root_) return;
  // Set before the walk, because releasing a handler may call back: from here on Advise refuses
  // sinks and Fire returns at once. It also makes a second call, such as the one from the
  // destructor, do nothing.
  discarded_ = true;
  std::function<void(const HtmlElement::Ptr&)> walk = [&](const HtmlElement::Ptr& e) {
    e->DropHandlers();
    for (const auto& c : e->children_) walk(c);
  };
  walk(root_);
}

void HtmlDocument::Fire(const HtmlElement::Ptr& target, std::string_view type, HtmlEvent event) {
  if (!target || discarded_) return;
  event.type = std::string(type);
  event.srcElement = target;
  // Focus, blur and propertychange stay on the target; other types climb until a handler sets
  // cancelBubble, the document is discarded or the parents end.
  const bool bubbles = type != "focus" && type != "blur" && type != "propertychange";
  auto self = shared_from_this();  // a handler may drop the page's last reference
  for (HtmlElement* e = target.get(); e; e = bubbles ? e->parent_ : nullptr) {
    auto hold = e->shared_from_this();
    e->FireHere(event);
    if (event.cancelBubble || discarded_) break;
  }
}

void HtmlDocument::Focus(const HtmlElement::Ptr& target) {
  auto previous = focus_.lock();
  if (previous == target) return;
  if (previous) {
    // Change is reported when the field is left, by comparing its value with the one it had on
    // gaining focus. It comes before blur, and both run while focus_ still names the old element.
    if (previous->Value().value_or(u"") != focusValue_) Fire(previous, "change");
    Fire(previous, "blur");
  }
  focus_ = target;
  focusValue_ = target ? target->Value().value_or(u"") : u"";
  if (target) Fire(target, "focus");
}

void HtmlDocument::Click(const HtmlElement::Ptr& target) {
  if (!target || target->Disabled()) return;
  const std::string type = target->IsInput() ? Lower(WideToUtf8(target->GetAttribute("type").value_or(u""))) : "";
  bool changed = false;
  if (type == "checkbox") {
    // The new state is set before click fires, so a click handler reads the box as already
    // toggled. Change follows after click.
    target->SetChecked(!target->Checked());
    changed = true;
  } else if (type == "radio" && !target->Checked()) {
    const std::u16string name = target->Name();
    // Radios without a name form no group, so clicking one leaves the others as they are.
    if (!name.empty()) {
      for (auto& e : All())
        if (e != target && e->IsInput() && e->Name() == name && e->Checked()) e->SetChecked(false);
    }
    target->SetChecked(true);
    changed = true;
  }
  Fire(target, "click");
  if (changed) Fire(target, "change");
}

void HtmlDocument::DoubleClick(const HtmlElement::Ptr& target) {
  Click(target);
  Click(target);
  Fire(target, "dblclick");
}

// Types at the end of the value, whatever the selection, and runs the event sequence for each
// UTF-16 unit. A character that takes two units therefore goes through it twice.
void HtmlDocument::TypeText(const HtmlElement::Ptr& target, std::string_view utf8) {
  if (!target || target->Disabled()) return;
  Focus(target);
  const std::u16string wide = Utf8OrAnsiToWide(utf8);
  for (char16_t c : wide) {
    HtmlEvent key;
    // Letters report the code of their capital: typing "a" gives 65 - the same as "A". Other
    // characters report their own code.
    key.keyCode = (c >= u'a' && c <= u'z') ? c - u'a' + 'A' : c;
    Fire(target, "keydown", key);
    Fire(target, "keypress", key);
    target->SetValue(target->Value().value_or(u"") + c);
    target->SetSelection(SIZE_MAX, SIZE_MAX);  // the caret after the typed character
    Fire(target, "input");
    Fire(target, "keyup", key);
  }
}

void HtmlDocument::PressKey(const HtmlElement::Ptr& target, int keyCode, bool shift, bool ctrl, bool alt) {
  if (!target) return;
  HtmlEvent key;
  key.keyCode = keyCode;
  key.shiftKey = shift;
  key.ctrlKey = ctrl;
  key.altKey = alt;
  Fire(target, "keydown", key);
  if (keyCode == 13 && target == focus_.lock() && target->Value().value_or(u"") != focusValue_) {
    // The compared value moves on before change fires, so leaving the field later does not report
    // the same edit again.
    focusValue_ = target->Value().value_or(u"");
    Fire(target, "change");
  }
  Fire(target, "keyup", key);
}

void HtmlDocument::ChooseOption(const HtmlElement::Ptr& select, int index) {
  if (!select || !select->IsSelect() || select->Disabled()) return;
  Focus(select);
  // Choosing the current option still moves the focus but reports no change.
  if (select->SelectedIndex() == index) return;
  select->SetSelectedIndex(index);
  // Change is fired below right away, so the value remembered for Focus is updated first;
  // otherwise leaving the select would report it a second time.
  focusValue_ = select->Value().value_or(u"");
  Fire(select, "input");
  Fire(select, "change");
}

}  // namespace nbui::html
