#pragma once
// Simulated news server on 127.0.0.1, on its own Asio thread, deterministic from a seed.
// Checks the login ("OQ") and answers "OR" with a settable HTML-stories flag (a login with
// wrong fields is closed); answers headline queries ("QS") with "QR" from a seeded list
// (several symbols, escaped texts, instruction bytes, Eastern dates and times); after
// "QD@" pushes "QU" lines when the test asks; answers story requests ("NS") with "NR"
// (plain or HTML by the flag, with escapes, some empty), or twice, or late on demand.
// Every '@'-framed request goes into a log that tests query.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio.hpp>

namespace nbsim {

class NewsServer {
 public:
  static constexpr std::chrono::seconds kWait{10};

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
  NewsServer(const NewsServer&) = delete;
  NewsServer& operator=(const NewsServer&) = delete;

  // Listens on 127.0.0.1 (port 0: ephemeral); the bound port, 0 on failure.
  uint16_t Start(uint16_t port);
  uint16_t Port() const { return port_; }

  // The flags field of the next login replies (bit 0: stories as HTML).
  void SetLoginFlags(int32_t flags);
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
  // Writes bytes to the newest session as they are.
  bool Send(const std::string& bytes);
  // Closes the newest session at once.
  void Disconnect();

  bool WaitForSessions(int n);
  bool WaitForRequests(const std::string& prefix, size_t n = 1);
  size_t CountRequests(const std::string& prefix);
  std::vector<std::string> Requests();

 private:
  struct Session;
  void Accept();
  void StartRead(const std::shared_ptr<Session>& s);
  void OnRequest(const std::shared_ptr<Session>& s, const std::string& text);
  Headline MakeHeadline(int index);
  bool Post(std::shared_ptr<Session> s, std::string bytes, bool close = false);

  boost::asio::io_context io_;
  std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
  boost::asio::ip::tcp::acceptor acceptor_;
  uint16_t port_ = 0;
  std::thread thread_;

  std::mutex mutex_;  // everything below (the Asio thread and test threads)
  std::condition_variable cv_;
  std::vector<std::shared_ptr<Session>> sessions_;
  std::vector<std::string> requests_;
  std::vector<Headline> headlines_;
  uint32_t rng_;
  int32_t loginFlags_ = 0;
  std::string expectedVersion_;
  StoryMode storyMode_ = StoryMode::kNormal;
  std::string late_;
};

}  // namespace nbsim
