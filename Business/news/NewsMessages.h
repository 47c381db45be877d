/*
 * Plain carriers between the cache, the service and its codec: each struct passes its own id to
 * the base message, and readers switch on that id before they cast. An id given to the wrong
 * struct would make the cache's static casts read the wrong type. Requests are filled by the
 * sender and written as text by the codec, which also builds the replies.
 */
#pragma once
// Messages of the news server: the login, headline queries and replies, story requests
// and replies.
#include <cstdint>
#include <string>

#include "net/InternalMessages.h"
#include "runtime/Message.h"

namespace nbnews {

namespace NewsMessages {

// These numbers stay inside the program; in the server's text a message is known by a two-letter
// tag, such as QS for kReqHeadlinesStatic.
enum Id : uint32_t {
  kReqLogin = 2000,
  kRspLogin = 2001,
  kReqHeadlinesStatic = 2010,
  kReqHeadlinesDynamic = 2011,
  kRspHeadlinesResponse = 2013,
  kRspHeadlinesUpdate = 2014,
  kReqNewsStatic = 2015,
  kRspNewsResponse = 2016,
};

struct MsgReqLogin : nbrt::Message {
  MsgReqLogin() : nbrt::Message(kReqLogin) {}
  std::string clientCode, traderId, third, applicationName, version;
  int32_t flags = 0;
};

struct MsgRspLogin : nbrt::Message {
  MsgRspLogin() : nbrt::Message(kRspLogin) {}
  std::string first, second, third;
  int32_t flags = 0;
  // Tests the lowest bit alone: flags 3 gives true, 2 gives false.
  bool HtmlStories() const { return flags & 1; }
};

struct MsgReqHeadlinesStatic : nbrt::Message {
  MsgReqHeadlinesStatic() : nbrt::Message(kReqHeadlinesStatic) {}
  std::string symbol;  // empty: all news
  std::string extra;
  int32_t requestTag = 0;
  // The cache puts days here for a symbol, but the headline count for the empty symbol.
  int32_t firstLimit = 0;
  int32_t headlineLimit = 0;
};

struct MsgReqHeadlinesDynamic : nbrt::Message {
  MsgReqHeadlinesDynamic() : nbrt::Message(kReqHeadlinesDynamic) {}
};

// A headline; the update form carries no request tag.
struct MsgRspHeadline : nbrt::Message {
  explicit MsgRspHeadline(uint32_t id) : nbrt::Message(id) {}
  std::string symbols;  // ';'-separated
  std::string headline;
  std::string date;  // month/day/year, exchange time
  std::string time;  // hours:minutes:seconds
  std::string referenceId;
  std::string source;
  int32_t requestTag = 0;
  char instruction = 0;
};

struct MsgRspHeadlinesResponse : MsgRspHeadline {
  MsgRspHeadlinesResponse() : MsgRspHeadline(kRspHeadlinesResponse) {}
};

struct MsgRspHeadlinesUpdate : MsgRspHeadline {
  MsgRspHeadlinesUpdate() : MsgRspHeadline(kRspHeadlinesUpdate) {}
};

struct MsgReqNewsStatic : nbrt::Message {
  MsgReqNewsStatic() : nbrt::Message(kReqNewsStatic) {}
  std::string source, referenceId, date;
  // Comes back in MsgRspNewsResponse and ties the text to its request.
  int32_t requestNumber = 0;
};

struct MsgRspNewsResponse : nbrt::Message {
  MsgRspNewsResponse() : nbrt::Message(kRspNewsResponse) {}
  std::string story;  // HTML
  int32_t requestNumber = 0;
};

}  // namespace NewsMessages

}  // namespace nbnews
