#include "ui/html/HtmlLiveBackend.h"

#include <boost/json.hpp>
#include <algorithm>
#include <deque>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gui/WebView.h"
#include "ui/html/HtmlLiveBridge.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/HtmlText.h"

using plat::RECT;

namespace nbui::html {

namespace json = boost::json;

namespace {

std::string ContentTypeOf(const std::string& name) {
  std::string lower = name;
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  auto ends = [&](std::string_view s) { return lower.size() >= s.size() && lower.compare(lower.size() - s.size(), s.size(), s) == 0; };
  if (ends(".css")) return "text/css";
  if (ends(".js")) return "application/javascript";
  if (ends(".png")) return "image/png";
  return "text/html";
}

std::string U8(const std::u16string& s) { return HtmlText::WideToUtf8(s); }
std::u16string U16(std::string_view s) { return HtmlText::Utf8OrAnsiToWide(s); }

class LiveHtmlBackend final : public HtmlBackend {
 public:
  explicit LiveHtmlBackend(NBHTMLControlImpl& host) : host_(host) {
    if (host.InertPages()) plat::ShowInertPagesIn(*host.Host());
    view_ = MakeView();
  }
  ~LiveHtmlBackend() override {
    *alive_ = false;
    if (doc_) doc_->SetWriteObserver(nullptr);
  }

  void Load(std::string_view url, std::function<void(std::shared_ptr<HtmlDocument>)> ready) override {
    StartLoad(url, std::move(ready));
    markup_.reset();
    view_->Load(url_);
  }

  bool Write(std::string_view markup, std::string_view url, std::function<void(std::shared_ptr<HtmlDocument>)> ready) override {
    StartLoad(url, std::move(ready));
    markup_ = std::string(markup);
    view_->SetHtml(*markup_, url_);
    return true;
  }

  void CallScript(std::string_view name, const std::vector<ComVariant>& params) override {
    std::string nameJson = json::serialize(json::value(json::string(name)));
    if (restoring_) {  // the page shown again is not keyed yet
      calls_.emplace_back(std::move(nameJson), HtmlScriptArgsJson(params));
      return;
    }
    Flush();
    view_->CallPage(nameJson, HtmlScriptArgsJson(params));
  }

  void Resize(const RECT& client) override { view_->SetGeometry(client); }

  void Sync(int timeoutMs) override {
    if (restoring_) {
      auto alive = alive_;
      view_->WaitFor([alive, this] { return !*alive || !restoring_; }, timeoutMs);
      if (!*alive) return;
    }
    if (!doc_) return;
    Flush();
    // The page answers the sync mark in order with its script, but key presses travel
    // apart: wait too until the page has seen every key the view was given.
    const uint64_t keys = view_->KeysSent() - keyBase_;
    const uint64_t number = ++syncAsked_;
    view_->RunBridge("nb.sync(" + std::to_string(number) + ")");
    auto alive = alive_;
    view_->WaitFor([alive, this, number, keys] { return *alive && syncSeen_ >= number && pageKeys_ >= keys; }, timeoutMs);
  }

 private:
  // A new page takes over: the old document and everything learnt of it go, and answers
  // meant for an earlier load find none.
  void StartLoad(std::string_view url, std::function<void(std::shared_ptr<HtmlDocument>)> ready) {
    if (doc_) doc_->SetWriteObserver(nullptr);
    doc_.reset();
    ops_ = json::array();
    dropped_.clear();
    droppedOrder_.clear();
    ready_ = std::move(ready);
    ++loads_;
    restoring_ = false;
    calls_.clear();
    url_ = std::string(url);
  }

  std::unique_ptr<plat::WebView> MakeView() {
    plat::WebView::Callbacks callbacks;
    callbacks.loaded = [this](bool ok) { OnLoaded(ok); };
    callbacks.message = [this](const std::string& text) { OnMessage(text); };
    callbacks.ended = [this] { OnEnded(); };
    return std::make_unique<plat::WebView>(*host_.Host(), std::move(callbacks));
  }

  // Only a load the host asked for makes a mirror: a refused navigation also ends in a
  // failed load, and the page shown stays. A page that failed to load mirrors as empty.
  void OnLoaded(bool ok) {
    if (restoring_) {
      if (ok) Rekey();
      return;
    }
    if (!ready_) return;
    const uint64_t load = loads_;
    if (!ok) {
      HtmlDebugLog("html: \"" + url_ + "\" did not load");
      BuildMirror(R"({"html":"","count":-1,"forms":[]})", false, true);
      return;
    }
    view_->RunBridge("nb.snapshot()", [this, load](const std::string& text) {
      if (load == loads_ && ready_) BuildMirror(text, true);
    });
    view_->RunBridge("nb.extent()", [this, load, alive = alive_](const std::string& text) {
      if (!*alive || load != loads_) return;
      try {
        TakeExtent(json::parse(text));
      } catch (const std::exception&) {
      }
    });
  }

  // The snapshot's markup parsed into the model, the page's form state over it, the model's
  // keys handed to the page.
  void BuildMirror(const std::string& text, bool keyed, bool failed = false) {
    json::value snap;
    try {
      snap = json::parse(text);
    } catch (const std::exception&) {
      HtmlDebugLog("html: the page gave no snapshot");
      snap = json::object{{"html", ""}, {"count", 0}, {"forms", json::array()}};
    }
    const auto& o = snap.as_object();
    auto doc = HtmlDocument::Parse(std::string(o.at("html").as_string()), CurrentUrl());
    if (failed) doc->MarkLoadFailed();
    const auto all = doc->All();
    if (keyed && static_cast<int64_t>(all.size()) != o.at("count").to_number<int64_t>())
      HtmlDebugLog("html: the mirror has " + std::to_string(all.size()) + " elements, the page " +
                   std::to_string(o.at("count").to_number<int64_t>()));
    ApplyFormStates(o, all);
    json::array keys;
    for (const auto& e : all) keys.push_back(e->Key());
    doc_ = doc;
    keyBase_ = view_->KeysSent();  // the snapshot restarted the page's count
    pageKeys_ = 0;
    doc_->SetWriteObserver([this](HtmlElement& e, std::string_view property) { OnWrite(e, property); });
    ops_ = json::array();
    if (keyed) {
      ops_.push_back(json::object{{"o", "keys"}, {"k", 0}, {"keys", std::move(keys)}});
      Flush();
    }
    if (ready_) {
      auto ready = std::move(ready_);
      ready_ = nullptr;
      ready(doc);
    }
  }

  std::string CurrentUrl() const { return url_; }

  // The snapshot's form states onto the model's elements, by their number in document order.
  static void ApplyFormStates(const json::object& snapshot, const std::vector<HtmlElement::Ptr>& all) {
    for (const auto& f : snapshot.at("forms").as_array()) {
      const auto n = f.at("n").to_number<int64_t>();
      if (n < 0 || static_cast<size_t>(n) >= all.size()) continue;
      ApplyFormState(*all[static_cast<size_t>(n)], f.as_object());
    }
  }

  static void ApplyFormState(HtmlElement& e, const json::object& s) {
    if (auto* v = s.if_contains("v"); v && v->is_string()) {
      std::u16string value = U16(std::string(v->as_string()));
      if (e.Value().value_or(u"") != value) e.SetValue(std::move(value));  // a selection alone fires nothing
    }
    if (auto* ss = s.if_contains("ss"); ss && ss->is_int64()) {
      const auto* se = s.if_contains("se");
      const int64_t start = std::max<int64_t>(0, ss->as_int64());
      const int64_t end = se && se->is_int64() ? std::max<int64_t>(start, se->as_int64()) : start;
      e.SetSelection(static_cast<size_t>(start), static_cast<size_t>(end));
    }
    if (auto* c = s.if_contains("c"); c && c->is_bool()) e.SetChecked(c->as_bool());
    if (auto* i = s.if_contains("i"); i && i->is_number()) e.SetSelectedIndex(static_cast<int>(i->to_number<int64_t>()));
  }

  void OnWrite(HtmlElement& e, std::string_view property) {
    if (muted_ || (&e == announcing_ && property == "innerHTML")) return;
    if (&e == applying_ && (property == "value" || property == "checked" || property == "selectedIndex")) return;
    const uint64_t k = e.Key();
    if (property.substr(0, 6) == "style.") {
      const std::string name(property.substr(6));
      ops_.push_back(json::object{{"o", "style"}, {"k", k}, {"n", name}, {"v", U8(e.GetStyle(name))}});
    } else if (property == "value") {
      ops_.push_back(json::object{{"o", "prop"}, {"k", k}, {"n", "value"}, {"v", U8(e.Value().value_or(u""))}});
    } else if (property == "checked" || property == "disabled") {
      ops_.push_back(json::object{{"o", "prop"}, {"k", k}, {"n", property}, {"v", property == "checked" ? e.Checked() : e.Disabled()}});
    } else if (property == "selectedIndex") {
      ops_.push_back(json::object{{"o", "prop"}, {"k", k}, {"n", "selectedIndex"}, {"v", e.SelectedIndex()}});
    } else if (property == "innerText" || property == "innerHTML" || property == "children") {
      json::array keys;
      std::function<void(const HtmlElement&)> walk = [&](const HtmlElement& n) {
        if (n.IsText()) return;
        keys.push_back(n.Key());
        for (const auto& c : n.ChildNodes()) walk(*c);
      };
      walk(e);
      ops_.push_back(json::object{{"o", "html"}, {"k", k}, {"h", e.InnerHtml()}, {"keys", std::move(keys)}});
    } else {
      const auto v = e.GetAttribute(property);
      ops_.push_back(json::object{{"o", "attr"}, {"k", k}, {"n", property}, {"v", v ? json::value(U8(*v)) : json::value(nullptr)}});
    }
    if (!flushPosted_) {
      flushPosted_ = true;
      view_->Post([this] { Flush(); });
    }
  }

  void Flush() {
    flushPosted_ = false;
    if (ops_.empty() || restoring_) return;
    const std::string script = "nb.apply(" + json::serialize(ops_) + ")";
    ops_ = json::array();
    view_->RunBridge(script);
  }

  // What the page lays out: [content width, content height, view width, view height].
  void TakeExtent(const json::value& x) {
    if (!x.is_array() || x.as_array().size() < 2) return;
    const auto& a = x.as_array();
    if (!a[0].is_number() || !a[1].is_number()) return;
    host_.SetLaidOutSize(plat::SIZE{static_cast<LONG>(a[0].to_number<double>()), static_cast<LONG>(a[1].to_number<double>())});
  }

  // Changes first, then the event, then the sync mark.
  void OnMessage(const std::string& text) {
    json::value msg;
    try {
      msg = json::parse(text);
    } catch (const std::exception&) {
      return;
    }
    if (!msg.is_object()) return;
    const auto& o = msg.as_object();
    if (restoring_) return;  // the page shown again speaks once keyed
    if (const auto* x = o.if_contains("x")) {
      TakeExtent(*x);
      return;
    }
    // The page's pageshow comes about when its load ends, before or after the snapshot: it
    // reaches the document once the host has run its ready work, which listens for it.
    const auto* event = o.if_contains("e");
    const bool pageShow = event && event->is_object() && event->as_object().contains("t") &&
                          event->as_object().at("t") == "pageshow";
    if (pageShow) {
      const uint64_t load = loads_;
      auto alive = alive_;
      host_.CallWhenReady([this, alive, load] {
        if (!*alive || load != loads_) return;
        if (auto doc = host_.Document(); doc && !doc->Discarded()) doc->Fire(doc->Body(), "pageshow");
      });
    }
    if (!doc_) return;
    auto doc = doc_;  // a handler may replace or drop the page
    if (auto* d = o.if_contains("d"); d && d->is_array()) {
      Changes changes;
      for (const auto& change : d->as_array())
        if (change.is_object()) ApplyChange(change.as_object(), changes);
      // Once every list is in place, the page's new nodes learn the model's keys (a known
      // child's own list may come after its parent's), then handlers hear of the change.
      for (const auto& t : changes.trees) {
        if (!t->InDocument()) continue;
        ops_.push_back(json::object{{"o", "keys"}, {"k", t->Key()}, {"keys", SubtreeKeys(*t)}});
      }
      if (!changes.trees.empty()) Flush();
      KeepDropped(changes);
      for (const auto& t : changes.trees)
        if (t->InDocument() && !doc->Discarded()) Announce(*t);
    }
    if (auto* f = o.if_contains("f"); f && f->is_int64())
      doc->SetActiveElement(f->as_int64() > 0 ? doc->FindByKey(static_cast<uint64_t>(f->as_int64())) : nullptr);
    if (o.contains("u")) stale_ = true;
    if (stale_) Resnapshot();
    if (event && event->is_object() && !pageShow && !doc->Discarded()) DeliverEvent(*doc, event->as_object());
    if (auto* n = o.if_contains("n"); n && n->is_number()) pageKeys_ = std::max(pageKeys_, n->to_number<uint64_t>());
    if (auto* s = o.if_contains("s"); s && s->is_number()) syncSeen_ = std::max(syncSeen_, s->to_number<uint64_t>());
  }

  // The child lists of one message: the nodes known when it came, by key (a node moved away
  // from one parent stays at hand for the next), and the nodes whose children changed.
  struct Changes {
    std::unordered_map<uint64_t, HtmlElement::Ptr> nodes;
    std::vector<HtmlElement::Ptr> trees;
  };

  static json::array SubtreeKeys(const HtmlElement& root) {
    json::array keys;
    std::function<void(const HtmlElement&)> walk = [&](const HtmlElement& n) {
      if (n.IsText()) return;
      keys.push_back(n.Key());
      for (const auto& ch : n.ChildNodes()) walk(*ch);
    };
    walk(root);
    return keys;
  }

  // The page's child entries as model nodes: a known node by its key, text, a new node's
  // markup, or a new node holding known ones, made part by part.
  bool BuildNodes(const std::string& contextTag, const json::array& entries,
                  const std::unordered_map<uint64_t, HtmlElement::Ptr>& nodes, std::vector<HtmlElement::Ptr>& out) {
    for (const auto& v : entries) {
      if (!v.is_object()) return false;
      const auto& e = v.as_object();
      if (auto* k = e.if_contains("k"); k && k->is_number()) {
        auto it = nodes.find(k->to_number<uint64_t>());
        if (it == nodes.end()) return false;
        out.push_back(it->second);
      } else if (auto* t = e.if_contains("t"); t && t->is_string()) {
        out.push_back(doc_->CreateTextNode(U16(std::string(t->as_string()))));
      } else if (auto* h = e.if_contains("h"); h && h->is_string()) {
        for (auto& n : doc_->ParseFragment(std::string(h->as_string()), contextTag, true)) out.push_back(std::move(n));
      } else if (auto* tag = e.if_contains("e"); tag && tag->is_string()) {
        auto el = doc_->CreateElement(std::string(tag->as_string()));
        if (!el) return false;
        if (auto* a = e.if_contains("a"); a && a->is_array()) {
          for (const auto& pair : a->as_array()) {
            if (!pair.is_array() || pair.as_array().size() != 2 || !pair.as_array()[0].is_string() ||
                !pair.as_array()[1].is_string())
              continue;
            el->SetAttribute(std::string(pair.as_array()[0].as_string()), U16(std::string(pair.as_array()[1].as_string())));
          }
        }
        std::vector<HtmlElement::Ptr> kids;
        auto* c = e.if_contains("c");
        if (c && c->is_array() && !BuildNodes(el->Tag(), c->as_array(), nodes, kids)) return false;
        if (!el->ReplaceChildren(kids)) return false;
        out.push_back(std::move(el));
      } else {
        return false;
      }
    }
    return true;
  }

  void ApplyChange(const json::object& c, Changes& changes) {
    auto* key = c.if_contains("k");
    auto target = key && key->is_number() ? doc_->FindByKey(key->to_number<uint64_t>()) : nullptr;
    // A node the model dropped since: the page takes the model's content next.
    if (!target) return;
    if (auto* list = c.if_contains("c"); list && list->is_array()) {
      if (changes.nodes.empty()) {
        for (const auto& e : doc_->All()) changes.nodes.emplace(e->Key(), e);
        for (const auto& [key, e] : dropped_) changes.nodes.emplace(key, e);
      }
      std::vector<HtmlElement::Ptr> kids;
      Mute mute(*this);
      if (!BuildNodes(target->Tag(), list->as_array(), changes.nodes, kids) || !target->ReplaceChildren(kids)) {
        stale_ = true;  // a node the model cannot place: mirror the page again
        return;
      }
      changes.trees.push_back(target);
      return;
    }
    if (auto* a = c.if_contains("a"); a && a->is_string()) {
      const std::string name(a->as_string());
      Mute mute(*this);
      const auto* v = c.if_contains("v");
      const bool present = v && v->is_string();
      if (present) target->SetAttribute(name, U16(std::string(v->as_string())));
      else target->RemoveAttribute(name);
      // The attribute is the page's disabled state: the model follows it, also after the
      // program set the state itself.
      if (name == "disabled") target->SetDisabled(present);
      return;
    }
    // Form state: the model takes the page's value and propertychange fires. The element's
    // own state does not go back; what its handlers write elsewhere (a button enabled, a list
    // refilled) does.
    HtmlElement* outer = applying_;
    applying_ = target.get();
    ApplyFormState(*target, c);
    applying_ = outer;
  }

  // Nodes a message took out of the page stay at hand for a later message that puts them
  // back (the page keeps their keys); the oldest go when too many wait.
  void KeepDropped(const Changes& changes) {
    if (changes.nodes.empty()) return;
    for (const auto& [key, e] : changes.nodes) {
      if (e->InDocument()) {
        dropped_.erase(key);
        continue;
      }
      if (e->Parent() && !e->Parent()->InDocument()) continue;  // held by a dropped ancestor
      if (dropped_.emplace(key, e).second) droppedOrder_.push_back(key);
    }
    while (dropped_.size() > kDroppedKept && !droppedOrder_.empty()) {
      dropped_.erase(droppedOrder_.front());
      droppedOrder_.pop_front();
    }
    if (droppedOrder_.size() > 4 * kDroppedKept) {
      std::erase_if(droppedOrder_, [&](uint64_t k) { return !dropped_.count(k); });
    }
  }

  // The page's process ended: the page is shown again as the model has it (a page still
  // loading loads again), and once shown it learns the model's keys and form state, so the
  // host's handlers and values carry on.
  void OnEnded() {
    HtmlDebugLog("html: the process of \"" + url_ + "\" ended; showing the page again");
    ++loads_;  // answers of the ended page find no load
    restoring_ = false;
    auto alive = alive_;
    view_->Post([this, alive] {
      if (*alive) ShowAgain();
    });
  }

  // A new view: the ended one keeps no bridge to a new process.
  void ShowAgain() {
    view_ = MakeView();
    if (!doc_) {
      if (!ready_) return;
      if (markup_)
        view_->SetHtml(*markup_, url_);
      else
        view_->Load(url_);
      return;
    }
    restoring_ = true;
    view_->SetHtml("<!DOCTYPE html>\n" + doc_->Root()->OuterHtml(), url_);
  }

  void Rekey() {
    const uint64_t load = loads_;
    auto alive = alive_;
    view_->RunBridge("nb.snapshot()", [this, alive, load](const std::string& text) {
      if (!*alive || load != loads_ || !restoring_) return;
      restoring_ = false;
      if (!doc_ || doc_->Discarded()) return;
      json::value snap;
      try {
        snap = json::parse(text);
      } catch (const std::exception&) {
        snap = nullptr;
      }
      const auto all = doc_->All();
      const auto* o = snap.is_object() ? &snap.as_object() : nullptr;
      if (!o || !o->contains("count") || o->at("count").to_number<int64_t>() != static_cast<int64_t>(all.size())) {
        // The page did not come back as the model has it: the page is mirrored instead.
        if (o && o->contains("html")) RefreshMirror(text);
        RunHeldCalls();
        return;
      }
      // What the model wrote meanwhile is in its markup and form state already.
      json::array keys;
      for (const auto& e : all) keys.push_back(e->Key());
      keyBase_ = view_->KeysSent();
      pageKeys_ = 0;
      ops_ = json::array();
      ops_.push_back(json::object{{"o", "keys"}, {"k", 0}, {"keys", std::move(keys)}});
      for (const auto& e : all) {
        const std::string& tag = e->Tag();
        if (tag != "input" && tag != "textarea" && tag != "select") continue;
        const uint64_t k = e->Key();
        if (auto v = e->Value(); v && tag != "select")
          ops_.push_back(json::object{{"o", "prop"}, {"k", k}, {"n", "value"}, {"v", U8(*v)}});
        if (tag == "input") ops_.push_back(json::object{{"o", "prop"}, {"k", k}, {"n", "checked"}, {"v", e->Checked()}});
        if (tag == "select")
          ops_.push_back(json::object{{"o", "prop"}, {"k", k}, {"n", "selectedIndex"}, {"v", e->SelectedIndex()}});
      }
      Flush();
      RunHeldCalls();
    });
  }

  void RunHeldCalls() {
    auto calls = std::move(calls_);
    calls_.clear();
    for (const auto& [name, args] : calls) view_->CallPage(name, args);
  }

  // The page changed nodes with no known node above them (its root replaced): the page's
  // whole tree is mirrored again into the same document, one snapshot at a time.
  void Resnapshot() {
    stale_ = false;
    dropped_.clear();
    droppedOrder_.clear();
    if (resnapping_) return;
    resnapping_ = true;
    HtmlDebugLog("html: the page changed nodes the model does not know; mirroring it again");
    const uint64_t load = loads_;
    auto alive = alive_;
    view_->RunBridge("nb.snapshot()", [this, alive, load](const std::string& text) {
      if (!*alive) return;
      resnapping_ = false;
      if (load == loads_ && doc_ && !doc_->Discarded()) RefreshMirror(text);
    });
  }

  void RefreshMirror(const std::string& text) {
    json::value snap;
    try {
      snap = json::parse(text);
    } catch (const std::exception&) {
      HtmlDebugLog("html: the page gave no snapshot");
      return;
    }
    if (!snap.is_object() || !snap.as_object().contains("html")) return;
    const auto& o = snap.as_object();
    auto fresh = HtmlDocument::Parse(std::string(o.at("html").as_string()), CurrentUrl());
    auto root = doc_->Root();
    {
      Mute mute(*this);
      root->SetInnerHtml(fresh->Root()->InnerHtml());
    }
    const auto all = doc_->All();
    if (static_cast<int64_t>(all.size()) != o.at("count").to_number<int64_t>())
      HtmlDebugLog("html: the mirror has " + std::to_string(all.size()) + " elements, the page " +
                   std::to_string(o.at("count").to_number<int64_t>()));
    {
      Mute mute(*this);
      ApplyFormStates(o, all);
    }
    json::array keys;
    for (const auto& e : all) keys.push_back(e->Key());
    keyBase_ = view_->KeysSent();  // the snapshot restarted the page's count
    pageKeys_ = 0;
    ops_.push_back(json::object{{"o", "keys"}, {"k", 0}, {"keys", std::move(keys)}});
    Flush();
    Announce(*root);
  }

  // Handlers hear of content the page changed; the page is not sent its own content back
  // (that would remake its nodes and drop their form state), what handlers write still is.
  void Announce(HtmlElement& e) {
    HtmlElement* was = announcing_;
    announcing_ = &e;
    e.PropertyChanged("innerHTML");
    announcing_ = was;
  }

  void DeliverEvent(HtmlDocument& doc, const json::object& e) {
    HtmlElement::Ptr target;
    if (auto* k = e.if_contains("k"); k && k->is_number()) target = doc.FindByKey(k->to_number<uint64_t>());
    if (auto* p = e.if_contains("p"); target && p && p->is_array()) {
      for (const auto& step : p->as_array()) {
        const auto kids = target->Children();
        const auto i = step.is_number() ? step.to_number<int64_t>() : -1;
        target = i >= 0 && static_cast<size_t>(i) < kids.size() ? kids[static_cast<size_t>(i)] : nullptr;
        if (!target) break;
      }
    }
    if (!target) target = doc.Body();
    HtmlEvent event;
    if (auto* kc = e.if_contains("kc"); kc && kc->is_number()) event.keyCode = static_cast<int>(kc->to_number<int64_t>());
    if (auto* v = e.if_contains("sh"); v && v->is_bool()) event.shiftKey = v->as_bool();
    if (auto* v = e.if_contains("ct"); v && v->is_bool()) event.ctrlKey = v->as_bool();
    if (auto* v = e.if_contains("al"); v && v->is_bool()) event.altKey = v->as_bool();
    if (auto* v = e.if_contains("detail"); v && v->is_string()) event.detail = std::string(v->as_string());
    doc.Fire(target, std::string(e.at("t").as_string()), std::move(event));
  }

  HtmlElement* applying_ = nullptr;  // the element whose page state is being taken
  struct Mute {
    explicit Mute(LiveHtmlBackend& b) : b(b), was(b.muted_) { b.muted_ = true; }
    ~Mute() { b.muted_ = was; }
    LiveHtmlBackend& b;
    bool was;
  };

  NBHTMLControlImpl& host_;
  std::unique_ptr<plat::WebView> view_;
  std::shared_ptr<HtmlDocument> doc_;
  std::function<void(std::shared_ptr<HtmlDocument>)> ready_;
  json::array ops_;
  std::string url_;
  uint64_t loads_ = 0;
  bool flushPosted_ = false;
  bool muted_ = false;
  bool stale_ = false, resnapping_ = false, restoring_ = false;
  std::optional<std::string> markup_;  // what the last write showed; none after a load
  std::vector<std::pair<std::string, std::string>> calls_;  // script calls held while shown again
  static constexpr size_t kDroppedKept = 512;
  std::unordered_map<uint64_t, HtmlElement::Ptr> dropped_;
  std::deque<uint64_t> droppedOrder_;
  HtmlElement* announcing_ = nullptr;
  uint64_t syncAsked_ = 0, syncSeen_ = 0, pageKeys_ = 0, keyBase_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<HtmlBackend> MakeLiveHtmlBackend(NBHTMLControlImpl& host) {
  return std::make_unique<LiveHtmlBackend>(host);
}

void UseLiveHtmlBackend() {
  plat::SetWebBridgeScript(kHtmlBridgeScript);
  plat::SetWebDebugLog([](const std::string& line) { HtmlDebugLog(line); });
  plat::SetWebResourceProvider([](const std::string& name) -> std::optional<plat::WebResource> {
    auto page = FindHtmlResource(name);
    if (!page) return std::nullopt;
    return plat::WebResource{std::string(*page), ContentTypeOf(name)};
  });
  SetHtmlBackendFactory([](NBHTMLControlImpl& host) -> std::unique_ptr<HtmlBackend> { return MakeLiveHtmlBackend(host); });
}

}  // namespace nbui::html
