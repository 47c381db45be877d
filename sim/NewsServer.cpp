/*
 * Plays the server side of a '@'-framed news protocol out of one in-memory headline list.
 * MakeHeadline fills the list in the constructor and again in PushHeadlines, so a seed fixes the
 * contents and their order. OnRequest reads and changes state under the sessions' mutex, gathers
 * its answer as text, and writes it once the lock is released. Calls from test threads take the
 * same mutex and leave their writing to Run. A push goes out only after the newest session has
 * sent "QD".
 */
#include "sim/NewsServer.h"

#include "sim/LineSession.h"

#include <utility>

#include "config/EscapeChars.h"
#include "net/EasternTime.h"

using nbconfig::EscapeChars;

using nbrt::kTicksPerDay;

namespace nbsim {

namespace {
std::string Two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

const char* const kNewsSymbols[] = {"AAPL", "MSFT", "IBM", "XYZ", "GE"};
}  // namespace

// Start's factory makes sessions of this type, which is what makes the static casts from
// SessionPtr below valid.
struct NewsServer::Session : LineSessions::Session {
  using LineSessions::Session::Session;
  bool dynamic = false;  // guarded by the sessions' mutex
};

// Seeds 0 and 1 give the same headlines.
NewsServer::NewsServer(uint32_t seed, int headlines) : LineSessions('@', 1 << 20), rng_(seed ? seed : 1) {
  for (int i = 0; i < headlines; ++i) headlines_.push_back(MakeHeadline(serial_++));
}

namespace {
constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kSeededApart = 7 * 60 * kTicksPerSecond;  // the seeded headlines, seven minutes apart
}  // namespace

void NewsServer::DateAt(int64_t utcTicks, Headline& h) {
  const int64_t local = nbnet::UtcToEastern(utcTicks);
  // Division truncates toward zero, so a negative remainder takes one day off. One tick before the
  // epoch is then day -1 at 23:59:59, and the second of the day never goes negative.
  const int64_t day = local / kTicksPerDay - (local % kTicksPerDay < 0 ? 1 : 0);
  const int64_t second = (local - day * kTicksPerDay) / kTicksPerSecond;
  // Civil date of the day (days since 1970).
  int64_t z = day + 719468;
  // Counts in 400-year eras of 146097 days, from years that begin in March. Day 0 gives z 719468,
  // era 4, doe 135080, yoe 369, doy 306 and mp 10, hence 01/01/1970.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int64_t y = yoe + era * 400 + (m <= 2);
  h.date = Two(m) + "/" + Two(d) + "/" + std::to_string(y);
  h.time = Two(static_cast<int>(second / 3600)) + ":" + Two(static_cast<int>(second / 60 % 60)) + ":" +
           Two(static_cast<int>(second % 60));
}

// The clock is called with the mutex held, here and in PushHeadlines, so it must not call back
// into a method that locks it. An empty clock leaves the present dates alone.
void NewsServer::SetClock(std::function<int64_t()> utcTicks) {
  std::lock_guard<std::mutex> lock(Mutex());
  clock_ = std::move(utcTicks);
  if (!clock_) return;
  // The seeded headlines are the day's news before now, the newest last.
  const int64_t now = clock_();
  const int64_t n = static_cast<int64_t>(headlines_.size());
  // With 24 headlines the oldest is dated 168 minutes before now and the newest 7 minutes before.
  for (int64_t i = 0; i < n; ++i) DateAt(now - (n - i) * kSeededApart, headlines_[static_cast<size_t>(i)]);
}

// Stops here because OnRequest uses this class's members, which are gone by the time the base
// destructor runs.
NewsServer::~NewsServer() { Stop(); }

uint16_t NewsServer::Start(uint16_t port) {
  return Listen(
      port, [this](const SessionPtr& s, const std::string& text) { OnRequest(s, text); },
      [](boost::asio::io_context& io) { return std::make_shared<Session>(io); });
}

// Under the lock (or from the constructor).
NewsServer::Headline NewsServer::MakeHeadline(int i) {
  // Unsigned wrap-around is part of the generator. Its low bits repeat soonest, so they are
  // shifted out. One draw serves the whole headline.
  rng_ = rng_ * 1103515245u + 12345u;
  const uint32_t r = rng_ >> 8;
  Headline h;
  h.symbols = kNewsSymbols[r % 5];
  // The second symbol may repeat the first: r = 6 picks index 1 twice, "MSFT;MSFT".
  if (r % 3 == 0) h.symbols += std::string(";") + kNewsSymbols[(r / 5) % 5];
  h.headline = "Story " + std::to_string(i) + " on " + h.symbols;
  // Puts the separator characters '|' and '@' inside a headline, so that its line is only readable
  // if they are escaped.
  if (i % 4 == 1) h.headline += " | 5% up @ open \\ <b>";
  h.instruction = "ABCU"[r % 4];
  // Made-up dates that stand until a clock is set; 1 + i % 28 is a valid day in any month.
  h.date = "12/" + Two(1 + i % 28) + "/2026";
  h.time = Two(9 + i % 8) + ":" + Two((r / 7) % 60) + ":" + Two(i % 60);
  h.referenceId = "R" + std::to_string(1000 + i);
  h.source = i % 2 ? "DJ" : "BW";
  // Every fourth headline (i % 4 == 3) keeps an empty story. The HTML story below falls on i % 4
  // == 1 and replaces this text.
  if (i % 4 != 3) h.story = "Text of story " + std::to_string(i) + "\r\nSecond line & <i>|@\\";
  // Now and then a story with hostile markup: script, handlers, frames, a remote picture,
  // links to another site beside a ticker link.
  if (i % 8 == 5)
    h.story = "<p>Story " + std::to_string(i) +
              " in HTML.</p><script>document.title='taken'</script><img src=\"http://evil.invalid/p.png\" "
              "onerror=\"alert(1)\"><iframe src=\"http://evil.invalid/\"></iframe><p onclick=\"steal()\">See "
              "<a class=\"ticker\" href=\"/stock/IBM#\">IBM</a> and <a href=\"http://evil.invalid/\">elsewhere</a>.</p>";
  return h;
}

std::vector<NewsServer::Headline> NewsServer::Headlines() {
  std::lock_guard<std::mutex> lock(Mutex());
  return headlines_;
}

std::string NewsServer::HeadlineLine(const Headline& h, bool update, int32_t tag) {
  // The conditional covers the whole sum: a query answer starts "QR7|IBM|", an update "QUIBM|"
  // with no tag.
  std::string out = update ? "QU" : "QR" + std::to_string(tag) + "|";
  out += h.symbols + "|" + EscapeChars(h.headline, U"|@") + "|" + std::string(1, h.instruction) + "|" + h.date + "|" +
         h.time + "|" + h.referenceId + "|" + h.source + "@";
  return out;
}

std::string NewsServer::StoryLine(int32_t number, const std::string& story) {
  // The closing character after the text.
  return "NR" + std::to_string(number) + "|" + EscapeChars(story, U"|@") + "|@";
}

void NewsServer::SetLoginFlags(int32_t flags) {
  std::lock_guard<std::mutex> lock(Mutex());
  loginFlags_ = flags;
}

void NewsServer::SetAnswerLogins(bool on) {
  std::lock_guard<std::mutex> lock(Mutex());
  answerLogins_ = on;
}

void NewsServer::SetExpectedVersion(std::string version) {
  std::lock_guard<std::mutex> lock(Mutex());
  expectedVersion_ = std::move(version);
}

void NewsServer::SetStoryMode(StoryMode mode) {
  std::lock_guard<std::mutex> lock(Mutex());
  storyMode_ = mode;
}

void NewsServer::OnRequest(const SessionPtr& s, const std::string& text) {
  std::string reply;
  bool close = false;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    // Logged before any check, so refused and unknown requests are in the log too.
    RecordLocked(text);
    const std::string tag = text.substr(0, 2);
    // The fields here start after the two-letter tag, so f[0] is the first value.
    std::vector<std::string> f = Fields(text);
    if (tag == "OQ") {
      // Client code, trader, "-", application, version, flags 0.
      bool ok = f.size() == 6 && f[0] == "NBPD" && !f[1].empty() && f[2] == "-" && f[3] == "NimBrel" &&
                (expectedVersion_.empty() || f[4] == expectedVersion_) && f[5] == "0";
      if (!ok)
        close = true;
      else if (answerLogins_)
        reply = "ORNEWS|sim|" + std::to_string(loginFlags_) + "|" + f[1] + "@";
    } else if (tag == "QS" && f.size() == 5) {
      // Symbol, first limit, headline limit, extra text, tag: newest first.
      const int limit = std::atoi(f[2].c_str());
      const int32_t qtag = std::atoi(f[4].c_str());
      int sent = 0;
      for (auto it = headlines_.rbegin(); it != headlines_.rend() && sent < limit; ++it) {
        // The added semicolons make only whole symbols match: "IB" does not find "IBM". An empty
        // symbol takes every headline.
        const std::string list = ";" + it->symbols + ";";
        if (!f[0].empty() && list.find(";" + f[0] + ";") == std::string::npos) continue;
        reply += HeadlineLine(*it, false, qtag);
        ++sent;
      }
    } else if (text == "QD") {
      static_cast<Session&>(*s).dynamic = true;
    } else if (tag == "NS" && f.size() == 4) {
      std::string story;
      for (const Headline& h : headlines_)
        if (h.referenceId == f[1] && h.source == f[0]) story = h.story;
      // An empty story is not wrapped, so it still goes out as empty, "NR5||@". The same line
      // answers an unknown reference.
      if (!story.empty() && (loginFlags_ & 1)) {
        std::string html;
        // "\r\n" becomes a single break: the carriage return turns into the tag and the line feed
        // is dropped.
        for (char c : story) html += c == '\r' ? std::string("<br>") : c == '\n' ? std::string() : std::string(1, c);
        story = "<div>" + html + "</div>";
      }
      std::string line = StoryLine(std::atoi(f[3].c_str()), story);
      if (storyMode_ == StoryMode::kLate)
        late_ += line;
      else
        reply = storyMode_ == StoryMode::kTwice ? line + line : line;
    }
  }
  if (!reply.empty()) WriteNow(*s, reply);
  if (close) {
    boost::system::error_code ec;
    s->socket.close(ec);
  }
}

// Without a session the held text stays for a later call. Otherwise it is taken whole, all stories
// in one write, and goes to the newest session.
bool NewsServer::ReleaseLateStories() {
  SessionPtr s;
  std::string bytes;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    s = NewestLocked();
    if (!s) return false;
    bytes.swap(late_);
  }
  return Run([s, bytes] { WriteNow(*s, bytes); });
}

bool NewsServer::PushHeadlines(int n) {
  std::shared_ptr<Session> s;
  std::string bytes;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    s = std::static_pointer_cast<Session>(NewestLocked());
    if (!s || !s->dynamic) return false;
    for (int i = 0; i < n; ++i) {
      headlines_.push_back(MakeHeadline(serial_++));
      // Replaces the made-up date before the line is built, so the list and the wire agree.
      if (clock_) DateAt(clock_(), headlines_.back());
      bytes += HeadlineLine(headlines_.back(), true, 0);
    }
    // Trimmed after the lines are built, so all n are sent even when n is above the limit. The
    // oldest go first.
    if (headlines_.size() > kMostHeadlines)
      headlines_.erase(headlines_.begin(), headlines_.end() - static_cast<std::ptrdiff_t>(kMostHeadlines));
  }
  return Run([s, bytes] { WriteNow(*s, bytes); });
}

}  // namespace nbsim
