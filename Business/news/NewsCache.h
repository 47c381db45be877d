#pragma once
// The one store of news in the program: sends the headline queries the news windows need,
// keeps every headline, files them under their symbols (at most 100 a symbol), fetches
// story texts on demand and opens the story window once a text is ready. Lives while a
// news window holds it; runs on the user-interface thread that made it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Business/news/NewsEnvironment.h"
#include "runtime/Observable.h"
#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"

namespace nbnews {

class ServiceNews;

// The identity of one headline. Equal on time, reference id and source; ordered by time,
// then source, then reference id.
struct NewsKey {
  int64_t time = 0;  // UTC ticks from the date and time texts (exchange time)
  std::string referenceId;
  std::string source;
  std::string dateText;
  std::string timeText;

  NewsKey() = default;
  NewsKey(std::string referenceId, std::string source, std::string date, std::string time);
  // Month/day/year and hours:minutes:seconds of the exchange's zone as UTC ticks; a text
  // without exactly three parts takes the current exchange date or time of day.
  static int64_t ComputeTime(const std::string& date, const std::string& time);

  bool operator==(const NewsKey& o) const { return time == o.time && referenceId == o.referenceId && source == o.source; }
  bool operator<(const NewsKey& o) const {
    if (time != o.time) return time < o.time;
    if (source != o.source) return source < o.source;
    return referenceId < o.referenceId;
  }
};

// One received headline, shared by the cache and the windows' rows.
struct HeadlinesSnapShot {
  std::string symbolsText;         // as received, ';'-separated
  std::set<std::string> symbols;   // rebuilt by the cache; always holds the empty symbol
  std::string headline;
  std::string dateText, timeText, referenceId, source;
  char instruction = ' ';
};

class NewsCache : public nbrt::Observer, public nbrt::Observable {
 public:
  static constexpr size_t kKeysPerSymbol = 100;

  // The shared cache, made when none is alive. User-interface thread only.
  static std::shared_ptr<NewsCache> Get();
  ~NewsCache() override;

  void RequestHeadlines(const std::string& symbol, int32_t days, int32_t headlines);
  std::shared_ptr<HeadlinesSnapShot> FindHeadline(const NewsKey& key) const;
  void AddHeadline(const NewsKey& key, std::shared_ptr<HeadlinesSnapShot> snapshot);
  // force: a user's double-click; false when the text has just arrived.
  void OpenStory(const NewsKey& key, const std::shared_ptr<NewsWindowHandle>& window, bool force);
  void SetClickPoint(int32_t x, int32_t y) { clickPoint_ = {x, y}; }

  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return GetObserverName(); }
  std::string GetObserverName() const { return "News Cache"; }

  int32_t InstanceNumber() const { return instance_; }
  const std::map<NewsKey, std::shared_ptr<HeadlinesSnapShot>>& Headlines() const { return headlines_; }
  const std::set<NewsKey>* KeysOf(const std::string& symbol) const;
  const std::map<std::string, std::pair<int32_t, int32_t>>& Requested() const { return requested_; }
  const std::map<NewsKey, std::string>& Stories() const { return stories_; }
  const NewsKey& Awaited() const { return awaited_; }
  size_t PendingCount() const { return pending_.size(); }
  // Every story window opening, in order (the seam until the story window exists).
  const std::vector<NewsStoryOpen>& StoryWindowCalls() const { return storyWindowCalls_; }

 private:
  struct PendingStory {
    NewsKey key;
    std::shared_ptr<NewsWindowHandle> window;
  };
  NewsCache();
  void OpenStoryWindow(const NewsKey& key, const std::shared_ptr<NewsWindowHandle>& window);

  int32_t instance_;
  ServiceNews* service_ = nullptr;
  nbrt::attachment serviceAttachment_;
  std::shared_ptr<void> starter_;
  std::map<NewsKey, std::shared_ptr<HeadlinesSnapShot>> headlines_;
  std::map<std::string, std::set<NewsKey>> bySymbol_;
  std::map<int32_t, PendingStory> pending_;
  std::pair<int32_t, int32_t> clickPoint_{0, 0};
  NewsKey awaited_;
  std::map<NewsKey, std::string> stories_;
  std::map<std::string, std::pair<int32_t, int32_t>> requested_;
  std::vector<NewsStoryOpen> storyWindowCalls_;
};

}  // namespace nbnews
