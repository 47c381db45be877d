/*
 * Holds the headlines and story texts received from the news service and turns the windows' wishes
 * into requests to it. RequestHeadlines sends a query when the limits already asked for fall
 * short; replies enter through HandleMessage, which files them with AddHeadline before it notifies
 * observers. A story takes two passes through OpenStory: the first sends a numbered request, and
 * the reply stores the text and calls it again to open the window. The mutex covers just the
 * making of the shared cache, so the maps rely on being used from one thread.
 */
#include "Business/news/NewsCache.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string_view>

#include "Business/news/NewsMessages.h"
#include "Business/news/ServiceNews.h"
#include "config/ConfigText.h"
#include "net/EasternTime.h"
#include "net/InternalMessages.h"
#include "platform/core/Clock.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverSet;

namespace cfgtext = nbconfig::cfgtext;

using nbnet::EditMessage;
namespace InternalMessages = nbnet::InternalMessages;
using nbnet::MakeMessage;

using nbrt::kTicksPerDay;

namespace nbnews {

using namespace NewsMessages;

namespace {

std::atomic<int32_t> g_newsCacheInstances{0};
std::mutex g_newsCacheMutex;
// A weak reference, so the slot does not keep the cache alive; once the last holder lets go,
// lock() gives null and Get makes a new one.
std::weak_ptr<NewsCache>& NewsCacheSlot() {
  static std::weak_ptr<NewsCache> slot;
  return slot;
}

// At most three pieces: the third takes the rest.
std::vector<std::string_view> SplitThree(std::string_view text, char sep) {
  // The pieces are views into the caller's text, which must outlive them. "1/2/3/4" gives "1", "2"
  // and "3/4"; empty text gives one empty piece.
  std::vector<std::string_view> out;
  while (out.size() < 2) {
    size_t at = text.find(sep);
    if (at == std::string_view::npos) break;
    out.push_back(text.substr(0, at));
    text.remove_prefix(at + 1);
  }
  out.push_back(text);
  return out;
}

// Parts far outside any calendar are held to a range where the arithmetic cannot overflow.
int64_t Num(std::string_view s) { return std::clamp<int64_t>(cfgtext::ParseSignedText(s), -1000000, 1000000); }

}  // namespace

NewsEnvironment& NewsEnvironment::Get() {
  static NewsEnvironment env;
  return env;
}

// ---- NewsKey -----------------------------------------------------------------------------

NewsKey::NewsKey(std::string referenceId, std::string source, std::string date, std::string time)
    : time(ComputeTime(date, time)), referenceId(std::move(referenceId)), source(std::move(source)),
      dateText(std::move(date)), timeText(std::move(time)) {}

// The constructor runs this before it moves the texts away, because `time` is the first member
// declared. Where a text falls back to the clock, keys made from it at different moments can
// differ in time and then are not equal.
int64_t NewsKey::ComputeTime(const std::string& date, const std::string& time) {
  const int64_t nowLocal = nbnet::UtcToEastern(plat::UtcNowTicks());
  // Rounds down below zero too: at -1 tick the day is -1 and the time of day is the last tick of
  // that day.
  int64_t days = nowLocal >= 0 ? nowLocal / kTicksPerDay : (nowLocal - kTicksPerDay + 1) / kTicksPerDay;
  int64_t timeOfDay = nowLocal - days * kTicksPerDay;
  auto d = SplitThree(date, '/');
  if (d.size() == 3) {
    // A month outside 1..12 carries into the year, a day outside the month into the next.
    const int64_t months = Num(d[2]) * 12 + (Num(d[0]) - 1);
    // Month 13 of 2024 gives months = 24300, so year 2025 and month 1; months = -1 gives year -1
    // and month 12. The day is then added as an offset: 2/30/2024 becomes the first of March.
    const int64_t year = months >= 0 ? months / 12 : (months - 11) / 12;
    const unsigned month = static_cast<unsigned>(months - year * 12 + 1);
    days = nbnet::DaysFromCivil(year, month, 1) + (Num(d[1]) - 1);
  }
  auto t = SplitThree(time, ':');
  if (t.size() == 3)
    timeOfDay = (Num(t[0]) * 3600 + Num(t[1]) * 60 + Num(t[2])) * plat::kTicksPerSecond;
  return nbnet::EasternToUtc(days * kTicksPerDay + timeOfDay);
}

// ---- cache -------------------------------------------------------------------------------

std::shared_ptr<NewsCache> NewsCache::Get() {
  // Held over both the check and the making, so two callers cannot each create a cache.
  std::lock_guard<std::mutex> lock(g_newsCacheMutex);
  if (std::shared_ptr<NewsCache> live = NewsCacheSlot().lock()) return live;
  // Deleted on its own thread, where its queued calls are.
  std::shared_ptr<NewsCache> cache(new NewsCache(), [](NewsCache* c) { Observer::QueueDelete(c); });
  NewsCacheSlot() = cache;
  // The first query goes out with or without the news right.
  cache->RequestHeadlines("", 30, 50);
  return cache;
}

// fetch_add returns the old count, so the first cache is number 1. Without a service the cache
// still works as a store but sends nothing.
NewsCache::NewsCache() : instance_(g_newsCacheInstances.fetch_add(1) + 1) {
  NewsEnvironment& env = NewsEnvironment::Get();
  service_ = env.service ? env.service() : nullptr;
  if (!service_) return;
  // Attached before the starter is called, so that messages caused by the start find the cache
  // listening. The news right decides just whether the service is started from here; the
  // attachment is made either way.
  serviceAttachment_ = service_->AttachReturningAttachment(this, {ObserverSet::kAll});
  if (env.hasNewsRight && env.hasNewsRight() && env.startService) starter_ = env.startService(service_);
}

// Gives up the attachment before the starter, the reverse of the constructor's order.
NewsCache::~NewsCache() {
  serviceAttachment_ = attachment();
  starter_.reset();
}

// Each limit is raised on its own: after (30, 50) for a symbol, asking for (10, 80) records and
// sends (30, 80), while (10, 20) sends nothing.
void NewsCache::RequestHeadlines(const std::string& symbol, int32_t days, int32_t headlines) {
  auto it = requested_.find(symbol);
  if (it != requested_.end() && it->second.first >= days && it->second.second >= headlines) return;
  std::pair<int32_t, int32_t>& entry = requested_[symbol];
  entry.first = std::max(entry.first, days);
  entry.second = std::max(entry.second, headlines);
  if (!service_) return;
  auto p = MakeMessage<MsgReqHeadlinesStatic>();
  if (auto* m = EditMessage<MsgReqHeadlinesStatic>(p)) {
    m->symbol = symbol;
    // The query for all news carries no day count: the headline count fills both places, so the
    // first query, asked with 30 and 50, goes out with 50 and 50.
    m->firstLimit = symbol.empty() ? entry.second : entry.first;
    m->headlineLimit = entry.second;
    m->extra = "0";
    m->requestTag = instance_;
  }
  service_->Send(std::move(p));
}

std::shared_ptr<HeadlinesSnapShot> NewsCache::FindHeadline(const NewsKey& key) const {
  auto it = headlines_.find(key);
  return it == headlines_.end() ? nullptr : it->second;
}

// The pointer leads into the cache's own map, and the set behind it changes with later headlines.
// Null means that no headline has been filed under the symbol.
const std::set<NewsKey>* NewsCache::KeysOf(const std::string& symbol) const {
  auto it = bySymbol_.find(symbol);
  return it == bySymbol_.end() ? nullptr : &it->second;
}

// "A;B" is filed under "A", "B" and the empty symbol; an empty text goes under the empty symbol
// alone. A null snapshot is ignored.
void NewsCache::AddHeadline(const NewsKey& key, std::shared_ptr<HeadlinesSnapShot> snapshot) {
  if (!snapshot) return;
  std::vector<std::string> pieces;
  std::string_view text = snapshot->symbolsText;
  bool hasEmpty = false;
  for (;;) {
    size_t at = text.find(';');
    pieces.emplace_back(text.substr(0, at));
    hasEmpty |= pieces.back().empty();
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  if (!hasEmpty) pieces.emplace_back();
  snapshot->symbols = std::set<std::string>(pieces.begin(), pieces.end());
  // An equal key keeps its place; the later snapshot replaces the earlier one.
  headlines_.insert_or_assign(key, std::move(snapshot));
  for (const std::string& symbol : pieces) {
    std::set<NewsKey>& keys = bySymbol_[symbol];
    // The set is ordered by time, so its beginning is the oldest key. A headline older than a full
    // hundred is dropped from the symbol at once, yet FindHeadline still finds it, since
    // headlines_ is not trimmed.
    keys.insert(key);
    while (keys.size() > kKeysPerSymbol) keys.erase(keys.begin());
  }
}

// Without force, just the story asked for last opens: double-click A, then B before either text
// arrives, and A's reply is stored without a window while B's opens one. Asking twice for the same
// story also opens one window, because the first reply clears awaited_.
void NewsCache::OpenStory(const NewsKey& key, const std::shared_ptr<NewsWindowHandle>& window, bool force) {
  auto story = stories_.find(key);
  if (story == stories_.end()) {
    if (!service_) return;
    const int32_t number = service_->TakeStoryNumber();
    service_->RequestStory(key.source, key.referenceId, key.dateText, number);
    pending_[number] = PendingStory{key, window};
    awaited_ = key;
    return;
  }
  if (force || key == awaited_) {
    if (FindHeadline(key)) OpenStoryWindow(key, window);
    // Cleared after a forced opening as well, so an earlier story still on its way is stored
    // without opening a window.
    awaited_ = NewsKey();
  }
}

// The text must already be in stories_, as operator[] would otherwise add an empty one.
void NewsCache::OpenStoryWindow(const NewsKey& key, const std::shared_ptr<NewsWindowHandle>& window) {
  NewsStoryOpen open;
  open.window = window;
  open.clickPoint = clickPoint_;
  open.headline = FindHeadline(key);
  open.story = stories_[key];
  open.allPages = window && window->pinStories && window->frameOnAllPages;
  storyWindowCalls_.push_back(open);
  if (const auto& opener = NewsEnvironment::Get().openStoryWindow) opener(open);
}

void NewsCache::HandleMessage(const Message* message) {
  switch (message->type) {
    case InternalMessages::kConnectionEstablished: {
      auto* m = static_cast<const InternalMessages::MsgConnectionEstablished*>(message);
      if (!service_ || m->service != service_) return;
      std::map<std::string, std::pair<int32_t, int32_t>> asked;
      // RequestHeadlines skips what requested_ already covers, so the map is emptied first;
      // otherwise nothing would be asked again on the new connection. Walking the local map also
      // keeps the loop apart from the entries being added.
      asked.swap(requested_);
      for (const auto& [symbol, limits] : asked) RequestHeadlines(symbol, limits.first, limits.second);
      return;
    }
    case kRspHeadlinesResponse:
    case kRspHeadlinesUpdate: {
      auto* m = static_cast<const MsgRspHeadline*>(message);
      NewsKey key(m->referenceId, m->source, m->date, m->time);
      auto snap = std::make_shared<HeadlinesSnapShot>();
      snap->symbolsText = m->symbols;
      snap->headline = m->headline;
      snap->dateText = m->date;
      snap->timeText = m->time;
      snap->referenceId = m->referenceId;
      snap->source = m->source;
      snap->instruction = m->instruction;
      // Filed before Notify, so an observer that looks the headline up finds it.
      AddHeadline(key, std::move(snap));
      NBPtr::buffer_ptr forward(message->buffer_from_this());
      Notify(forward);
      return;
    }
    case kRspNewsResponse: {
      auto* m = static_cast<const MsgRspNewsResponse*>(message);
      auto it = pending_.find(m->requestNumber);
      if (it == pending_.end()) return;
      PendingStory pending = std::move(it->second);
      pending_.erase(it);
      // Stored even when the window has gone, so a later double-click opens the story without a
      // new request.
      stories_[pending.key] = m->story;
      if (pending.window && pending.window->alive) OpenStory(pending.key, pending.window, false);
      return;
    }
    default:
      return;
  }
}

}  // namespace nbnews
