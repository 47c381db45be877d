#pragma once
// The element model every page is read and written through: a tree of elements with their
// attributes, inline style and form state, parsed from markup, with the events a browser
// fires. Writes fire the element's property-change handlers at once. User-interface thread
// only; no part of it knows which backend shows the page.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace nbui::html {

// Status codes the element layer records and answers.
namespace HtmlStatus {
constexpr int32_t kOk = 0;
constexpr int32_t kFalse = 1;
constexpr int32_t kNotImpl = static_cast<int32_t>(0x80004001u);
constexpr int32_t kNoInterface = static_cast<int32_t>(0x80004002u);
constexpr int32_t kPointer = static_cast<int32_t>(0x80004003u);
constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);
}  // namespace HtmlStatus

// Event ids the element sinks are called with.
namespace HtmlDispId {
constexpr int32_t kClick = -600;
constexpr int32_t kDblClick = -601;
constexpr int32_t kKeyDown = -602;
constexpr int32_t kKeyPress = -603;
constexpr int32_t kKeyUp = -604;
constexpr int32_t kChange = 1001;
constexpr int32_t kInput = 1002;
constexpr int32_t kPropertyChange = 1003;
constexpr int32_t kFocus = 1004;
constexpr int32_t kBlur = 1005;
constexpr int32_t kOther = 1099;
int32_t ForEventType(std::string_view type);
}  // namespace HtmlDispId

class HtmlElement;
class HtmlDocument;
class HtmlDispatch;
struct HtmlEvent;

// Counted reference to a dispatch object (AddRef on copy, Release on drop).
class HtmlDispatchRef {
 public:
  HtmlDispatchRef() = default;
  explicit HtmlDispatchRef(HtmlDispatch* p);  // adds a reference
  HtmlDispatchRef(const HtmlDispatchRef& o) : HtmlDispatchRef(o.p_) {}
  HtmlDispatchRef(HtmlDispatchRef&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  HtmlDispatchRef& operator=(HtmlDispatchRef o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~HtmlDispatchRef();
  HtmlDispatch* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void reset() { *this = HtmlDispatchRef(); }

 private:
  HtmlDispatch* p_ = nullptr;
};

// UTF-16 text that may be absent (a null string of the document), with a lazy UTF-8 copy.
class BStr {
 public:
  BStr() = default;
  explicit BStr(std::u16string text) : text_(std::move(text)) {}
  explicit BStr(std::optional<std::u16string> text) : text_(std::move(text)) {}
  bool IsNull() const { return !text_.has_value(); }
  const std::optional<std::u16string>& Text() const { return text_; }
  // The UTF-8 copy, made on first request and kept; null / (null, 0) for a null text.
  const char* ToUtf8() const;
  std::string_view ToStringView() const;
  // Left then right; null only when both sides are empty.
  friend BStr operator+(const BStr& a, const BStr& b);

 private:
  std::optional<std::u16string> text_;
  mutable std::optional<std::string> utf8_;
};

// One value passed to and from the document: empty, bool, numbers, text or a dispatch object.
class ComVariant {
 public:
  using Value = std::variant<std::monostate, bool, int32_t, uint32_t, double, std::optional<std::u16string>,
                             HtmlDispatchRef>;
  ComVariant() = default;
  explicit ComVariant(Value v) : value_(std::move(v)) {}
  // A null text gives a null string; otherwise the text up to its first NUL.
  static ComVariant FromString(const char* text, size_t length);
  static ComVariant FromString(std::string_view text) { return FromString(text.data(), text.size()); }
  static ComVariant FromDispatch(HtmlDispatch* p) { return ComVariant(HtmlDispatchRef(p)); }
  static ComVariant FromBool(bool b) { return ComVariant(Value(b)); }
  // A string is copied; anything else converted to text; null when it cannot be.
  BStr ToBStr() const;
  // The value as a boolean when it converts to one.
  std::optional<bool> ToBool() const;
  bool IsEmpty() const { return std::holds_alternative<std::monostate>(value_); }
  bool IsString() const { return std::holds_alternative<std::optional<std::u16string>>(value_); }
  const Value& Get() const { return value_; }
  Value& Get() { return value_; }
  void Clear() { value_ = std::monostate{}; }

 private:
  Value value_;
};

// The dispatch objects elements call for events.
class HtmlDispatch {
 public:
  enum class Iid { Unknown, Dispatch, Other };
  virtual int32_t QueryInterface(Iid iid, HtmlDispatch** out) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;
  virtual int32_t GetTypeInfoCount(uint32_t*) { return HtmlStatus::kNotImpl; }
  virtual int32_t GetTypeInfo(uint32_t, void**) { return HtmlStatus::kNotImpl; }
  virtual int32_t GetIDsOfNames(std::u16string_view, int32_t*) { return HtmlStatus::kNotImpl; }
  // event may be null; result may be null.
  virtual int32_t Invoke(int32_t dispId, HtmlEvent* event, ComVariant* result) = 0;

 protected:
  virtual ~HtmlDispatch() = default;
};

// A dispatch object counted on the user-interface thread, deleted with its last reference.
class CountedHtmlDispatch : public HtmlDispatch {
 public:
  int32_t QueryInterface(Iid iid, HtmlDispatch** out) override {
    if (iid == Iid::Unknown || iid == Iid::Dispatch) {
      *out = this;
      AddRef();
      return HtmlStatus::kOk;
    }
    *out = nullptr;
    return HtmlStatus::kNoInterface;
  }
  uint32_t AddRef() override { return ++refs_; }
  uint32_t Release() override {
    if (--refs_ == 0) {
      delete this;
      return 0;
    }
    return refs_;
  }

 protected:
  uint32_t refs_ = 0;
};

// The event object a handler may read.
struct HtmlEvent {
  std::string type;
  std::shared_ptr<HtmlElement> srcElement;
  std::string propertyName;  // propertychange
  std::string detail;        // nbevent: the event's detail as JSON text
  int keyCode = 0;
  bool ctrlKey = false, shiftKey = false, altKey = false;
  int wheelDelta = 0;
  bool returnValue = true;
  bool cancelBubble = false;
};

// An element or a text node.
class HtmlElement : public std::enable_shared_from_this<HtmlElement> {
 public:
  using Ptr = std::shared_ptr<HtmlElement>;
  HtmlElement(HtmlDocument* doc, std::string tag, bool textNode);
  ~HtmlElement();

  bool IsText() const { return textNode_; }
  const std::string& Tag() const { return tag_; }  // lower case
  uint64_t Key() const { return key_; }
  HtmlDocument* Document() const { return doc_; }
  HtmlElement* Parent() const { return parent_; }
  // Whether the element is part of its document's tree (not a detached or new node).
  bool InDocument() const;
  const std::vector<Ptr>& ChildNodes() const { return children_; }
  std::vector<Ptr> Children() const;  // element children only

  // What the element offers.
  bool IsInput() const { return tag_ == "input"; }
  bool IsTextInput() const;
  bool IsHiddenInput() const;
  bool IsSelect() const { return tag_ == "select"; }
  bool IsOption() const { return tag_ == "option"; }
  bool HasStyle() const { return !textNode_; }

  // Attributes (names compared without case).
  std::optional<std::u16string> GetAttribute(std::string_view name) const;
  void SetAttribute(std::string_view name, std::u16string value);
  bool RemoveAttribute(std::string_view name);
  const std::vector<std::pair<std::string, std::u16string>>& Attributes() const { return attributes_; }
  // Typed attribute values set through the layer (a boolean "selected" and the like).
  void SetAttributeValue(std::string_view name, const ComVariant& value);
  ComVariant GetAttributeValue(std::string_view name) const;

  std::u16string Id() const { return GetAttribute("id").value_or(u""); }
  std::u16string Name() const { return GetAttribute("name").value_or(u""); }
  void SetClassName(std::u16string name);

  // Inline style, one property at a time ("background-color" or "backgroundColor").
  std::u16string GetStyle(std::string_view property) const;
  void SetStyle(std::string_view property, std::u16string value);

  // Text: innerText collapses white space (null when there is none); the setters replace
  // the children.
  std::optional<std::u16string> InnerText() const;
  std::u16string TextContent() const;
  void SetInnerText(std::u16string text);
  void SetInnerHtml(std::string_view markup);
  std::string InnerHtml() const;
  std::string OuterHtml() const;

  // Form state. A value that is empty reads as absent.
  std::optional<std::u16string> Value() const;
  void SetValue(std::u16string value);
  bool Checked() const { return checked_; }
  void SetChecked(bool on);
  bool Disabled() const { return disabled_; }
  void SetDisabled(bool on);
  // Selected text of an input, UTF-16 positions clamped to the value.
  void SetSelection(size_t start, size_t end);
  std::u16string SelectedText() const;
  // Options of a select (descendants), its selected index (-1 none).
  std::vector<Ptr> Options() const;
  int SelectedIndex() const;
  void SetSelectedIndex(int index);
  // Appends an option (or any element) at the end of a select.
  void AddOption(const Ptr& option);

  // Children.
  void AppendChild(const Ptr& child);
  void RemoveChild(HtmlElement* child);
  void ClearChildren();
  // The children become these nodes, taken from wherever they are (no events; the caller
  // announces the change). False, changing nothing, when one is this node or holds it.
  bool ReplaceChildren(const std::vector<Ptr>& nodes);

  // Event properties ("onclick", "onchange", ...): the element keeps one reference.
  void SetEventProperty(std::string_view name, HtmlDispatchRef handler);
  HtmlDispatchRef GetEventProperty(std::string_view name) const;
  // Connected sinks of the element's event interface, called with the event's id.
  uint32_t Advise(HtmlDispatchRef sink);
  bool Unadvise(uint32_t cookie);
  // Drops every handler and sink (the document goes).
  void DropHandlers();

  // Calls the property handler and the sinks of this element for one event.
  void FireHere(HtmlEvent& event);
  // Fires propertychange for a written property.
  void PropertyChanged(std::string_view property);

  // style.display of an element in hand; false without an element or a style.
  static bool SetDisplay(HtmlElement* element, std::string_view display);

 private:
  friend class HtmlDocument;
  friend struct HtmlDomBuilder;
  void ParseStyleAttribute();
  void WriteStyleAttribute();
  void AppendText(std::u16string& out) const;
  void Serialize(std::string& out) const;

  HtmlDocument* doc_;
  HtmlElement* parent_ = nullptr;
  std::string tag_;
  bool textNode_;
  uint64_t key_;
  std::u16string text_;  // text nodes
  std::vector<std::pair<std::string, std::u16string>> attributes_;
  std::vector<std::pair<std::string, ComVariant>> typedAttributes_;
  std::vector<std::pair<std::string, std::u16string>> style_;
  std::vector<Ptr> children_;
  std::optional<std::u16string> value_;
  bool checked_ = false, disabled_ = false;
  size_t selectionStart_ = 0, selectionEnd_ = 0;
  int selectedIndex_ = -1;
  std::vector<std::pair<std::string, HtmlDispatchRef>> eventProperties_;
  std::vector<std::pair<uint32_t, HtmlDispatchRef>> sinks_;
  uint32_t nextCookie_ = 1;
};

// A parsed page.
class HtmlDocument : public std::enable_shared_from_this<HtmlDocument> {
 public:
  // Elements nest at most this deep in a parsed page: deeper markup comes as text.
  static constexpr size_t kMaxDepth = 512;
  // Markup parsed as a whole page (html, head, body made when missing).
  static std::shared_ptr<HtmlDocument> Parse(std::string_view markup, std::string url = {});
  // The markup with the tags that would open elements past `maxDepth` (and as many end tags
  // after them) taken out, their text kept; nothing when every tag stays. The parser's time
  // grows with the square of the nesting, so a page is bounded before it is parsed.
  static std::optional<std::string> BoundNesting(std::string_view markup, size_t maxDepth);
  ~HtmlDocument();

  const HtmlElement::Ptr& Root() const { return root_; }
  HtmlElement::Ptr Body() const;
  const std::string& Url() const { return url_; }
  HtmlElement::Ptr CreateElement(std::string_view tag);
  HtmlElement::Ptr CreateTextNode(std::u16string text);
  // Every element in document order.
  std::vector<HtmlElement::Ptr> All() const;
  // The first element in document order whose id, else name, equals the text.
  HtmlElement::Ptr FindByIdOrName(std::u16string_view idOrName) const;
  HtmlElement::Ptr FindByKey(uint64_t key) const;
  // Nodes parsed from a fragment in the context of a parent tag. As innerHTML parses it, the
  // parser adds what the context implies (a <tr> under a <table> gets a <tbody>); a node's
  // own markup (asWritten) gives that node alone.
  std::vector<HtmlElement::Ptr> ParseFragment(std::string_view markup, std::string_view contextTag,
                                              bool asWritten = false);

  // The document goes: every element's handlers and sinks are dropped once.
  void Discard();
  bool Discarded() const { return discarded_; }
  // The page asked for did not load (no answer, refused, not served): this one stands in.
  void MarkLoadFailed() { loadFailed_ = true; }
  bool LoadFailed() const { return loadFailed_; }

  // What a browser fires for user actions.
  void Fire(const HtmlElement::Ptr& target, std::string_view type, HtmlEvent event = {});
  void Click(const HtmlElement::Ptr& target);
  void DoubleClick(const HtmlElement::Ptr& target);
  void Focus(const HtmlElement::Ptr& target);  // the previous field's change fires first
  void TypeText(const HtmlElement::Ptr& target, std::string_view utf8);
  void PressKey(const HtmlElement::Ptr& target, int keyCode, bool shift = false, bool ctrl = false, bool alt = false);
  void ChooseOption(const HtmlElement::Ptr& select, int index);
  HtmlElement::Ptr ActiveElement() const { return focus_.lock(); }
  // The focused element as a live page reports it (no events fire).
  void SetActiveElement(const HtmlElement::Ptr& e) { focus_ = e; }

  // Observes every property write (the backends' mirror uses it).
  using WriteObserver = std::function<void(HtmlElement& element, std::string_view property)>;
  void SetWriteObserver(WriteObserver observer) { writeObserver_ = std::move(observer); }

  uint64_t NextKey() { return ++lastKey_; }

 private:
  friend class HtmlElement;
  HtmlDocument() = default;
  HtmlElement::Ptr root_;
  std::string url_;
  uint64_t lastKey_ = 0;
  bool discarded_ = false;
  bool loadFailed_ = false;
  std::weak_ptr<HtmlElement> focus_;
  std::u16string focusValue_;
  WriteObserver writeObserver_;
};

}  // namespace nbui::html
