#pragma once
// Event handlers of page elements: a simple handler that calls one page member, one that
// calls a function object, and the click sink that calls page members with the source
// element and the event. User-interface thread only.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include "ui/html/HtmlDoc.h"

namespace nbui::html {

// Calls one member of a page (no arguments) on every event of the property it is set on.
template <class T>
class EventHandlerSimple final : public CountedHtmlDispatch {
 public:
  using Member = void (T::*)();
  EventHandlerSimple(T* page, Member member) : page_(page), member_(member) {}

  int32_t Invoke(int32_t, HtmlEvent*, ComVariant*) override {
    if (page_ && member_) (page_->*member_)();
    return HtmlStatus::kOk;
  }

 private:
  ~EventHandlerSimple() override = default;
  T* page_;
  Member member_;
};

// Calls a function object on every event; one handler may serve many elements.
class ElementEventHandler final : public HtmlDispatch {
 public:
  explicit ElementEventHandler(std::function<void()> callback) : callback_(std::move(callback)) {}
  int32_t QueryInterface(Iid iid, HtmlDispatch** out) override {
    if (iid == Iid::Unknown || iid == Iid::Dispatch) {
      *out = this;
      AddRef();
      return HtmlStatus::kOk;
    }
    *out = nullptr;
    return HtmlStatus::kNotImpl;
  }
  uint32_t AddRef() override { return refs_.fetch_add(1) + 1; }
  uint32_t Release() override {
    const uint32_t left = refs_.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return left;
  }
  int32_t Invoke(int32_t, HtmlEvent*, ComVariant*) override {
    if (callback_) callback_();
    return HtmlStatus::kOk;
  }

 private:
  ~ElementEventHandler() override = default;
  std::atomic<uint32_t> refs_{0};
  std::function<void()> callback_;
};

// Sets a new handler on an element's event property ("onclick", "onchange", ...); false
// when the element is missing (a handler with no other reference is then freed).
bool AttachEventProperty(const ComPtr<HtmlElement>& element, std::string_view property, HtmlDispatch* handler);

// A page member called with the source element and the event.
class EventCall {
 public:
  virtual ~EventCall() = default;
  virtual void Call(HtmlElement* element, HtmlEvent* event) = 0;
};

template <class Member, class Sink>
class EventCallSpecial final : public EventCall {
 public:
  using Page = typename Sink::PageType;
  EventCallSpecial(Page* page, Member member) : page_(page), member_(member) {}
  void Call(HtmlElement* element, HtmlEvent* event) override { (page_->*member_)(element, event); }

 private:
  Page* page_;
  Member member_;
};

// Routes one element's events to page members; connected to the element while it has a cookie.
template <class Page>
class HTMLEventSink final : public CountedHtmlDispatch {
 public:
  using PageType = Page;
  using Member = void (Page::*)(HtmlElement*, HtmlEvent*);

  explicit HTMLEventSink(HtmlElement::Ptr element) : element_(std::move(element)) {
    if (element_) cookie_ = element_->Advise(HtmlDispatchRef(this));
  }

  void AddClickHandler(Page* page, Member member) { AddHandler(HtmlDispId::kClick, page, member); }
  // A handler of the event with that dispatch id (HtmlDispId).
  void AddHandler(int32_t dispId, Page* page, Member member) {
    handlers_[dispId].push_back(std::make_unique<EventCallSpecial<Member, HTMLEventSink>>(page, member));
    ++handlerCount_;
  }

  int32_t Invoke(int32_t dispId, HtmlEvent* event, ComVariant* result) override {
    if (!result) return HtmlStatus::kPointer;
    if (handlerCount_ == 0) return HtmlStatus::kOk;
    HtmlElement::Ptr source = event && event->srcElement ? event->srcElement : element_;
    auto it = handlers_.find(dispId);
    if (it == handlers_.end() || !source || !event) return HtmlStatus::kOk;
    std::vector<EventCall*> calls;
    for (const auto& h : it->second) calls.push_back(h.get());
    const HtmlDispatchRef hold(this);  // a handler may release the page's sinks
    for (EventCall* call : calls) {
      if (cookie_ == 0) break;  // disconnected by an earlier handler
      call->Call(source.get(), event);
    }
    return HtmlStatus::kOk;
  }

  void Unadvise() {
    if (cookie_ != 0 && element_) element_->Unadvise(cookie_);
    cookie_ = 0;
    element_.reset();
    handlers_.clear();
    handlerCount_ = 0;
  }

  uint32_t Cookie() const { return cookie_; }
  uint32_t HandlerCount() const { return handlerCount_; }
  uint32_t RefCount() const { return refs_; }

 private:
  ~HTMLEventSink() override {
    if (cookie_ != 0 && element_) element_->Unadvise(cookie_);
  }
  uint32_t handlerCount_ = 0;
  uint32_t cookie_ = 0;
  HtmlElement::Ptr element_;
  std::map<int32_t, std::vector<std::unique_ptr<EventCall>>> handlers_;
};

// A page's sinks, one per element.
template <class Page>
class HTMLEventSinkMap : public std::map<const HtmlElement*, HtmlDispatchRef> {};

namespace HTMLEventSinks {

template <class Page>
HTMLEventSink<Page>* SinkFor(HTMLEventSinkMap<Page>& map, const HtmlElement::Ptr& element) {
  auto it = map.find(element.get());
  if (it == map.end()) {
    auto* sink = new HTMLEventSink<Page>(element);
    it = map.emplace(element.get(), HtmlDispatchRef(sink)).first;
  }
  return static_cast<HTMLEventSink<Page>*>(it->second.get());
}

// Adds a click handler on the element's sink, making the sink on first use.
template <class Page>
void OnClick(HTMLEventSinkMap<Page>& map, const HtmlElement::Ptr& element, std::type_identity_t<Page>* page,
             typename HTMLEventSink<Page>::Member member) {
  if (!element) return;
  SinkFor(map, element)->AddClickHandler(page, member);
}

// Adds a change handler on the element's sink, making the sink on first use.
template <class Page>
void OnChange(HTMLEventSinkMap<Page>& map, const HtmlElement::Ptr& element, std::type_identity_t<Page>* page,
              typename HTMLEventSink<Page>::Member member) {
  if (!element) return;
  SinkFor(map, element)->AddHandler(HtmlDispId::kChange, page, member);
}

template <class Page>
void AttachClick(HTMLEventSinkMap<Page>& map, const HtmlElement::Ptr& element, std::type_identity_t<Page>* page,
                 typename HTMLEventSink<Page>::Member member) {
  const HtmlElement::Ptr hold = element;
  OnClick(map, hold, page, member);
}

// Disconnects every sink, then drops the map's references.
template <class Page>
void Release(HTMLEventSinkMap<Page>& map) {
  for (auto& [element, sink] : map) static_cast<HTMLEventSink<Page>*>(sink.get())->Unadvise();
  map.clear();
}

}  // namespace HTMLEventSinks

}  // namespace nbui::html
