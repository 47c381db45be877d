/*
 * Talks to the historical chart server: writes requests as text frames ended by '@' and turns
 * received bytes into charts, login answers and errors. Serialize enters a chart request in
 * pending_ with its limits; ExtractMessage cuts one frame from the input, hands "AC" frames to
 * ExtractCompressed, and bar data from both goes to Assemble, which gathers the parts in
 * assembly_. A finished chart or an error for the request removes its id from both maps. mutex_
 * guards the maps and the unfinished-frame fields: MarkUnfinished and MarkTaken lock it
 * themselves, while PendingFor, ErrorReply and Assemble need it held by the caller. A recurring
 * check ends replies that stall, and a disconnect clears all of this state.
 */
#include "Business/charts/ServiceHistChart.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Business/quotes/QuoteMessages.h"
#include "net/FieldReader.h"
#include "net/InternalMessages.h"
#include "net/MessageFraming.h"
#include "net/NetLog.h"
#include "platform/core/Clock.h"
#include "runtime/MTSchedulable.h"
#include "runtime/TimeZoneInfo.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::BuildMessageIn;

namespace QuoteMessages = nbquotes::QuoteMessages;

using nbnet::EditMessage;
using nbnet::FieldReader;
namespace InternalMessages = nbnet::InternalMessages;
using nbnet::MakeMessage;
using nbnet::Service;
using nbnet::ServiceDetails;

using nbrt::MTRecurring;
using nbrt::StrandPtr;

using nbrt::CurrentUtcDay;
using nbrt::DaysFromCivil;
using nbrt::kTicksPerMinute;

namespace nbcharts {

using namespace HistChartMessages;

namespace {

// Minute values from here up mark a bar that has a date but no time of day. Values 0 to 1439 are
// minutes after midnight, and BarRefusal turns away those between 1440 and 9999.
constexpr int32_t kDateOnlyMinutes = 10'000;
constexpr const char* kParseCategory = "ERROR PARSING CHART MESSAGE";

// Ownership passes to the service's queue with release(). When the post is refused nobody else
// holds that reference, so it is released here or the buffer would leak. An empty pointer is
// ignored.
void PostToService(Service* service, NBPtr::buffer_ptr p) {
  if (!p) return;
  NimbrelTrader::N_Buffer* b = p.release();
  if (!service->PostCallItem(service->Slot(), b)) b->Release();
}

// A length of an "AC" header: decimal digits only, within int32.
std::optional<int64_t> ReadLength(FieldReader& r) {
  std::string_view v;
  v = r.ReadSpan();
  int64_t out = 0;
  // from_chars stops at the first character it cannot use, so "12x" would read as 12; comparing
  // `end` with the field's end refuses it. An empty field, a minus value or one above INT32_MAX
  // also gives nothing.
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  if (v.empty() || ec != std::errc() || end != v.data() + v.size() || out < 0 || out > INT32_MAX) return std::nullopt;
  return out;
}

bool LeapYear(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, since it indexes the table. ReadDate tests the month before it calls
// this, and the order of its conditions keeps that true.
int64_t DaysInMonth(int64_t y, int64_t m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && LeapYear(y) ? 29 : kDays[m - 1];
}

// M/D/YYYY: days since 1970, or nothing for a field that is not such a date or names no day
// of the calendar (month 13, 30 February, a year before 1900).
std::optional<int64_t> ReadDate(std::string_view t) {
  if (t.size() < 2) return std::nullopt;
  size_t a = t.find('/');
  // With no first '/', b takes over npos from a, so one test covers both missing separators.
  size_t b = a == std::string_view::npos ? a : t.find('/', a + 1);
  if (b == std::string_view::npos) return std::nullopt;
  int64_t m = FieldReader::ParseInt(t.substr(0, a));
  int64_t d = FieldReader::ParseInt(t.substr(a + 1, b - a - 1));
  int64_t y = FieldReader::ParseInt(t.substr(b + 1));
  // "2/29/2023" gives m 2, d 29, y 2023; DaysInMonth says 28, so the date is refused, while
  // "2/29/2024" passes.
  if (y < 1900 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return std::nullopt;
  return DaysFromCivil(y, static_cast<int32_t>(m), static_cast<int32_t>(d));
}

// The largest price or volume a bar may give: 9 integer digits and 4 decimals, as a price
// field of the quotes and orders holds; a volume within 64 bits.
constexpr double kMostPrice = 999999999.9999;
// Just under 2^63 (about 9.223e18). ReadBarData casts the volume from double to int64_t, which is
// undefined for a value out of range.
constexpr double kMostVolume = 9.2e18;

// A reply whose bar records would take the request past its bound.
struct TooManyBars : std::runtime_error {
  // A type of its own, so that callers can catch it ahead of std::exception and answer "Too many
  // bars" instead of "Unreadable bar data".
  TooManyBars() : std::runtime_error("Too many bars") {}
};

// Bars of a part that no chart may hold, counted; the first is named in the log line.
struct Refusals {
  // One log line serves a whole part, however many of its bars are refused: the count grows with
  // each, but the text of the first is kept.
  size_t count = 0;
  std::string first;
  void Add(std::string what) {
    if (count++ == 0) first = std::move(what);
  }
};

// Why a bar cannot be taken, or empty.
std::string BarRefusal(std::string_view dateText, std::optional<int64_t> day, int32_t minutes, const double (&v)[5]) {
  // v holds volume, open, high, low and close in that order. isfinite is tested along with the
  // bounds because a NaN fails no comparison and would slip through them.
  if (!day) return "date \"" + std::string(dateText) + "\"";
  if (minutes < 0 || (minutes >= 24 * 60 && minutes < kDateOnlyMinutes)) return "minutes " + std::to_string(minutes);
  if (!std::isfinite(v[0]) || v[0] < 0 || v[0] >= kMostVolume) return "volume " + std::to_string(v[0]);
  for (int i = 1; i < 5; ++i)
    if (!std::isfinite(v[i]) || v[i] < 0 || v[i] > kMostPrice) return "price " + std::to_string(v[i]);
  return {};
}

// Reads bar data (two skipped fields, the symbol, the record count, seven fields a record)
// into the chart, at most `room` records; throws on a missing or malformed field and on a
// count past the room. Bars with impossible figures or before the chart's last bar are left
// out and counted. Day counting restarts with every part.
void ReadBarData(std::string_view data, MsgHistChart& chart, size_t room, Refusals& refused) {
  // Backs `data` when the terminator has to be added, as for an inflated payload cut before its
  // '@'. It must outlive the reader and lastDateText, which point into it.
  std::string copy;
  if (data.empty() || data.back() != '@') {
    copy.assign(data);
    copy += '@';
    data = copy;
  }
  FieldReader r(data.data(), data.size() - 1, true);  // the reader's end is the terminator
  r.SkipField();
  r.ExpectSeparator();
  r.SkipField();
  r.ExpectSeparator();
  std::string symbol;
  r.ReadString(symbol);
  r.ExpectSeparator();
  int32_t count = 0;
  count = r.ReadInt();
  r.ExpectSeparator();
  // Tested against the count before any record is read or memory reserved. `room` is what earlier
  // parts left of the request's bound; a negative count reads no bars.
  if (count > 0 && static_cast<size_t>(count) > room) throw TooManyBars();
  // For symbols that begin with '.', the volume field is still read and checked, but the bar is
  // stored with volume 1.
  const bool unitVolume = !symbol.empty() && symbol[0] == '.';
  chart.text = symbol;
  // The announced count is not trusted for memory: the reservation is also limited by the text's
  // length. A count of 1,000,000 in 1,400 bytes reserves room for 100 more bars.
  if (count > 0) chart.bars.reserve(chart.bars.size() + std::min<size_t>(static_cast<size_t>(count), data.size() / 14));
  std::string_view lastDateText;
  std::optional<int64_t> lastDay;
  int64_t lastMidnight = 0;
  int64_t previous = 0;
  for (int32_t i = 0; i < count; ++i) {
    std::string_view dateText;
    dateText = r.ReadSpan();
    r.ExpectSeparator();
    int32_t minutes = 0;
    minutes = r.ReadInt();
    r.ExpectSeparator();
    // The five figures after date and minute: volume, open, high, low, close.
    double v[5];
    for (double& x : v) {
      x = r.ReadPrice();
      r.ExpectSeparator();
    }
    // Neighbouring records often share a date, so the parsed day and its Eastern midnight are kept
    // until the date text changes. An unreadable date is kept as an empty lastDay, which
    // BarRefusal then reports for each record that has it.
    if (dateText != lastDateText || i == 0) {
      lastDay = ReadDate(dateText);
      lastMidnight = lastDay ? EasternMidnightOfDay(*lastDay) : 0;
      lastDateText = dateText;
    }
    // Judged after all seven fields are read, so the reader already stands at the next record and
    // skipping this one does not lose its place.
    if (std::string why = BarRefusal(dateText, lastDay, minutes, v); !why.empty()) {
      refused.Add(std::move(why));
      continue;
    }
    int64_t time = lastMidnight;
    if (minutes < kDateOnlyMinutes) time += int64_t{minutes} * kTicksPerMinute;
    // chart.bars still holds the bars of earlier parts, so the order is kept across the whole
    // reply. An equal time is accepted; just an earlier one is refused.
    if (!chart.bars.empty() && time < chart.bars.back().time) {
      refused.Add("time out of order on " + std::string(dateText) + " at minute " + std::to_string(minutes));
      continue;
    }
    if (minutes < kDateOnlyMinutes) {
      // Counts the days that have minute bars. `previous` starts at 0, so the first bar of a part
      // counts its day again: parts holding Monday to Tuesday and Tuesday to Wednesday bring
      // unitCount to 4. Date-only bars leave it alone, and Assemble then fills it in.
      if (FloorToBarPeriod(8, time) > FloorToBarPeriod(8, previous)) ++chart.unitCount;
      previous = time;
    }
    chart.bars.emplace_back(time, unitVolume ? 1 : static_cast<int64_t>(v[0]), v[1], v[2], v[3], v[4], 0);
  }
}

}  // namespace

// Like zlib's adler32 except that the low sum starts at 0, not 1, so the library function gives
// other values. The single byte 97 makes a = b = 97 and the result 97 * 65536 + 97 = 6357089; no
// bytes give 0.
uint32_t ChartAdler32(const unsigned char* data, size_t length) {
  constexpr uint32_t kBase = 65521;
  constexpr size_t kRun = 5552;  // the most bytes before the sums can overflow 32 bits
  uint32_t a = 0, b = 0;
  while (length > 0) {
    size_t n = std::min(length, kRun);
    length -= n;
    for (; n > 0; --n) {
      a += *data++;
      b += a;
    }
    // Reducing once a run instead of once a byte is enough, because kRun is the longest run that
    // cannot overflow from reduced sums.
    a %= kBase;
    b %= kBase;
  }
  return (b << 16) | a;
}

ServiceHistChartDetails::ServiceHistChartDetails(ServiceHistChart* service)
    : ServiceDetails(service), chartService_(service) {
  // The source of time for all timeouts here, held as a replaceable function. It is a steady
  // clock, so a change of the wall clock neither fires nor delays a timeout.
  steadyNow = [] { return plat::SteadyNowTicks(); };
  // Runs the check on the service's strand at a fixed period. The callback captures `this`, so the
  // timer must not outlive this object, which owns it.
  stallCheck_ = std::make_unique<MTRecurring>([this] { ExpireStalledReplies(); }, kStallCheckPeriod, service->GetStrand());
}

ServiceHistChartDetails::~ServiceHistChartDetails() = default;

// Charts begun by a first part and still waiting for their last one.
size_t ServiceHistChartDetails::AssemblyCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return assembly_.size();
}

// Requests written out and not yet answered, whether or not a part has come.
size_t ServiceHistChartDetails::PendingCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pending_.size();
}

// Steady time at which the frame now at the front of the input was first found incomplete; 0 when
// there is none.
int64_t ServiceHistChartDetails::UnfinishedFrameSince() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return unfinishedSince_;
}

// Called each time the front frame is still incomplete. The start time is set just once, so bytes
// trickling in do not extend the timeout. An id of -1 means not known yet and keeps an id learned
// earlier. The caller must not hold mutex_.
void ServiceHistChartDetails::MarkUnfinished(int32_t requestId) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (unfinishedSince_ == 0) unfinishedSince_ = steadyNow();
  if (requestId >= 0) unfinishedId_ = requestId;
}

// Ends the wait begun by MarkUnfinished: a frame was taken, the input is empty, or the connection
// is being given up. It locks mutex_, so it must come before a caller's own lock.
void ServiceHistChartDetails::MarkTaken() {
  std::lock_guard<std::mutex> lock(mutex_);
  unfinishedSince_ = 0;
  unfinishedId_ = -1;
}

// Works in two stages: under the lock it decides what has stalled and builds the error replies,
// and after it they are delivered. It covers a frame that never ends, a multi-part reply whose
// next part does not come, and log lines held back by PendingFor.
void ServiceHistChartDetails::ExpireStalledReplies() {
  std::vector<NBPtr::buffer_ptr> answers;
  bool drop = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const int64_t now = steadyNow();
    // Reports drops still unsaid when no later one came along to carry their count.
    if (unaskedUnsaid_ > 0 && now - unaskedLineAt_ >= kUnaskedLinePeriod) {
      nbnet::NetLog(kParseCategory, std::to_string(unaskedUnsaid_) + " more replies to requests which are not pending dropped");
      unaskedUnsaid_ = 0;
      unaskedLineAt_ = now;
    }
    // Mend: a block whose announced bytes never all come once held its chart, and every
    // reply behind it, for ever without a word.
    if (unfinishedSince_ != 0 && now - unfinishedSince_ > kPartTimeout) {
      // Copied before the reset, since the log line and the error reply below still need it.
      const int32_t id = unfinishedId_;
      unfinishedSince_ = 0;
      unfinishedId_ = -1;
      drop = true;
      nbnet::NetLog("HistChart", "Dropping connection: a frame" +
                                     (id >= 0 ? " of request " + std::to_string(id) : std::string()) +
                                     " did not end within " + std::to_string(kPartTimeout / plat::kTicksPerSecond) +
                                     " seconds");
      // ErrorReply removes the id from pending_, so the search for stalled requests below cannot
      // answer the same request twice.
      if (id >= 0 && pending_.count(id))
        if (NBPtr::buffer_ptr p = ErrorReply(id, "Reply not finished", "AC" + std::to_string(id) + "|reply not finished|@"))
          answers.push_back(std::move(p));
    }
    // Ids are collected first because ErrorReply erases from pending_, which would invalidate the
    // iterator of a loop over it. A lastPart of 0 means no part has come yet; such a request is
    // not timed out here.
    std::vector<int32_t> stalled;
    for (const auto& [id, p] : pending_)
      if (p.lastPart != 0 && now - p.lastPart > kPartTimeout) stalled.push_back(id);
    for (int32_t id : stalled) {
      nbnet::NetLog("HistChart", "Request " + std::to_string(id) + ": the rest of the reply did not come");
      if (NBPtr::buffer_ptr p = ErrorReply(id, "Reply not finished", "AC" + std::to_string(id) + "|reply not finished|@"))
        answers.push_back(std::move(p));
    }
  }
  // Delivered with mutex_ released: it is not recursive, so anything here that led back into a
  // locking method would deadlock. The answers go out before the connection is dropped.
  for (NBPtr::buffer_ptr& p : answers) chartService_->NotifyMessage(p);
  // Dropped as a malformed frame is; the cache sends its other requests again after the
  // next login.
  if (drop) chartService_->Disconnect();
}

// The pointer leads into pending_ and is good until the entry is erased, which ErrorReply does and
// Assemble does on the last part. Null means the reply is to be dropped.
ServiceHistChartDetails::Pending* ServiceHistChartDetails::PendingFor(int32_t requestId, const char* tag) {
  auto it = pending_.find(requestId);
  if (it != pending_.end()) return &it->second;
  // Mend: a server sending parts nobody asked for once wrote one line each (20,000 lines);
  // one line a second at most, with the count of those left unsaid since the last.
  const int64_t now = steadyNow();
  // With a period of one second, drops at 0, 0.2 and 0.4 seconds write one line and leave two
  // unsaid; the next at 1.5 seconds writes its own line with "(and 2 more before it)".
  if (unaskedLineAt_ != 0 && now - unaskedLineAt_ < kUnaskedLinePeriod) {
    ++unaskedUnsaid_;
    return nullptr;
  }
  nbnet::NetLog(kParseCategory, std::string(tag) + " reply to request " + std::to_string(requestId) +
                                    ", which is not pending, dropped" +
                                    (unaskedUnsaid_ ? " (and " + std::to_string(unaskedUnsaid_) + " more before it)" : ""));
  unaskedLineAt_ = now;
  unaskedUnsaid_ = 0;
  return nullptr;
}

// Posts the login as soon as the connection is up. The account and version are those last given to
// SetLoginIdentity; if the message cannot be built, no login is sent.
void ServiceHistChartDetails::OnConnected() {
  ServiceDetails::OnConnected();
  auto p = MakeMessage<MsgReqLogin>();
  auto* m = EditMessage<MsgReqLogin>(p);
  if (!m) return;
  auto [account, version] = chartService_->LoginIdentity();
  m->clientCode = "NBPD";
  m->accountName = std::move(account);
  m->productWord = "NimBrel";
  m->versionText = std::move(version);
  m->loginFlags = 0;
  PostToService(chartService_, std::move(p));
}

void ServiceHistChartDetails::OnDisconnecting() {
  // The cache sends its requests again after the next login.
  std::lock_guard<std::mutex> lock(mutex_);
  // Parts from the old connection cannot be continued on a new one. A request must pass through
  // Serialize again before its replies are accepted.
  assembly_.clear();
  pending_.clear();
  unfinishedSince_ = 0;
  unfinishedId_ = -1;
}

// Appends the frame for one message to `out`. On false nothing has been appended, because every
// refusal comes before the first write; a type not listed here is refused.
bool ServiceHistChartDetails::WriteFrame(const Message* message, std::string& out) {
  if (!message) return false;
  auto I = [](int64_t v) { return std::to_string(v); };
  switch (message->type) {
    case kReqHistChart: {
      auto* m = dynamic_cast<const MsgReqHistChart*>(message);
      if (!m) return false;
      // A symbol the frame cannot carry would change the request: refused.
      for (const std::string& s : m->symbols)
        if (s.empty() || std::any_of(s.begin(), s.end(), [](char c) {
              return c == '|' || c == '@' || static_cast<unsigned char>(c) < 0x20;
            })) {
          nbnet::NetLog("HistChart", "Request refused, symbol cannot be sent: " + s);
          return false;
        }
      // Symbols XYZ and ABC, period 'D', both options, 250 bars and request 7 give
      // "AS2|XYZ|ABC|D|VC|250|7@".
      out += "AS" + I(static_cast<int64_t>(m->symbols.size())) + "|";
      for (const std::string& s : m->symbols) out += s + "|";
      out += m->periodLetter;
      out += "|";
      if (m->optionV) out += "V";
      if (m->optionC) out += "C";
      out += "|" + I(m->barCount) + "|" + I(m->requestId) + "@";
      return true;
    }
    case kReqLogin: {
      auto* m = dynamic_cast<const MsgReqLogin*>(message);
      if (!m) return false;
      std::string escaped;
      // A backslash goes before each character that has a meaning in the frame: "a|b" is sent as
      // "a\|b".
      for (char c : m->escapedText) {
        if (c == '\\' || c == '|' || c == '@') escaped += '\\';
        escaped += c;
      }
      out += "OQ" + m->clientCode + "|" + m->accountName + "|" + escaped + "|" + m->productWord + "|" +
             m->versionText + "|" + I(m->loginFlags) + "@";
      return true;
    }
    case QuoteMessages::kReqHeartbeat: {
      auto* m = dynamic_cast<const QuoteMessages::MsgReqHeartbeat*>(message);
      if (!m) return false;
      out += "FQ" + std::to_string(m->stamp) + "|@";
      return true;
    }
    case QuoteMessages::kRspHeartbeat: {
      auto* m = dynamic_cast<const QuoteMessages::MsgRspHeartbeat*>(message);
      if (!m) return false;
      out += "FR" + std::to_string(m->stamp) + "|" + std::to_string(m->peerStamp) + "|@";
      return true;
    }
    case InternalMessages::kRawMessage: {
      // An empty text is refused first, because back() below is undefined on an empty string.
      // Other text goes out as it stands, with '@' added when it does not end in one.
      if (message->text.empty()) return false;
      out += message->text;
      if (message->text.back() != '@') out += '@';
      return true;
    }
    default:
      return false;
  }
}

// A chart request is entered in pending_ while its frame is being written, so the entry exists
// before any reply to it can be read. Other messages leave no trace here.
bool ServiceHistChartDetails::Serialize(const Message* message, std::string& out) {
  if (!WriteFrame(message, out)) return false;
  if (message->type == kReqHistChart) {
    // The static cast is sound because WriteFrame has just succeeded, and it does so for this type
    // only after its own dynamic_cast.
    const auto& request = static_cast<const MsgReqHistChart&>(*message);
    const bool minutes = std::isdigit(static_cast<unsigned char>(request.periodLetter)) != 0;
    Pending p;
    // Ten daily bars allow 10 + 2 = 12. A digit as period letter means minute bars, so the count
    // is multiplied by the minute bars of a unit. The product is taken in 64 bits so that a large
    // count cannot wrap before the cap.
    p.mostBars = static_cast<size_t>(
        std::min<uint64_t>(kMostBars, uint64_t{request.barCount} * (minutes ? kMinuteBarsPerUnit : 1) + 2));
    p.mostInflated = p.mostBars * kInflatedBytesPerBar + 65536;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto id = static_cast<int32_t>(request.requestId);
    // Sent again under its id: what came for it before is dropped.
    assembly_.erase(id);
    // A fresh entry also resets the time of the last part and the inflated bytes, so a request
    // sent again starts with its full allowance.
    pending_[id] = p;
  }
  return true;
}

// Makes a compressed frame readable in a log: its size, then groups of up to four bytes in hex and
// as text, with '.' for unprintable ones. "AC12|" becomes "AC 5 31327c 12|". Other frames are
// returned unchanged.
std::string ServiceHistChartDetails::DisplayText(std::string_view frame) {
  if (frame.size() < 2 || frame.substr(0, 2) != "AC") return std::string(frame);
  static const char kHex[] = "0123456789abcdef";
  std::string out = "AC " + std::to_string(frame.size());
  for (size_t i = 2; i < frame.size(); i += 4) {
    const size_t n = std::min<size_t>(4, frame.size() - i);
    out += ' ';
    for (size_t k = 0; k < n; ++k) {
      const auto c = static_cast<unsigned char>(frame[i + k]);
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
    out += ' ';
    for (size_t k = 0; k < n; ++k) {
      const auto c = static_cast<unsigned char>(frame[i + k]);
      out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.';
    }
  }
  return out;
}

// Quotes at most 50 bytes. The callers pass the end of all received input, so "Len" may count
// bytes beyond the bad frame.
void ServiceHistChartDetails::LogParseError(const char* what, const char* begin, const char* end) {
  const size_t length = static_cast<size_t>(end - begin);
  std::string text = std::string(what) + " Message:" + std::string(begin, std::min<size_t>(50, length)) +
                     " Len:" + std::to_string(length);
  nbnet::NetLog(kParseCategory, text);
}

// Ends a request with an error message. The caller holds mutex_, and any Pending reference for
// this id is dead afterwards. The request is forgotten even when no message can be built and an
// empty pointer comes back.
NBPtr::buffer_ptr ServiceHistChartDetails::ErrorReply(int32_t requestId, std::string name, std::string frameText) {
  assembly_.erase(requestId);
  pending_.erase(requestId);
  auto p = NBPtr::buffer_ptr::Adopt(BuildMessageIn<MsgRspHistChartError>(service_->Group().get()));
  auto* m = EditMessage<MsgRspHistChartError>(p);
  if (!m) return {};
  m->requestId = requestId;
  m->text = std::move(name);
  m->frameText = std::move(frameText);
  return p;
}

// Takes at most one frame from the front of the input. `used` tells how many bytes are done with;
// when the frame is incomplete, r goes back untouched and the same bytes are offered again with
// more behind them. A frame may be used up without giving a message, as heartbeats and unknown
// tags are.
ServiceDetails::Extracted ServiceHistChartDetails::ExtractMessage(const char* begin, const char* end) {
  Extracted r;
  // A compressed frame's lengths are judged as soon as its header is in.
  if (end - begin >= 2 && begin[0] == 'A' && begin[1] == 'C') return ExtractCompressed(begin, end);
  const char* at = static_cast<const char*>(std::memchr(begin, '@', static_cast<size_t>(end - begin)));
  if (!at) {
    // Empty input is no unfinished frame, so the wait is cleared instead of started.
    if (begin == end)
      MarkTaken();
    else
      MarkUnfinished(-1);
    return r;
  }
  MarkTaken();
  // "@" alone uses 1 byte and "x@" uses 2. Past this test the reader's length below cannot go
  // negative.
  if (at - begin < 2) {  // no tag before the terminator
    r.used = static_cast<size_t>(at - begin) + 1;
    return r;
  }
  const std::string_view tag(begin, 2);
  // A text frame: from its tag to its first '@'.
  r.used = static_cast<size_t>(at - begin) + 1;
  const std::string_view frame(begin, r.used);
  try {
    FieldReader f(begin + 2, static_cast<size_t>(at - begin) - 2, true);
    // "AE" names the request it answers; "&E" carries no id, so its message keeps id 0 and no
    // pending request is ended.
    if (tag == "&E" || tag == "AE") {
      int32_t id = 0;
      if (tag == "AE") {
        id = f.ReadInt();
        f.ExpectSeparator();
      }
      std::string name;
      f.ReadString(name);
      f.ExpectSeparator();
      if (tag == "AE") {
        // The request is answered: what came for it goes.
        std::lock_guard<std::mutex> lock(mutex_);
        assembly_.erase(id);
        pending_.erase(id);
      }
      auto p = NBPtr::buffer_ptr::Adopt(BuildMessageIn<MsgRspHistChartError>(service_->Group().get()));
      if (auto* m = EditMessage<MsgRspHistChartError>(p)) {
        m->requestId = id;
        m->text = std::move(name);
        m->frameText = std::string(frame);
        r.message = std::move(p);
      }
    } else if (tag == "OR") {
      auto p = NBPtr::buffer_ptr::Adopt(BuildMessageIn<MsgRspLogin>(service_->Group().get()));
      if (auto* m = EditMessage<MsgRspLogin>(p)) {
        f.ReadString(m->loginText1);
        f.ExpectSeparator();
        f.ReadString(m->loginText2);
        f.ExpectSeparator();
        m->loginValue = f.ReadInt();
        f.ExpectSeparator();
        f.ReadString(m->loginText3);
        f.ExpectSeparator();
        r.message = std::move(p);
      }
    } else if (tag == "FR") {
      // The fields are read just to check the frame's form; a heartbeat answer yields no message.
      std::string a, b;
      f.ReadString(a);
      f.ExpectSeparator();
      f.ReadString(b);
      f.ExpectSeparator();
    } else if (tag == "FQ") {
      std::string_view v;
      v = f.ReadSpan();
      f.ExpectSeparator();
      const int64_t value = FieldReader::ParseInt(v);
      // Milliseconds from UTC midnight to the last activity: 00:00:01.5 gives 1500. They go back
      // together with the value the server sent.
      const int64_t millis = (service_->LastActivity().load() - CurrentUtcDay()) / plat::kTicksPerMs;
      PostToService(service_, QuoteMessages::MsgRspHeartbeat::New(service_->Group().get(), static_cast<uint64_t>(value),
                                                                   static_cast<uint64_t>(millis)));
    } else if (tag == "AR") {
      // An uncompressed reply comes in one frame: partsLeft stays 0, which Assemble takes as the
      // last part. frameText is the whole frame, whose first two fields ReadBarData skips.
      MsgRspHistChart reply;
      reply.requestId = f.ReadInt();
      f.ExpectSeparator();
      f.ReadString(reply.text);
      f.ExpectSeparator();
      reply.frameText = std::string(frame);
      // Held to the end of this branch, since PendingFor, Assemble and ErrorReply all work on the
      // maps without locking.
      std::lock_guard<std::mutex> lock(mutex_);
      Pending* pending = PendingFor(reply.requestId, "AR");
      if (!pending) return r;
      // Caught here and not by the outer handler, which merely logs: the request is known by now
      // and has to be answered.
      try {
        r.message = Assemble(reply, *pending);
      } catch (const TooManyBars&) {
        nbnet::NetLog("HistChart", "Request " + std::to_string(reply.requestId) + ": more bars than it asked for");
        r.message = ErrorReply(reply.requestId, "Too many bars", "AR" + std::to_string(reply.requestId) + "|too many bars|@");
      } catch (const std::exception& e) {
        // Bars that do not read answer the request as an error, so that it does not wait for ever.
        LogParseError(e.what(), begin, end);
        r.message = ErrorReply(reply.requestId, "Unreadable bar data",
                               "AR" + std::to_string(reply.requestId) + "|unreadable bar data|@");
      }
    }
  } catch (const std::exception& e) {
    // A bad frame is skipped to its '@', so it is not read again.
    LogParseError(e.what(), begin, end);
    r.message = {};
  }
  return r;
}

// Works in order: find the header, check its lengths, wait for the whole block, then match the
// request, check the sum, inflate and assemble. The block is binary and may contain '@', so its
// end comes from the header's length and not from a search.
ServiceDetails::Extracted ServiceHistChartDetails::ExtractCompressed(const char* begin, const char* end) {
  Extracted r;
  // The header: the tag and six fields, each ended by '|'. Until all of it is in (and no '@'
  // turns up) there is nothing to do.
  const char* headerEnd = begin + 2;
  int bars = 0;
  bool terminated = false;
  // Stops just past the sixth '|'. An '@' met before that cannot belong to a good header, so it
  // ends the waiting and leads to the error below.
  for (; headerEnd < end && bars < 6; ++headerEnd) {
    if (*headerEnd == '|') ++bars;
    if (*headerEnd == '@') terminated = true;
  }
  if (bars < 6 && !terminated) {
    MarkUnfinished(-1);
    return r;
  }
  MsgRspHistChart reply;
  const char* data = nullptr;
  int64_t uncompressed = 0, compressed = 0;
  std::string checksum;
  try {
    if (bars < 6) throw std::runtime_error("Premature end of stream");
    // The 3 taken off are the two tag bytes and the sixth '|' itself.
    FieldReader f(begin + 2, static_cast<size_t>(headerEnd - begin) - 3, true);  // ends at the sixth '|'
    if (terminated) throw std::runtime_error("Missing separator");
    reply.requestId = f.ReadInt();
    f.ExpectSeparator();
    reply.partsLeft = f.ReadInt();
    f.ExpectSeparator();
    f.ReadString(reply.text);
    f.ExpectSeparator();
    std::optional<int64_t> u = ReadLength(f);
    f.ExpectSeparator();
    std::optional<int64_t> c = ReadLength(f);
    f.ExpectSeparator();
    f.ReadString(checksum);
    f.ExpectSeparator();
    if (!u || !c) throw std::runtime_error("Bad length");
    uncompressed = *u;
    compressed = *c;
    data = f.Cursor();
  } catch (const std::exception& e) {
    // Without trustworthy lengths the frame's end cannot be found.
    LogParseError(e.what(), begin, end);
    nbnet::NetLog("HistChart", "Dropping connection: unreadable AC header");
    MarkTaken();
    // Tells the caller to give up the connection instead of skipping bytes.
    r.used = nbnet::kMalformedFrame;
    return r;
  }
  const size_t header = static_cast<size_t>(data - begin);
  // Checked before the block is waited for: a frame larger than the receive buffer could never
  // become complete. The sum is taken in 64 bits.
  if (uncompressed > kMaxUncompressed || header + static_cast<uint64_t>(compressed) + 2 > kReceiveBufferSize) {
    nbnet::NetLog("HistChart", "Dropping connection: AC lengths beyond the limits (" + std::to_string(uncompressed) +
                                   ", " + std::to_string(compressed) + ")");
    MarkTaken();
    r.used = nbnet::kMalformedFrame;
    return r;
  }
  const char* at = nullptr;
  // The search for '@' begins after the compressed bytes and waits until at least two more have
  // come.
  if (end - data >= compressed + 2) {
    const char* after = data + compressed;
    at = static_cast<const char*>(std::memchr(after, '@', static_cast<size_t>(end - after)));
  }
  if (!at) {  // the block has not all arrived
    // The id is known now, so a timeout can answer this very request.
    MarkUnfinished(reply.requestId);
    return r;
  }
  MarkTaken();
  r.used = static_cast<size_t>(at - begin) + 1;

  // Taken after MarkTaken, which locks the same mutex and would deadlock inside. It stays held to
  // the return because the calls below need it.
  std::lock_guard<std::mutex> lock(mutex_);
  Pending* pending = PendingFor(reply.requestId, "AC");
  if (!pending) return r;
  // Adds up the announced sizes over all parts of the request, and does so before inflating, so a
  // reply split into many parts meets the same bound as a single one.
  pending->inflated += static_cast<uint64_t>(uncompressed);
  if (pending->inflated > pending->mostInflated) {
    nbnet::NetLog("HistChart", "Request " + std::to_string(reply.requestId) + ": more bytes than its bars can take");
    r.message = ErrorReply(reply.requestId, "Too many bars",
                           "AC" + std::to_string(reply.requestId) + "|too many bars|@");
    return r;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  // The sum covers the compressed bytes and is compared as decimal text, so a checksum written
  // with leading zeros does not match.
  if (std::to_string(ChartAdler32(bytes, static_cast<size_t>(compressed))) != checksum) {
    // Answered as an error, so that the request does not wait for ever.
    nbnet::NetLog(kParseCategory, "Checksum mismatch for request " + std::to_string(reply.requestId));
    r.message = ErrorReply(reply.requestId, "Checksum mismatch",
                           "AC" + std::to_string(reply.requestId) + "|checksum mismatch|@");
    return r;
  }
  // The service's buffer is reused from reply to reply and grows when needed, in steps of 1024: a
  // need of 1025 makes it 2048. The extra byte in `need` is for the zero written behind the
  // output.
  std::vector<char>& buffer = chartService_->InflateBuffer();
  const size_t need = static_cast<size_t>(uncompressed) + 1;
  if (buffer.size() < need) buffer.resize((need + 1023) / 1024 * 1024, 0);
  // Room on the way into uncompress2, bytes written on the way out.
  uLongf produced = static_cast<uLongf>(uncompressed);
  uLong consumed = static_cast<uLong>(compressed);
  // A failed inflation keeps what zlib produced; a short payload fails the parse.
  if (uncompress2(reinterpret_cast<Bytef*>(buffer.data()), &produced, bytes, &consumed) != Z_OK &&
      produced > static_cast<uLongf>(uncompressed))
    produced = 0;
  buffer[produced] = 0;
  const char* text = buffer.data();
  // The payload counts up to its first '@', or in full when it has none; ReadBarData puts the
  // terminator back.
  const char* stop = static_cast<const char*>(std::memchr(text, '@', produced));
  reply.frameText.assign(text, stop ? static_cast<size_t>(stop - text) : produced);
  try {
    r.message = Assemble(reply, *pending);
  } catch (const TooManyBars&) {
    nbnet::NetLog("HistChart", "Request " + std::to_string(reply.requestId) + ": more bars than it asked for");
    r.message = ErrorReply(reply.requestId, "Too many bars", "AC" + std::to_string(reply.requestId) + "|too many bars|@");
  } catch (const std::exception& e) {
    LogParseError(e.what(), begin, end);
    r.message = ErrorReply(reply.requestId, "Unreadable bar data",
                           "AC" + std::to_string(reply.requestId) + "|unreadable bar data|@");
  }
  return r;
}

// Adds one part to its request's chart. It returns a progress message while more parts are due and
// the finished chart on the last one. The caller holds mutex_, and `pending` must be the entry of
// reply.requestId; it is gone once the chart is finished.
NBPtr::buffer_ptr ServiceHistChartDetails::Assemble(const MsgReqHistChartBase& reply, Pending& pending) {
  // Restarts the stall timeout, which thus runs from the latest part and not from the request.
  pending.lastPart = steadyNow();
  auto it = assembly_.find(reply.requestId);
  if (it == assembly_.end()) {
    auto p = NBPtr::buffer_ptr::Adopt(BuildMessageIn<MsgHistChart>(service_->Group().get()));
    if (!p) return {};
    EditMessage<MsgHistChart>(p)->requestId = reply.requestId;
    it = assembly_.emplace(reply.requestId, std::move(p)).first;
  }
  MsgHistChart& chart = *EditMessage<MsgHistChart>(it->second);
  Refusals refused;
  try {
    // The room is what the bound leaves after earlier parts, never below 0: with 12 allowed and 10
    // held, a part announcing 3 bars throws.
    ReadBarData(reply.frameText, chart, pending.mostBars - std::min(pending.mostBars, chart.bars.size()), refused);
  } catch (...) {
    // A half-read chart is useless, so it goes. The pending entry stays for the caller, whose
    // ErrorReply removes it.
    assembly_.erase(it);
    throw;
  }
  if (refused.count > 0)
    nbnet::NetLog(kParseCategory, "Request " + std::to_string(reply.requestId) + ": " + std::to_string(refused.count) +
                                      " bars refused, the first for its " + refused.first);
  // partsLeft counts this part too, so 1 or less means the reply is complete.
  if (reply.partsLeft > 1) {
    auto p = NBPtr::buffer_ptr::Adopt(BuildMessageIn<MsgRspHistChart>(service_->Group().get()));
    if (auto* m = EditMessage<MsgRspHistChart>(p)) {
      m->requestId = reply.requestId;
      m->partsLeft = reply.partsLeft;
      m->text = reply.text;
      m->frameText = reply.frameText;  // this part's bar data, as the chart was read from it
    }
    return p;
  }
  // No minute bars were counted, as with date-only bars, so each bar is a unit. This comes before
  // the last bar is taken out: 250 daily bars give unitCount 250, 249 finished bars and the
  // current one.
  if (chart.unitCount == 0) chart.unitCount = chart.bars.size();
  if (!chart.bars.empty()) {
    chart.currentBar = chart.bars.back();
    chart.bars.pop_back();
  } else {
    // A reply without bars still gives a chart. Its empty current bar starts at the minute of the
    // last activity, periodCode being at its default of 1.
    chart.currentBar = ChartPoint();
    chart.currentBar.time = FloorToBarPeriod(chart.periodCode, service_->LastActivity().load());
  }
  // Moved out before the entry that owns it is erased.
  NBPtr::buffer_ptr done = std::move(it->second);
  assembly_.erase(it);
  pending_.erase(reply.requestId);
  return done;
}

// ---- service -----------------------------------------------------------------------------

ServiceHistChart::ServiceHistChart(StrandPtr strand) : Service("HistChart", std::move(strand)) {}

ServiceHistChart::~ServiceHistChart() = default;

std::shared_ptr<ServiceDetails> ServiceHistChart::CreateDetails() {
  return std::make_shared<ServiceHistChartDetails>(this);
}

// Used by the next login; one already sent is not repeated. identityMutex_ is apart from the
// details' mutex_, so neither waits for the other.
void ServiceHistChart::SetLoginIdentity(std::string accountName, std::string version) {
  std::lock_guard<std::mutex> lock(identityMutex_);
  accountName_ = std::move(accountName);
  version_ = std::move(version);
}

// Both strings are copied under one lock, so a login cannot pair a new account with an old
// version.
std::pair<std::string, std::string> ServiceHistChart::LoginIdentity() {
  std::lock_guard<std::mutex> lock(identityMutex_);
  return {accountName_, version_};
}

// Takes over the message and queues it without waiting; a message the queue refuses is released
// and the caller is not told.
void ServiceHistChart::Send(NBPtr::buffer_ptr message) { PostToService(this, std::move(message)); }

}  // namespace nbcharts
