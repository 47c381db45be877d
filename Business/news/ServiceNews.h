#pragma once
// The connection to the news server: the login, headline queries, live headlines and
// story texts. '@'-ended text messages with '|'-separated fields both ways.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "Business/news/NewsMessages.h"
#include "net/DelimitedServiceDetails.h"
#include "net/Service.h"

namespace nbnews {

class ServiceNews;

// Plain story text as HTML: each non-empty line in "<p>" and "</p>", the line ends kept.
// Nothing is escaped: markup inside the text stays markup (the story page filters it).
std::string StoryTextToHtml(std::string_view text);

class ServiceNewsDetails : public nbnet::DelimitedServiceDetails {
 public:
  explicit ServiceNewsDetails(ServiceNews* service);

  int32_t GetDriverKind() override { return 0; }
  char GetDelimiter() override { return '@'; }
  uint32_t GetBufferSize() override { return 0x100000; }
  void OnConnected() override;
  void OnClosed() override;
  bool Serialize(const nbrt::Message* message, std::string& out) override;
  nbrt::NBPtr::buffer_ptr parseMessage(const char* data, size_t length) override { return Parse(data, length); }

  // One message text without its delimiter; null for an unknown tag or a malformed field
  // (the latter logged once).
  nbrt::NBPtr::buffer_ptr Parse(const char* data, size_t length);
  // The wire form of a request; false for a message this codec does not write itself.
  static bool WriteRequest(const nbrt::Message* message, std::string& out);

  // Set by the login reply, cleared at each connection.
  bool HtmlStories() const { return htmlStories_.load(std::memory_order_relaxed); }

 private:
  ServiceNews* news_;
  std::atomic<bool> htmlStories_{false};
  // Mend: the login goes first on each connection. A request written while the connection
  // was being made waits behind it; sent ahead, it would reach the server before the trader
  // is logged in and go unanswered (service strand only, but the flag cleared at close).
  std::atomic<bool> loginSent_{false};
  std::string held_;
};

class ServiceNews : public nbnet::Service, public nbcommon::nb_adt::algebra_case<nbnet::Service, ServiceNews> {
 public:
  explicit ServiceNews(nbrt::StrandPtr strand);
  ~ServiceNews() override;

  std::shared_ptr<nbnet::ServiceDetails> CreateDetails() override;
  ServiceNewsDetails& Details();

  // The trader id and version text the login carries.
  void SetLoginIdentity(std::string traderId, std::string version);
  std::pair<std::string, std::string> LoginIdentity();

  // A story request number, unique for the life of the program.
  int32_t TakeStoryNumber() { return nextStoryNumber_.fetch_add(1); }

  // Posts a request to the service's port; sent in order of posting.
  void Send(nbrt::NBPtr::buffer_ptr request);
  // The requests the news cache sends.
  void RequestHeadlines(const std::string& symbol, int32_t firstLimit, int32_t headlineLimit, int32_t tag);
  void RequestStory(const std::string& source, const std::string& referenceId, const std::string& date,
                    int32_t number);

 private:
  std::atomic<int32_t> nextStoryNumber_{1};
  std::mutex mutex_;
  std::string traderId_, version_;
};

}  // namespace nbnews
