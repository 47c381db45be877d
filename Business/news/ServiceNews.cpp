/*
 * Speaks the news server's text protocol: requests become a two-letter tag with fields split by
 * '|' and an '@' at the end, and Parse turns incoming text into reply messages. Requests are
 * posted to the service as buffers, and Serialize writes their text. The login has to come first
 * on a connection, so Serialize holds back other text until the login passes, and OnClosed starts
 * the holding again. The login reply also sets whether later stories are taken as HTML or wrapped
 * into paragraphs.
 */
#include "Business/news/ServiceNews.h"

#include <charconv>
#include <exception>
#include <stdexcept>

#include "config/EscapeChars.h"
#include "net/NetLog.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

using nbconfig::EscapeChars;
using nbconfig::UnescapeChars;

using nbnet::DelimitedServiceDetails;
using nbnet::EditMessage;
using nbnet::MakeMessage;
using nbnet::RequestTextMessage;
using nbnet::Service;
using nbnet::ServiceDetails;

using nbrt::StrandPtr;

namespace nbnews {

using namespace NewsMessages;

namespace {

// Fields of one news message: each ends at '|' or at the message's end. Throws on a
// missing separator, a field read past the end, or an integer that does not read.
class NewsFields {
 public:
  explicit NewsFields(std::string_view text) : text_(text) {}

  // Stops on the '|' without passing it, so Separator must be called before the next field. For
  // "5|" the second field is empty and valid; for "5" Separator marks the end and a second read
  // throws.
  std::string_view Span() {
    if (ended_) throw std::runtime_error("Premature end of message");
    size_t bar = text_.find('|', pos_);
    if (bar == std::string_view::npos) bar = text_.size();
    std::string_view v = text_.substr(pos_, bar - pos_);
    pos_ = bar;
    return v;
  }
  std::string Text() { return std::string(Span()); }
  // The whole field has to be a number in range: "", "12x", "+5" and values beyond 32 bits throw.
  int32_t Int() {
    std::string_view v = Span();
    int32_t out = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size()) throw std::runtime_error("Bad integer");
    return out;
  }
  // Takes exactly one character; if the field is longer, the Separator that follows throws.
  char Char() {
    if (ended_ || pos_ >= text_.size()) throw std::runtime_error("Premature end of message");
    return text_[pos_++];
  }
  // The separator after a field: '|', or the message's end (no field may follow then).
  void Separator() {
    if (ended_) throw std::runtime_error("Premature end of message");
    if (pos_ == text_.size()) {
      ended_ = true;
      return;
    }
    if (text_[pos_] != '|') throw std::runtime_error("Missing separator");
    ++pos_;
  }
  // Does not move the position and may contain '|', which lets a story text hold that character.
  std::string_view Rest() const { return ended_ ? std::string_view() : text_.substr(pos_); }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  bool ended_ = false;
};

// The order of the reads is the order of the fields in the text. An update has no tag, so reading
// one there would shift the fields after it. No Separator follows the source, so text behind it is
// ignored.
void ReadHeadline(NewsFields& f, MsgRspHeadline& m, bool withTag) {
  if (withTag) {
    m.requestTag = f.Int();
    f.Separator();
  }
  m.symbols = f.Text();
  f.Separator();
  m.headline = UnescapeChars(f.Span());
  f.Separator();
  m.instruction = f.Char();
  f.Separator();
  m.date = f.Text();
  f.Separator();
  m.time = f.Text();
  f.Separator();
  m.referenceId = f.Text();
  f.Separator();
  m.source = f.Text();
}

// release() gives up the smart pointer's hold, so when the post fails the buffer must be released
// here or it would leak.
void PostRequest(ServiceNews* service, NBPtr::buffer_ptr p) {
  if (!p) return;
  NimbrelTrader::N_Buffer* b = p.release();
  if (!service->PostCallItem(service->Slot(), b)) b->Release();
}

}  // namespace

// Line breaks are kept between the paragraphs, and blank lines make no empty ones: "a", CR, LF,
// "b" becomes paragraph a, CR, LF, paragraph b.
std::string StoryTextToHtml(std::string_view text) {
  std::string out, line;
  out.reserve(text.size() + 16);
  auto flush = [&] {
    if (line.empty()) return;
    out += "<p>";
    out += line;
    out += "</p>";
    line.clear();
  };
  for (char c : text) {
    switch (c) {
      case '\r':
      case '\n':
        flush();
        out += c;
        break;
      default: line += c;
    }
  }
  // The last line may have no break after it to flush it.
  flush();
  return out;
}

// ---- codec -------------------------------------------------------------------------------

ServiceNewsDetails::ServiceNewsDetails(ServiceNews* service) : DelimitedServiceDetails(service), news_(service) {}

void ServiceNewsDetails::OnConnected() {
  DelimitedServiceDetails::OnConnected();
  // Stories count as plain text until this connection's login reply says otherwise.
  htmlStories_.store(false, std::memory_order_relaxed);
  if (auto p = MakeMessage<MsgReqLogin>()) {
    auto* m = EditMessage<MsgReqLogin>(p);
    m->clientCode = "NBPD";
    auto [traderId, version] = news_->LoginIdentity();
    m->traderId = std::move(traderId);
    m->third = "-";
    m->applicationName = "NimBrel";
    m->version = std::move(version);
    m->flags = 0;
    PostRequest(news_, std::move(p));
  }
  // Posted after the login and written as QS|0|10||1@.
  news_->RequestHeadlines("", 0, 10, 1);
  PostRequest(news_, MakeMessage<MsgReqHeadlinesDynamic>());
}

// False means that nothing was appended and leaves the message to Serialize's fallback. The first
// query of cache instance 1 is written as QS|50|50|0|1@.
bool ServiceNewsDetails::WriteRequest(const Message* message, std::string& out) {
  if (!message) return false;
  auto I = [](int64_t v) { return std::to_string(v); };
  switch (message->type) {
    case kReqLogin: {
      auto* m = dynamic_cast<const MsgReqLogin*>(message);
      if (!m) return false;
      out += "OQ" + m->clientCode + "|" + m->traderId + "|" + EscapeChars(m->third, U"|@") + "|" + m->applicationName +
             "|" + m->version + "|" + I(m->flags) + "@";
      return true;
    }
    case kReqHeadlinesStatic: {
      auto* m = dynamic_cast<const MsgReqHeadlinesStatic*>(message);
      if (!m) return false;
      out += "QS" + m->symbol + "|" + I(m->firstLimit) + "|" + I(m->headlineLimit) + "|" + m->extra + "|" +
             I(m->requestTag) + "@";
      return true;
    }
    case kReqHeadlinesDynamic:
      out += "QD@";
      return true;
    case kReqNewsStatic: {
      auto* m = dynamic_cast<const MsgReqNewsStatic*>(message);
      if (!m) return false;
      out += "NS" + m->source + "|" + m->referenceId + "|" + m->date + "|" + I(m->requestNumber) + "@";
      return true;
    }
    default:
      return false;
  }
}

void ServiceNewsDetails::OnClosed() {
  DelimitedServiceDetails::OnClosed();
  // held_ is not cleared here, so requests still waiting go out behind the next login.
  loginSent_.store(false);
}

// True can also mean that the text was merely held. A query, the login and a second query, in that
// order, give nothing, then the login with the first query behind it, then the second query.
bool ServiceNewsDetails::Serialize(const Message* message, std::string& out) {
  std::string text;
  if (!WriteRequest(message, text)) {
    if (!message) return false;
    // Any other message goes as its own text.
    if (auto* request = dynamic_cast<const RequestTextMessage*>(message)) text += request->request;
    else text += message->text;
    // WriteRequest ends its texts with '@' itself, so the delimiter is added just for this
    // fallback.
    AppendDelimiter(text);
  }
  if (message && message->type == kReqLogin) {
    out += text;
    out += held_;
    held_.clear();
    loginSent_.store(true);
  } else if (!loginSent_.load()) {
    held_ += text;
  } else {
    out += text;
  }
  return true;
}

// An unknown tag, or text shorter than two characters, gives an empty pointer; so does a message
// whose fields do not read, which is logged first.
NBPtr::buffer_ptr ServiceNewsDetails::Parse(const char* data, size_t length) {
  std::string_view text(data, length);
  std::string_view tag = text.substr(0, 2);
  NewsFields f(text.substr(tag.size()));
  try {
    if (tag == "OR") {
      auto p = MakeMessage<MsgRspLogin>();
      auto* m = EditMessage<MsgRspLogin>(p);
      if (!m) return {};
      m->first = f.Text();
      f.Separator();
      m->second = f.Text();
      f.Separator();
      m->flags = f.Int();
      f.Separator();
      m->third = f.Text();
      f.Separator();
      htmlStories_.store(m->HtmlStories(), std::memory_order_relaxed);
      return p;
    }
    if (tag == "QR" || tag == "QU") {
      const bool response = tag == "QR";
      NBPtr::buffer_ptr p = response ? MakeMessage<MsgRspHeadlinesResponse>() : MakeMessage<MsgRspHeadlinesUpdate>();
      auto* m = EditMessage<MsgRspHeadline>(p);
      if (!m) return {};
      ReadHeadline(f, *m, response);
      return p;
    }
    if (tag == "NR") {
      auto p = MakeMessage<MsgRspNewsResponse>();
      auto* m = EditMessage<MsgRspNewsResponse>(p);
      if (!m) return {};
      m->requestNumber = f.Int();
      f.Separator();
      std::string_view rest = f.Rest();
      // The last character is not taken into the story: NR7|abc| gives number 7 and the text abc.
      // With fewer than two characters left the story is empty.
      m->story = rest.size() >= 2 ? UnescapeChars(rest.substr(0, rest.size() - 1)) : std::string();
      if (!HtmlStories()) m->story = StoryTextToHtml(m->story);
      return p;
    }
  } catch (const std::exception& e) {
    nbnet::NetLog("Exception:", std::string("ServiceNewsDetails: ") + e.what() + ": " + std::string(text));
  }
  return {};
}

// ---- service -----------------------------------------------------------------------------

ServiceNews::ServiceNews(StrandPtr strand) : Service("News", std::move(strand)) {}

ServiceNews::~ServiceNews() = default;

std::shared_ptr<ServiceDetails> ServiceNews::CreateDetails() { return std::make_shared<ServiceNewsDetails>(this); }

// The cast relies on CreateDetails making this type.
ServiceNewsDetails& ServiceNews::Details() { return static_cast<ServiceNewsDetails&>(*EnsureDetails()); }

// Both values change under one lock, so a login cannot pair an old id with a new version.
// OnConnected reads them, so a change shows in the next login.
void ServiceNews::SetLoginIdentity(std::string traderId, std::string version) {
  std::lock_guard<std::mutex> lock(mutex_);
  traderId_ = std::move(traderId);
  version_ = std::move(version);
}

std::pair<std::string, std::string> ServiceNews::LoginIdentity() {
  std::lock_guard<std::mutex> lock(mutex_);
  return {traderId_, version_};
}

void ServiceNews::Send(NBPtr::buffer_ptr request) { PostRequest(this, std::move(request)); }

// `extra` stays empty here, while the cache builds its own message and sets it to "0".
void ServiceNews::RequestHeadlines(const std::string& symbol, int32_t firstLimit, int32_t headlineLimit, int32_t tag) {
  auto p = MakeMessage<MsgReqHeadlinesStatic>();
  if (auto* m = EditMessage<MsgReqHeadlinesStatic>(p)) {
    m->symbol = symbol;
    m->firstLimit = firstLimit;
    m->headlineLimit = headlineLimit;
    m->requestTag = tag;
  }
  Send(std::move(p));
}

// The date goes out as the text given; the cache passes the one received with the headline, not
// one rebuilt from the key's time.
void ServiceNews::RequestStory(const std::string& source, const std::string& referenceId, const std::string& date,
                               int32_t number) {
  auto p = MakeMessage<MsgReqNewsStatic>();
  if (auto* m = EditMessage<MsgReqNewsStatic>(p)) {
    m->source = source;
    m->referenceId = referenceId;
    m->date = date;
    m->requestNumber = number;
  }
  Send(std::move(p));
}

}  // namespace nbnews
