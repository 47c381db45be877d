#pragma once
// Simulated news server on 127.0.0.1, on its own Asio thread, deterministic from a seed.
// Checks the login ("OQ") and answers "OR" with a settable HTML-stories flag (a login with
// wrong fields is closed); answers headline queries ("QS") with "QR" from a seeded list
// (several symbols, escaped texts, instruction bytes, Eastern dates and times); after
// "QD@" pushes "QU" lines when the test asks; answers story requests ("NS") with "NR"
// (plain or HTML by the flag, with escapes, some empty, some with hostile markup), or twice, or
// late on demand.
// Every '@'-framed request goes into a log that tests query. It keeps the newest thousand
// headlines. With the session's clock the headlines carry its date and times: the seeded ones
// the day's earlier news, the pushed ones the time they come.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/LineSessions.h"

namespace nbsim {

class NewsServer : public LineSessions {
 public:
  struct Headline {
    std::string symbols;   // ';'-separated
    std::string headline;  // as the client reads it (unescaped)
    char instruction = 'A';
    std::string date, time, referenceId, source;
    std::string story;  // empty for an empty story
  };
  enum class StoryMode { kNormal, kTwice, kLate };

  explicit NewsServer(uint32_t seed = 1, int headlines = 24);
  ~NewsServer();

  // Listens on 127.0.0.1 (port 0: ephemeral); the bound port, 0 on failure.
  uint16_t Start(uint16_t port);

  // The flags field of the next login replies (bit 0: stories as HTML).
  void SetLoginFlags(int32_t flags);
  // While off, logins get no reply.
  void SetAnswerLogins(bool on);
  // The version text the login must carry (empty: any).
  void SetExpectedVersion(std::string version);
  void SetStoryMode(StoryMode mode);
  // Sends the story replies held back in the late mode.
  bool ReleaseLateStories();

  // The seeded headlines, oldest first.
  std::vector<Headline> Headlines();
  // Wire forms, for tests that build their own lines.
  static std::string HeadlineLine(const Headline& h, bool update, int32_t tag);
  static std::string StoryLine(int32_t number, const std::string& story);

  // Pushes n new headlines as "QU" to the newest session; false unless it sent "QD@".
  bool PushHeadlines(int n);
  // The session's clock (UTC ticks); the seeded headlines are dated again from it.
  void SetClock(std::function<int64_t()> utcTicks);
  static constexpr size_t kMostHeadlines = 1000;

 private:
  struct Session;
  void OnRequest(const SessionPtr& s, const std::string& text);
  Headline MakeHeadline(int index);
  // Under the lock: the Eastern date and time of day at a UTC time.
  static void DateAt(int64_t utcTicks, Headline& h);

  // Under Mutex() (the Asio thread and test threads).
  std::vector<Headline> headlines_;
  uint32_t rng_;
  int32_t loginFlags_ = 0;
  bool answerLogins_ = true;
  std::string expectedVersion_;
  StoryMode storyMode_ = StoryMode::kNormal;
  std::string late_;
  std::function<int64_t()> clock_;
  int serial_ = 0;  // headlines made
};

}  // namespace nbsim
