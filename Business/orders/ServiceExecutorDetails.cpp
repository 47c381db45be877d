/*
 * Translates between order messages and the executor's fixed-width lines, and watches that the
 * link is alive. Going out, Serialize appends one record and AfterSend follows up; coming in,
 * parseMessage stamps the time and ParseLine picks a parser by the status word, which gives a
 * message or, for a refused line, nothing. A repeating keep-alive round sends pings and drops a
 * connection that has been silent too long. In manual mode AfterSend also plays the executor
 * itself: it delivers made-up replies and keeps the open orders of an account in an ExecutorBook.
 */
#include "Business/orders/ServiceExecutorDetails.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>

#include "Business/Application.h"
#include "Business/orders/BPAmount.h"
#include "Business/orders/ExecutorWire.h"
#include "Business/orders/OrderSettings.h"
#include "Business/orders/ServiceExecutor.h"
#include "net/InternalMessages.h"
#include "platform/core/Clock.h"
#include "runtime/MTSchedulable.h"
#include "runtime/TextHelpers.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::BuildMessage;
using nbrt::BuildMessageIn;

using nbnet::CRLFServiceDetails;
using nbnet::DriverRef;
using nbnet::EditMessage;
using nbnet::MessageOf;
using nbnet::ServiceLife;
using nbbusiness::AppDebugLog;
using nbbusiness::AppLog;
using nbbusiness::Application;

using nbrt::MTSchedulable;

using nbrt::MemGroup;

using nbrt::FormatSecondsFromNanos;

namespace nborders {

using namespace ExecutorMessages;
namespace W = ExecutorWire;

namespace {

// Guards g_sink, which is shared by the codecs of the whole process and may be replaced while
// another thread is logging.
std::mutex g_sinkMutex;
ServiceExecutorDetails::LogSink g_sink;

int64_t SteadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string_view WithoutLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return line;
}

}  // namespace

void ServiceExecutorDetails::SetLogSink(LogSink sink) {
  std::lock_guard<std::mutex> lock(g_sinkMutex);
  g_sink = std::move(sink);
}

ServiceExecutorDetails::ServiceExecutorDetails(ServiceExecutor* service)
    : CRLFServiceDetails(service), executor_(service) {
  accountLinks.reserve(8);
  accountLinks.max_load_factor(1.0f);
  books.reserve(8);
  books.max_load_factor(1.0f);
  steadyNow = [] { return plat::SteadyNowTicks(); };
  multiLink = service->MultiLink();
  keepAlive_ = std::make_unique<MTSchedulable>([this] { OnKeepAlive(); }, service->GetStrand());
  // Starts the count of silence at construction, so that the first round has a moment to measure
  // from.
  Stamp();
}

ServiceExecutorDetails::~ServiceExecutorDetails() = default;

void ServiceExecutorDetails::Log(const std::string& category, const std::string& text, bool debug) {
  {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    if (g_sink) {
      // The sink runs with the lock held, so it must not log through this class or call
      // SetLogSink, or it would block on itself. While a sink is set, nothing goes to the
      // application's logs.
      g_sink(category, text, debug);
      return;
    }
  }
  if (debug)
    AppDebugLog(category, text);
  else
    AppLog(category, text);
}

template <class M, class... Args>
NBPtr::buffer_ptr ServiceExecutorDetails::Make(Args&&... args) {
  // Memory comes from this codec's own group if it has one, then from the service's group, and
  // from the general allocator when there is neither. The result can be null, so callers test it
  // before they edit the message.
  MemGroup* group = group_ ? group_.get() : executor_->Group().get();
  if (group) return NBPtr::buffer_ptr::Adopt(BuildMessageIn<M>(group, std::forward<Args>(args)...));
  return NBPtr::buffer_ptr::Adopt(BuildMessage<M>(std::forward<Args>(args)...));
}

int32_t ServiceExecutorDetails::GetDriverKind() {
  OrderSettings& s = OrderSettings::Instance();
  // Both switches must be on for kind 3. OnKeepAlive tests for the same 3 to leave out the silence
  // time-out, since manual replies go through Deliver and do not pass the Stamp in parseMessage.
  return s.testMode() && s.manualExecutor() ? 3 : 0;
}

int64_t ServiceExecutorDetails::ReceiveTime() const { return executor_->LastActivity().load(); }

// The logon record carries the password, so its trace is held back; Serialize logs a copy with the
// password columns starred.
bool ServiceExecutorDetails::IsTraceSuppressed(const Message* message) { return message && message->type == kLogon; }

nbnet::DelimiterSpan ServiceExecutorDetails::FindDelimiter(const char* begin, const char* end) {
  W::LineSpan s = W::FindLine(begin, end);
  return {s.lineEnd, s.next};
}

void ServiceExecutorDetails::OnConnected() {
  // A new connection must not be judged by the silence of the one before it.
  Stamp();
  CRLFServiceDetails::OnConnected();
}

bool ServiceExecutorDetails::Serialize(const Message* message, std::string& out) {
  if (!message) return false;
  // out may already hold earlier bytes. start marks where this record begins, so that a refused
  // record can be cut off again without touching them and the log shows this record alone.
  size_t start = out.size();
  switch (message->type) {
    case kCreateOrder: {
      auto& m = static_cast<const MsgReqCreateOrder&>(*message);
      std::string cut;
      // Mend: a number wider than its columns leaves the record unsent, with an ERROR line;
      // written over its neighbours or cut, the executor would read other terms than the order's.
      if (!W::WriteCreateOrder(m, OrderSettings::Instance().codDisabled(), out, &cut)) {
        out.resize(start);
        Log("ERROR", "CreateOrder(" + accountText + "): order " + std::to_string(m.referenceId) +
                         " not sent: its " + cut + " does not fit the record");
        return false;
      }
      Log("CreateOrder(" + accountText + "):", out.substr(start));
      break;
    }
    case kCancelOrder: {
      auto& m = static_cast<const MsgReqCancelOrder&>(*message);
      std::string cut;
      if (!W::WriteCancelOrder(m, out, &cut)) {  // unsent, as for an order
        out.resize(start);
        Log("ERROR", "CancelOrder(" + accountText + "): cancel of " + std::to_string(m.orderKey) +
                         " not sent: its " + cut + " does not fit the record");
        return false;
      }
      Log("CancelOrder(" + accountText + "):", out.substr(start));
      break;
    }
    case kLogon: {
      auto& m = static_cast<const MsgReqLogon&>(*message);
      // Two things are kept from the logon for later pings: this letter, which WritePing is given,
      // and pingAccount below, which OnKeepAlive puts into its pings. The logon therefore has to
      // be written before the first ping.
      cancelAtLogoffLetter = m.autoCancelAtLogoff ? 'Y' : 'N';
      bool cut = false;
      W::WriteLogon(m, Application::GetVersionText(), out, &cut);
      pingAccount = m.primaryAccount;
      std::string copy = out.substr(start);
      // copy begins at the record's first column, so the password's position holds whatever out
      // contained before. The stars cover the full width, so the log does not give away the
      // password's length either.
      copy.replace(W::kPasswordStart, W::kPasswordWidth, W::kPasswordWidth, '*');
      if (cut)
        Log("WARNING", "ExecutorLogon(" + m.account + "): the escaped password is longer than " +
                           std::to_string(W::kPasswordWidth) + " characters and was cut");
      // The account comes from the request because accountText still holds the old value; it is
      // set when the logon is answered.
      Log("ExecutorLogon(" + m.account + "):", copy);
      // The silence counts from the logon on this connection: the connect's own stamp runs
      // on the side queue, which may be held past it.
      Stamp();
      ArmKeepAlive();
      break;
    }
    case kWriteRequest:
      W::WriteWriteRequest(static_cast<const MsgReqWriteRequest&>(*message), out);
      Log("ExecutorWriteRequest(" + accountText + "):", out.substr(start));
      break;
    case kLogoff:
      W::WriteLogoff(static_cast<const MsgReqLogoff&>(*message), out);
      Log("ExecutorLogoff(" + accountText + "):", out.substr(start));
      break;
    case kPingRequest: {
      auto& m = static_cast<const MsgReqPing&>(*message);
      W::WritePing(m, cancelAtLogoffLetter, out);
      // Sending a 'Q' ping books the next round, which is how OnKeepAlive repeats. The 'R' answers
      // that ParsePing posts book nothing here.
      if (m.kind == 'Q') ArmKeepAlive();
      break;
    }
    // These two requests are meant for the manual executor and have no record. Returning before
    // AppendDelimiter keeps an empty line off the wire, and ManualExecutor acts on them in
    // AfterSend.
    case kManualFill:
    case kManualCancel:
      return true;
    default:
      out.append(message->text.c_str());
      break;
  }
  AppendDelimiter(out);
  return true;
}

bool ServiceExecutorDetails::AfterSend(const Message* message) {
  if (!message) return true;
  OrderSettings& s = OrderSettings::Instance();
  if (s.testMode() && s.manualExecutor()) ManualExecutor(message);
  if (message->type == kCreateOrder) {
    auto& m = static_cast<const MsgReqCreateOrder&>(*message);
    // createdAt must be a steady-clock reading in nanoseconds, as SteadyNanos gives, or the
    // difference means nothing. A value of 0 means no time was taken, and no line is logged.
    if (m.createdAt) Log("timeorder", FormatSecondsFromNanos(SteadyNanos() - m.createdAt), true);
  }
  return true;
}

void ServiceExecutorDetails::ArmKeepAlive() {
  // At most one round is pending. The logon, sent pings and received pings may all call this, and
  // the exchange lets the first caller through and turns the others away until OnKeepAlive clears
  // the flag.
  if (keepAliveArmed_.exchange(true)) return;
  if (armTimer)
    armTimer(kKeepAlivePeriod);
  else if (keepAlive_)
    keepAlive_->ScheduleAfter(kKeepAlivePeriod);
}

// After this, ArmKeepAlive still sets its flag but schedules nothing, unless armTimer has been
// set.
void ServiceExecutorDetails::StopKeepAlive() { keepAlive_.reset(); }

void ServiceExecutorDetails::OnKeepAlive() {
  // Cleared before anything else, or this round could not book the one after it.
  keepAliveArmed_.store(false);
  DriverRef d = executor_->CurrentDriver();
  // Without a connected driver the round ends and books no successor. The rounds start again with
  // the next logon, whose Serialize arms them.
  if (!d || !d->IsConnected()) return;
  // The silence is ours, not the executor's, while the link holds back its reading for
  // observers that are behind (what the executor sent waits unread), and when this round comes
  // late (no ping went out meanwhile, and an answer may still wait unread): the time-out counts
  // from now, and a silent executor is still given up once the rounds come on time.
  const int64_t now = steadyNow();
  // lastRound_ is 0 until the first round has run, and that first round is not counted as late.
  const bool late = lastRound_ != 0 && now - lastRound_ >= kLateRound;
  lastRound_ = now;
  if (late || d->ThrottleReceive()) Stamp();
  // now was read before the possible Stamp above, so after a stamp silent comes out at 0 or
  // slightly below and cannot reach the time-out.
  const int64_t silent = now - lastReceived_.load(std::memory_order_relaxed);
  if (GetDriverKind() != 3 && silent >= kLivenessTimeout) {
    Log("ERROR", "Executor(" + accountText + "): nothing received for " +
                     std::to_string(silent / plat::kTicksPerSecond) +
                     " s, dropping the connection");
    // The return books no further round, so the rounds rest until a new logon arms them.
    executor_->Disconnect();
    return;
  }
  NBPtr::buffer_ptr ping = Make<MsgReqPing>();
  if (!ping) {
    // No message memory this round: the next round still comes (a ping's sending arms it).
    ArmKeepAlive();
    return;
  }
  auto* p = EditMessage<MsgReqPing>(ping);
  p->sequence = 0;
  p->stamp = 0;
  p->kind = 'Q';
  p->primaryAccount = pingAccount;
  // The next round depends on this ping being serialized. If the link is gone by the time the post
  // runs, nothing is sent and the rounds stop with it.
  PostToService(std::move(ping));
}

void ServiceExecutorDetails::PostToService(NBPtr::buffer_ptr message) {
  ServiceExecutor* svc = executor_;
  std::shared_ptr<ServiceLife> life = svc->Life();
  // svc is a bare pointer that the post could outlive. The shared ServiceLife travels with it, and
  // svc is touched only if Use grants access. The message is captured as a counted pointer, so it
  // lives until the post has run.
  svc->Observer::Post([svc, life, message] {
    ServiceLife::Use use(life.get());
    if (use) svc->SendIfConnected(MessageOf(message));
  });
}

void ServiceExecutorDetails::Deliver(NBPtr::buffer_ptr message) {
  if (message) executor_->NotifyMessage(message);
}

bool ServiceExecutorDetails::CheckLength(const char* line, size_t length, size_t least) {
  // The result is true for a line that is too short, so callers leave when this returns true. A
  // length equal to least passes.
  if (length >= least) return false;
  Log("ERROR: Length of message received from the Executor is less than expected " + std::to_string(least) +
          " chars:",
      std::string(WithoutLineEnd(std::string_view(line, length))));
  return true;
}

NBPtr::buffer_ptr ServiceExecutorDetails::parseMessage(const char* data, size_t length) {
  // The stamp comes before the length test because even an empty line shows that the executor is
  // still sending.
  Stamp();
  if (length == 0) return {};  // the rest of a line end that came in two reads
  return ParseLine(std::string_view(data, length));
}

NBPtr::buffer_ptr ServiceExecutorDetails::ParseLine(std::string_view line) {
  if (CheckLength(line.data(), line.size(), W::record::kLeast)) return {};
  NBPtr::buffer_ptr result;
  bool logIt = true;
  // The kind column is looked at before the status word: 'C' or 'R' there marks an order request
  // echoed back, which is read into the same message type that was sent. Anything else is taken as
  // a reply.
  char first = line[W::order::kKind];
  if (first == 'C' || first == 'R') {
    result = Make<MsgReqCreateOrder>(W::Text(line, W::order::kAccount));
    if (result) W::ReadCreateOrder(line, *EditMessage<MsgReqCreateOrder>(result));
  } else {
    std::string word = W::Text(line, W::record::kWord);
    // Pings arrive all the time and would swamp the log.
    if (word == "PING") logIt = false;
    result = ParseReply(line, word);
  }
  // Logging after parsing has two effects: a LOGON+ line already appears under the account it has
  // just set, and a refused line follows its ERROR line. A line below the least length does not
  // get here, as CheckLength logs it.
  if (logIt) Log("Received(Executor " + accountText + "):", std::string(WithoutLineEnd(line)));
  return result;
}

namespace {

// Side letters an execution may carry: buy, buy to close, sell, short sale and the two
// option opening sides.
bool IsKnownSide(char side) { return side && std::string_view("BCFGST").find(side) != std::string_view::npos; }

// Why an execution report cannot be booked, or empty: shares and price must be real,
// positive figures within their fields, the side a known letter.
std::string ExecutionRefusal(std::string_view line) {
  namespace c = W::reply;
  std::optional<int64_t> shares = W::Count(line, c::kShares);
  if (!shares || *shares <= 0) return "shares \"" + std::string(W::Field(line, c::kShares)) + "\"";
  // The returned words complete the caller's sentence. For side 'Q', which is not among the known
  // letters, the log reads: execution report refused, its side "Q" cannot be booked.
  if (!IsKnownSide(W::Char(line, c::kSide))) return "side \"" + std::string(1, W::Char(line, c::kSide)) + "\"";
  std::optional<double> price = W::Amount(line, c::kPrice, false);
  if (!price || *price <= 0 || *price > W::kLargestPrice)
    return "price \"" + std::string(W::Field(line, c::kPrice)) + "\"";
  return {};
}

// Why an acknowledgement cannot stand for an order, or empty. The plain record ends at column
// 82 and carries no order terms; a line with anything past it is the long record, which must
// be whole and hold the shares as a plain count above 0, the side as a known letter and the
// price as a plain number of 0 (a market order) or more that a price field's 9 integer columns
// hold. Mend: a cut long record or a blank shares, side or price field used to read 0 (an
// order of no shares, or a market order) instead of being refused.
std::string SentRefusal(std::string_view line) {
  namespace s = W::sent;
  // Without this a CR or LF past the plain record would count as content and make it look like a
  // cut long record.
  line = WithoutLineEnd(line);
  const size_t plainEnd = s::kShares.start;
  // Spaces past the plain end do not make a long record: a plain line padded to 90 columns is
  // accepted, while one of 90 columns with a digit at column 85 is refused below as cut.
  if (line.size() <= plainEnd || line.find_first_not_of(' ', plainEnd) == std::string_view::npos) return {};
  if (line.size() < s::kLineWidth)
    return "record, cut at " + std::to_string(line.size()) + " of " + std::to_string(s::kLineWidth) + " columns,";
  std::optional<int64_t> shares = W::Count(line, s::kShares);
  if (!shares || *shares <= 0) return "shares \"" + std::string(W::Field(line, s::kShares)) + "\"";
  if (const char side = W::Char(line, s::kSide); !IsKnownSide(side)) return "side \"" + std::string(1, side) + "\"";
  std::optional<double> price = W::Amount(line, s::kPrice, false);
  if (!price || *price < 0 || *price > W::kLargestPrice)
    return "price \"" + std::string(W::Field(line, s::kPrice)) + "\"";
  return {};
}

// Why a multi-link execution report cannot be checked for repeats, or empty: the account
// takes a live fill only when its sequence is above the last one taken, and a report with
// no sequence is at most any of them.
std::string SequenceRefusal(std::string_view line) {
  std::optional<int64_t> sequence = W::Count(line, W::executed::kSequence);
  if (!sequence || *sequence <= 0) return "sequence \"" + std::string(W::Field(line, W::executed::kSequence)) + "\"";
  return {};
}

// A share count with an optional leading '-' (a short position), blank reading 0.
std::optional<int64_t> SignedCount(std::string_view line, W::Column c) {
  std::string_view f = W::Field(line, c);
  const size_t first = f.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0;
  const bool negative = f[first] == '-';
  // Count is given the digits after the sign, and the sign is put back afterwards. For "  -300"
  // first is 2, counting starts at 3 and finds 300, and the result is -300. Text that is no number
  // gives nullopt, which is not the same as the 0 of a blank field.
  std::optional<int64_t> n = W::Count(f, first + (negative ? 1 : 0), f.size());
  if (!n) return std::nullopt;
  return negative ? -*n : *n;
}

// Why a position report cannot be taken, or empty: the shares one signed count, each price
// blank (0) or a plain amount of 0 or more that a price field's 9 integer columns hold.
std::string PositionRefusal(std::string_view line, std::initializer_list<W::Column> prices) {
  // This asks whether there is a number, not whether it is above 0: a flat position of 0 shares
  // and a short one of -300 both pass.
  if (!SignedCount(line, W::reply::kShares))
    return "shares \"" + std::string(W::Field(line, W::reply::kShares)) + "\"";
  for (const W::Column& c : prices) {
    if (W::TextTrimmed(line, c).empty()) continue;
    std::optional<double> price = W::Amount(line, c, false);
    if (!price || *price > W::kLargestPrice) return "price \"" + std::string(W::Field(line, c)) + "\"";
  }
  return {};
}

// Why a position record cannot be taken, or empty: besides its shares and price it names a
// symbol and carries its time (a blank record was once booked at the start of 1970).
std::string PositionRecordRefusal(std::string_view line) {
  namespace c = W::reply;
  if (std::string why = PositionRefusal(line, {c::kPrice}); !why.empty()) return why;
  // The length is tested first because a shorter record does not reach the long symbol's columns.
  // Either symbol is enough to name the position.
  const bool longSymbol = line.size() > W::position::kLongSymbol.start && !W::TextTrimmed(line, W::position::kLongSymbol).empty();
  if (W::TextTrimmed(line, c::kSymbol).empty() && !longSymbol) return "symbol \"\"";
  std::optional<int64_t> time = W::Count(line, W::position::kTime);
  if (!time || *time == 0) return "time \"" + std::string(W::Field(line, W::position::kTime)) + "\"";
  return {};
}

// Why a largest-order report cannot be taken, or empty: each largest size a count of 0 or
// more (a blank second one is 0).
std::string MaxSharesRefusal(std::string_view line) {
  namespace c = W::maxshares;
  if (!W::Count(line, c::kMaxShares)) return "largest order \"" + std::string(W::Field(line, c::kMaxShares)) + "\"";
  if (!W::TextTrimmed(line, c::kMaxShares2).empty() && !W::Count(line, c::kMaxShares2))
    return "second largest order \"" + std::string(W::Field(line, c::kMaxShares2)) + "\"";
  return {};
}

// Why a buying-power report cannot be taken, or empty: the first amount must be there, and
// every amount that is there must be a number.
std::string BuyingPowerRefusal(std::string_view line) {
  namespace c = W::buyingpower;
  static constexpr W::Column kAmounts[] = {c::kAmount1, c::kAmount2, c::kAmount3};
  for (const W::Column& at : kAmounts) {
    const bool blank = W::TextTrimmed(line, at).empty();
    // A blank amount is skipped unless it is the first one, recognised by its start column. A
    // blank first amount goes on to the check below and is refused there.
    if (blank && at.start != kAmounts[0].start) continue;
    if (!W::Amount(line, at, true)) return "amount \"" + std::string(W::Field(line, at)) + "\"";
  }
  return {};
}

}  // namespace

NBPtr::buffer_ptr ServiceExecutorDetails::ParseReply(std::string_view line, const std::string& word) {
  const int64_t received = ReceiveTime();
  // Words are compared whole, so CANCEL, the echo of our own request, is not mixed up with
  // CANCELED, the executor's result.
  if (word == "CANCEL") return ParseCancelEcho(line);
  if (word == "SENT") return ParseSent(line, received);
  if (word == "EXECUTED") return ParseExecuted(line, received);
  // Both words give the same message, so observers cannot tell from it whether part of the order
  // had been filled.
  if (word == "CANCELED" || word == "PARTIALCXL") return ParseCanceled(line, received);
  if (word == "REJECTED") return ParseRejected(line, received);
  if (word == "CXLREJECT") return ParseCancelRejected(line, received);
  if (word == "KILLED") return ParseKilled(line);
  if (word == "PING") return ParsePing(line);
  if (word == "LOGON+") return ParseLogonAccepted(line);
  if (word == "LOGON-") return ParseLogonDenied(line);
  if (word == "PENDING") return ParsePending(line);
  if (word == "OTJ") return ParseWriteRequestReject(line);
  if (word == "OTG") return ParseWriteRequestChange(line);
  if (word == "LOGOUT") return ParseLogout();
  // Account and start-of-day reports (ExecutorWire.md).
  if (word == "POSITION") return ParsePosition(line);
  if (word == "BPOWER") return ParseBuyingPower(line);
  if (word == "MAXSHARES") return ParseMaxShares(line);
  if (word == "OVNPOS" || word == "OVNEST") return ParseOvernightPosition(line, word);
  if (word == "OVNPL") return ParseOvernightPL(line);
  // An unknown word is logged and dropped without harm to the connection, so an executor may send
  // new kinds of record.
  Log("Unknown status in executor message:", word);
  return {};
}

NBPtr::buffer_ptr ServiceExecutorDetails::ParseCancelEcho(std::string_view line) {
  namespace c = W::cancel;
  // The request is made with its account, so no Rekey follows as it does in the reply parsers.
  auto p = Make<MsgReqCancelOrder>(W::Text(line, c::kAccount));
  if (!p) return p;
  auto* m = EditMessage<MsgReqCancelOrder>(p);
  m->orderKey = W::Number(line, c::kOrderKey);
  m->linkId = W::Number(line, c::kLinkId);
  m->linkAccount = W::Text(line, c::kLinkAccount);
  m->auxNumber = W::Number(line, c::kAuxNumber);
  return p;
}

NBPtr::buffer_ptr ServiceExecutorDetails::ParseSent(std::string_view line, int64_t received) {
  const size_t L = line.size();
  // An acknowledgement with a side, shares or price no order has is refused as an execution
  // report is: booked, it made an order of side "Q", of no or negative shares, or a market
  // order of a price that is no number.
  if (std::string why = SentRefusal(line); !why.empty()) {
    Log("ERROR", "Executor(" + accountText + "): acknowledgement refused, its " + why + " cannot be an order's");
    return {};
  }
  auto p = Make<MsgRspOrderReceived>();
  if (!p) return p;
  namespace c = W::reply;
  namespace s = W::sent;
  auto* m = EditMessage<MsgRspOrderReceived>(p);
  m->orderKey = W::Number(line, c::kOrderKey);
  m->referenceId = W::Number(line, c::kReferenceId);
  m->account = W::Text(line, c::kAccount);
  // The message was made without an account, so its key is set here, once the account has been
  // read. The other reply parsers keep the same order: fill in the account, then Rekey.
  m->Rekey(m->account);
  m->text = W::Text(line, c::kSymbol);
  // Shares, side and price only from [82..111] of the long record (checked whole above); the
  // plain record gives none, whatever the skeleton's columns hold (an executor fills them
  // with other numbers).
  if (L >= s::kLineWidth && !W::TextTrimmed(line, s::kShares).empty()) {
    m->shares = W::Number(line, s::kShares);
    m->side = W::Char(line, s::kSide);
    m->price = W::Price(line, s::kPrice);
  }
  // Replies to a single link do not carry these columns, so the fields keep the message's own
  // defaults.
  if (multiLink) {
    m->linkId = W::Number(line, s::kLinkId);
    m->sequenceNo = W::Number(line, s::kSequence);
  }
  // The time is the service's last receive activity, not a time from the record, so it includes
  // the delay on the way.
  m->enterTime = received;
  m->cancelTime = 0;
  m->flag2 = false;
  // No price is read from a short line: then every order with a symbol reads as market.
  m->isMarket = !m->text.empty() && m->price == 0.0;
  return p;
}

NBPtr::buffer_ptr ServiceExecutorDetails::ParseExecuted(std::string_view line, int64_t received) {
  const size_t L = line.size();
  namespace c = W::reply;
  namespace x = W::executed;
  // The length is checked before the contents, since the refusal checks read fixed columns.
  if (CheckLength(line.data(), L, x::kLeast)) return {};
  if (std::string why = ExecutionRefusal(line); !why.empty()) {
    Log("ERROR", "Executor(" + accountText + "): execution report refused, its " + why + " cannot be booked");
    return {};
  }
  // The sequence is asked for with multiple links alone; a single-link report has none and would
  // otherwise be refused every time.
  if (std::string why = multiLink ? SequenceRefusal(line) : std::string(); !why.empty()) {
    Log("ERROR", "Executor(" + accountText + "): execution report refused, its " + why +
                     " cannot be told from a repeat");
    return {};
  }
  auto p = Make<MsgRspOrderExecuted>();
  if (!p) return p;
  auto* m = EditMessage<MsgRspOrderExecuted>(p);
  m->orderKey = W::Number(line, c::kOrderKey);
  if (multiLink) m->linkNumber = W::Number(line, x::kSequence);
  m->account = W::Text(line, c::kAccount);
  m->Rekey(m->account);
  m->text = W::Text(line, c::kSymbol);
  // The optional is opened without a test here and at the price below. That holds because
  // ExecutionRefusal has just parsed the same columns, so the two must keep reading them in the
  // same way.
  m->shares = static_cast<int32_t>(*W::Count(line, c::kShares));
  m->side = W::Char(line, c::kSide);
  m->price = *W::Amount(line, c::kPrice, false);
  m->market = W::TextTrimmed(line, c::kMarket);
  m->contra = W::Text(line, c::kContra);
  m->legNumber = W::Number(line, x::kLegNumber);
  m->liquidity = ' ';
  // The first letter that is not blank wins, wherever it stands in the field: "  A" gives 'A', and
  // an entirely blank field leaves the ' ' set above.
  for (size_t at = x::kLiquidity.start; at < x::kLiquidity.end(); ++at)
    if (W::Char(line, at) != ' ') {
      m->liquidity = W::Char(line, at);
      break;
    }
  if (L >= x::kExecutionId.end()) m->executionId = W::TextTrimmed(line, x::kExecutionId);
  if (L >= x::kLongSymbol.end()) m->text = W::TextTrimmed(line, x::kLongSymbol);
  // An option's open/close letter; the long symbol tells it when the short one is blank.
  if (!m->text.empty() && m->text[0] == '!') m->openClose = W::Char(line, x::kOpenClose);
  m->receiveTime = received;
  m->historical = false;
  // ReportFill marks its manual fills with the same letter, so observers treat them like live
  // ones.
  m->origin = 'E';
  return p;
}

NBPtr::buffer_ptr ServiceExecutorDetails::ParseCanceled(std::string_view line, int64_t received) {
  auto p = Make<MsgRspCancel>();
  if (!p) return p;
  namespace c = W::reply;
  auto* m = EditMessage<MsgRspCancel>(p);
  m->orderKey = W::Number(line, c::kOrderKey);
  m->account = W::Text(line, c::kAccount);
  m->Rekey(m->account);
  m->symbol = W::Text(line, c::kSymbol);
  if (multiLink) m->linkNumber = W::Number(line, c::kSequence);
  m->receiveTime = received;
  return p;
}

NBPtr::buffer_ptr ServiceExecutorDetails::ParseRejected(std::string_view line, int64_t received) {
  const size_t L = line.size();
  auto p = Make<MsgRspRejection>();
  if (!p) return p;
  namespace c = W::reply;
  namespace r = W::rejected;
  auto* m = EditMessage<MsgRspRejection>(p);
  m->orderKey = W::Number(line, c::kOrderKey);
  m->referenceId = W::Number(line, c::kReferenceId);
  m->account = W::Text(line, c::kAccount);
  m->Rekey(m->account);
  m->symbol = W::Text(line, c::kSymbol);
  m->shares = W::Number(line, c::kShares);
  if (multiLink) {
    m->linkId = W::Number(line, r::kLinkId);
    m->linkNumber = W::Number(line, c::kSequence);
  }
  // The test is against the start of the field, not its end, so a reason cut short by the end of
  // the line is still taken. A line that stops before the field leaves the reason empty.
  if (L > r::kReason.start) m->reason = W::TextTrimmed(line, r::kReason);
  if (L > r::kReasonSource.start) m->reasonSource = W::TextTrimmed(line, r::kReasonSource);
  m->receiveTime = received;
  return p;
}

NBPtr::buffer_ptr ServiceExecutorDetails::ParseCancelRejected(std::string_view line, int64_t received) {
  const size_t L = line.size();
  auto p = Make<MsgRspCancelRejection>();
  if (!p) return p;
  namespace c = W::reply;
  auto* m = EditMessage<MsgRspCancelRejection>(p);
  m->orderKey = W::Number(line, c::kOrderKey);
  m->account = W::Text(line, c::kAccount);
  m->Rekey(m->account);
  m->symbol = W::Text(line, c::kSymbol);
  if (L > W::cancelrejected::kReason.start) m->reason = W::TextTrimmed(line, W::cancelrejected::kReason);
  m->receiveTime = received;
  return p;
}

NBPtr::buffer_ptr ServiceExecutorDetails::ParseKilled(std::string_view line) {
  auto p = Make<MsgRspKill>();
  if (!p) return p;
  namespace c = W::reply;
  auto* m = EditMessage<MsgRspKill>(p);
  m->orderKey = W::Number(line, c::kOrderKey);
  m->account = W::Text(line, c::kAccount);
  m->Rekey(m->account);
  m->symbol = W::Text(line, c::kSymbol);
  m->shares = W::Number(line, c::kShares);
  if (multiLink) m->linkNumber = W::Number(line, c::kSequence);
  return p;
}

NBPtr::buffer_ptr ServiceExecutorDetails::ParsePing(std::string_view line) {
  auto p = Make<MsgRspPing>();
  if (!p) return p;
  auto* m = EditMessage<MsgRspPing>(p);
  // Read as 64 bits and then narrowed, so an unsigned value above 2147483647, the largest a signed
  // 32-bit number holds, still comes through whole.
  m->stamp = static_cast<uint32_t>(W::Number64(line, W::ping::kStamp));
  m->sequence = static_cast<uint32_t>(W::Number64(line, W::ping::kSequence));
  m->kind = W::Char(line, W::ping::kKind);
  // 'Q' asks for an answer, which returns the same sequence and stamp under kind 'R' so that the
  // sender can match it. An 'R' gets no answer, or the two ends would go on answering one another.
  // If no memory is left for the answer, the ping is still passed on.
  if (m->kind == 'Q') {
    ArmKeepAlive();
    if (auto answer = Make<MsgReqPing>()) {
      auto* a = EditMessage<MsgReqPing>(answer);
      a->sequence = m->sequence;
      a->stamp = m->stamp;
      a->kind = 'R';
      PostToService(std::move(answer));
    }
  }
  return p;
}

NBPtr::buffer_ptr ServiceExecutorDetails::ParseLogonAccepted(std::string_view line) {
  const size_t L = line.size();
  auto p = Make<MsgRspLogonAccepted>();
  if (!p) return p;
  namespace c = W::logonanswer;
  auto* m = EditMessage<MsgRspLogonAccepted>(p);
  m->account = W::Text(line, c::kAccount);
  m->deviceId = W::Text(line, c::kDeviceId);
  m->linkAccount = W::Text(line, c::kLinkAccount);
  // An answer without a link account stands for the account itself. This must come before Rekey,
  // which takes its key from linkAccount.
  if (m->linkAccount.empty()) m->linkAccount = m->account;
  m->Rekey(m->linkAccount);
  m->linkId = W::Number(line, c::kLinkId);
  m->linkValue = W::Number(line, c::kLinkValue);
  m->writeLinkId = W::Number(line, c::kWriteLinkId);
  // -1 means the record gave no value, which keeps a blank or short record apart from one that
  // states 0.
  m->logonValue = -1;
  if (L >= c::kAcceptedWidth) {
    std::string v = W::TextTrimmed(line, c::kLogonValue);
    if (!v.empty()) m->logonValue = W::Number(line, c::kLogonValue);
  }
  m->service = executor_;
  // From here on the log lines of this codec name the accepted account.
  accountText = m->linkAccount;
  // Takes back what an earlier LOGOUT set. A denied logon does so too, because that answer also
  // shows that the executor is talking to us again.
  SetIsRemotelyLoggedOffDrv(false);
  executor_->MarkRemotelyLoggedOff();
  return p;
}

NBPtr::buffer_ptr ServiceExecutorDetails::ParseLogonDenied(std::string_view line) {
  const size_t L = line.size();
  auto p = Make<MsgRspLogonDenied>();
  if (!p) return p;
  namespace c = W::logonanswer;
  auto* m = EditMessage<MsgRspLogonDenied>(p);
  m->account = W::Text(line, c::kAccount);
  m->deviceId = W::Text(line, c::kDeviceId);
  m->linkAccount = W::Text(line, c::kLinkAccount);
  m->Rekey(m->linkAccount);
  m->linkId = W::Number(line, c::kLinkId);
  // A denial shorter than its full width gives no reason at all, unlike an order rejection, which
  // takes a partial one.
  if (L >= c::kDeniedWidth) m->reason = W::TextTrimmed(line, c::kReason);
  m->service = executor_;
  SetIsRemotelyLoggedOffDrv(false);
  return p;
}

NBPtr::buffer_ptr ServiceExecutorDetails::ParsePending(std::string_view line) {
  auto p = Make<MsgRspOrderPending>();
  if (!p) return p;
  namespace c = W::reply;
  auto* m = EditMessage<MsgRspOrderPending>(p);
  m->orderKey = W::Number(line, c::kOrderKey);
  m->account = W::Text(line, c::kAccount);
  m->Rekey(m->account);
  m->text = W::Text(line, c::kSymbol);
  // The pending record has its sequence in a column of its own, not where cancels, kills and
  // rejections keep theirs.
  if (multiLink) m->linkNumber = W::Number(line, W::pending::kSequence);
  return p;
}

NBPtr::buffer_ptr ServiceExecutorDetails::ParseWriteRequestReject(std::string_view line) {
  auto p = Make<MsgRspWriteRequestReject>();
  if (!p) return p;
  namespace c = W::writerequest;
  auto* m = EditMessage<MsgRspWriteRequestReject>(p);
  m->account = W::Text(line, c::kAccount);
  m->Rekey(m->account);
  m->primaryAccount = W::Text(line, c::kPrimaryAccount);
  m->linkId = W::Number(line, c::kLinkId);
  m->reason = W::Text(line, c::kReason);
  return p;
}

NBPtr::buffer_ptr ServiceExecutorDetails::ParseWriteRequestChange(std::string_view line) {
  auto p = Make<MsgRspWriteRequestChange>();
  if (!p) return p;
  namespace c = W::writerequest;
  auto* m = EditMessage<MsgRspWriteRequestChange>(p);
  m->account = W::Text(line, c::kAccount);
  m->Rekey(m->account);
  m->primaryAccount = W::Text(line, c::kPrimaryAccount);
  m->linkId = W::Number(line, c::kLinkId);
  m->number2 = W::Number(line, c::kNumber2);
  return p;
}

NBPtr::buffer_ptr ServiceExecutorDetails::ParseLogout() {
  // A logout yields no message for observers, just this flag, which stays set until the next logon
  // answer.
  SetIsRemotelyLoggedOffDrv(true);
  return {};
}

NBPtr::buffer_ptr ServiceExecutorDetails::ParsePosition(std::string_view line) {
  const size_t L = line.size();
  namespace c = W::reply;
  // Mend: a blank record was booked as a position of no symbol at the start of 1970.
  if (std::string why = PositionRecordRefusal(line); !why.empty()) {
    Log("ERROR", "Executor(" + accountText + "): position report refused, its " + why + " cannot be taken");
    return {};
  }
  auto p = Make<MsgRspPosition>();
  if (!p) return p;
  auto* m = EditMessage<MsgRspPosition>(p);
  m->account = W::Text(line, c::kAccount);
  m->Rekey(m->account);
  m->symbol = W::Text(line, c::kSymbol);
  // The optional holds a number, because PositionRecordRefusal has already read the same field
  // through SignedCount.
  m->shares = static_cast<int32_t>(*SignedCount(line, c::kShares));
  m->price = W::Price(line, c::kPrice);
  m->time = W::Number64(line, W::position::kTime);
  // A blank long symbol leaves the short one (it once blanked it).
  if (L > W::position::kLongSymbol.start) {
    std::string longSymbol = W::TextTrimmed(line, W::position::kLongSymbol);
    if (!longSymbol.empty()) m->symbol = std::move(longSymbol);
  }
  return p;
}

NBPtr::buffer_ptr ServiceExecutorDetails::ParseBuyingPower(std::string_view line) {
  if (std::string why = BuyingPowerRefusal(line); !why.empty()) {
    Log("ERROR", "Executor(" + accountText + "): buying-power report refused, its " + why + " is not an amount");
    return {};
  }
  auto p = Make<MsgRspBuyingPower>();
  if (!p) return p;
  namespace c = W::buyingpower;
  auto* m = EditMessage<MsgRspBuyingPower>(p);
  m->account = W::Text(line, W::reply::kAccount);
  m->Rekey(m->account);
  m->amount1 = *W::Amount(line, c::kAmount1, true);
  // A 0.0 here can come from a blank field alone, since BuyingPowerRefusal has turned away text
  // that is no number. The first amount needs no fallback because it may not be blank.
  m->amount2 = W::Amount(line, c::kAmount2, true).value_or(0.0);
  m->amount3 = W::Amount(line, c::kAmount3, true).value_or(0.0);
  m->flag = W::Char(line, c::kFlag) == 'Y';
  m->value = W::Number64(line, c::kValue);
  return p;
}

NBPtr::buffer_ptr ServiceExecutorDetails::ParseMaxShares(std::string_view line) {
  // Mend: a largest order of -1 shares (or of no number) was taken as it stood.
  if (std::string why = MaxSharesRefusal(line); !why.empty()) {
    Log("ERROR", "Executor(" + accountText + "): largest-order report refused, its " + why + " is not a size");
    return {};
  }
  auto p = Make<MsgRspMaxOrderShares>();
  if (!p) return p;
  namespace c = W::maxshares;
  auto* m = EditMessage<MsgRspMaxOrderShares>(p);
  m->account = W::Text(line, W::reply::kAccount);
  m->Rekey(m->account);
  m->maxOrderShares = W::Number(line, c::kMaxShares);
  // A blank second size reads as 0; anything else in the field has passed as a count in
  // MaxSharesRefusal.
  m->maxOrderShares2 = W::Number(line, c::kMaxShares2);
  m->marginGroup = W::Text(line, c::kMarginGroup);
  m->routeFlag = W::Char(line, c::kRouteFlag);
  return p;
}

NBPtr::buffer_ptr ServiceExecutorDetails::ParseOvernightPosition(std::string_view line, const std::string& word) {
  const size_t L = line.size();
  namespace c = W::reply;
  namespace o = W::overnight;
  if (std::string why = PositionRefusal(line, {c::kPrice, o::kCostPrice, o::kPrice2, o::kMarginLong, o::kMarginShort});
      !why.empty()) {
    Log("ERROR", "Executor(" + accountText + "): overnight position report refused, its " + why +
                     " cannot be taken");
    return {};
  }
  // The two words share one layout and one set of fields. The estimate is therefore edited below
  // through MsgRspOvernightPosition, which requires its own type to stay derived from that one.
  auto p = word == "OVNPOS" ? Make<MsgRspOvernightPosition>() : Make<MsgRspEstPrevOvernightExec>();
  if (!p) return p;
  auto* m = EditMessage<MsgRspOvernightPosition>(p);
  m->account = W::Text(line, c::kAccount);
  m->Rekey(m->account);
  m->symbol = W::Text(line, c::kSymbol);
  m->shares = static_cast<int32_t>(*SignedCount(line, c::kShares));
  m->price = W::Price(line, c::kPrice);
  m->costPrice = W::Price(line, o::kCostPrice);
  m->price2 = W::Price(line, o::kPrice2);
  m->marginLong = W::Price(line, o::kMarginLong);
  m->marginShort = W::Price(line, o::kMarginShort);
  if (L > o::kLongSymbol.start) {
    std::string longSymbol = W::TextTrimmed(line, o::kLongSymbol);
    // The long symbol replaces the short one when it is there; a blank field leaves the short one
    // standing.
    if (!longSymbol.empty()) m->symbol = longSymbol;
  }
  m->underlier = W::TextTrimmed(line, o::kUnderlier);
  return p;
}

NBPtr::buffer_ptr ServiceExecutorDetails::ParseOvernightPL(std::string_view line) {
  const size_t L = line.size();
  auto p = Make<MsgRspOvernightPL>();
  if (!p) return p;
  namespace c = W::overnightpl;
  auto* m = EditMessage<MsgRspOvernightPL>(p);
  m->account = W::Text(line, W::reply::kAccount);
  m->Rekey(m->account);
  m->symbol = W::Text(line, W::reply::kSymbol);
  m->amount = W::Price(line, c::kAmount);
  if (L > c::kLongSymbol.start) {
    std::string longSymbol = W::TextTrimmed(line, c::kLongSymbol);
    if (!longSymbol.empty()) m->symbol = longSymbol;
  }
  m->reportText = W::TextTrimmed(line, c::kReportText);
  return p;
}

int32_t ServiceExecutorDetails::ManualOrderKey(int32_t linkId, int32_t referenceId) {
  // The 0 is a placeholder that a new pair replaces at once with the next number. A known pair
  // gets its earlier key back, so the legs of one order, which share link and reference, end up
  // under one key.
  auto [it, added] = manualKeys_.try_emplace({linkId, referenceId}, 0);
  if (added) it->second = ++nextManualKey_;
  return it->second;
}

ExecutorBook* ServiceExecutorDetails::BookOf(const std::string& account) {
  auto it = books.find(account);
  return it == books.end() ? nullptr : &it->second;
}

void ServiceExecutorDetails::ManualExecutor(const Message* message) {
  switch (message->type) {
    case kCreateOrder: {
      auto& r = static_cast<const MsgReqCreateOrder&>(*message);
      // Observers first get the request itself, as they would get an executor's echo, and the
      // made-up reply after it. The pointer shares the message that was sent and does not copy it.
      Deliver(NBPtr::buffer_ptr(message->buffer_from_this()));
      int32_t key = ManualOrderKey(r.linkId, r.referenceId);
      auto link = accountLinks.find(r.account);
      // An account for which no write request was seen counts as link 0, so an order is accepted
      // there just when its own link id is 0.
      int32_t writeLink = link == accountLinks.end() ? 0 : link->second;
      if (writeLink == r.linkId) {
        auto [book, added] = books.try_emplace(r.account, this);
        book->second.Add(key, r);
        // Legs are booked without a reply. The entry with leg 0 closes the order and brings one
        // acknowledgement for the whole, so it must be sent after its legs.
        if (r.legNumber != 0) return;
        if (auto p = Make<MsgRspOrderReceived>()) {
          auto* m = EditMessage<MsgRspOrderReceived>(p);
          m->orderKey = key;
          m->referenceId = r.referenceId;
          m->linkId = r.linkId;
          m->text = r.symbol;
          m->account = r.account;
          m->Rekey(r.account);
          m->enterTime = ReceiveTime();
          m->isMarket = r.isMarket;
          Deliver(p);
        }
        // The fill follows the acknowledgement, so observers know the order key before the first
        // execution names it. Other orders wait in the book for a manual fill.
        if (r.isMarket) book->second.Fill(r.account, r.referenceId, r.shares, 0);
      } else if (r.legNumber == 0) {
        // As with the acknowledgement, a refused order is answered once, at leg 0; its legs are
        // dropped in silence.
        if (auto p = Make<MsgRspRejection>()) {
          auto* m = EditMessage<MsgRspRejection>(p);
          m->reason = "manualexecutor no linkid";
          m->reasonSource = "manualexecutor";
          m->text = r.symbol;
          m->account = r.account;
          m->Rekey(r.account);
          m->receiveTime = ReceiveTime();
          m->linkId = r.linkId;
          m->referenceId = r.referenceId;
          m->shares = r.shares;
          Deliver(p);
        }
      }
      break;
    }
    case kCancelOrder: {
      auto& r = static_cast<const MsgReqCancelOrder&>(*message);
      Deliver(NBPtr::buffer_ptr(message->buffer_from_this()));
      // With manualCancel on, the request is echoed and the order stays in the book until a manual
      // cancel message removes it.
      if (!OrderSettings::Instance().manualCancel())
        if (ExecutorBook* book = BookOf(r.account)) book->Cancel(r.account, r.orderKey);
      break;
    }
    case kLogon: {
      auto& r = static_cast<const MsgReqLogon&>(*message);
      auto link = accountLinks.find(r.account);
      if (auto p = Make<MsgRspLogonAccepted>()) {
        auto* m = EditMessage<MsgRspLogonAccepted>(p);
        // Tells the new link which link may write for the account at the moment, or 0 when there
        // is none.
        m->writeLinkId = link == accountLinks.end() ? 0 : link->second;
        m->linkId = r.linkId;
        // The names cross over: the answer's account is the request's primaryAccount, and its
        // linkAccount is the request's account, which is also the key and the account that orders
        // are booked under.
        m->account = r.primaryAccount;
        m->deviceId = r.deviceId;
        m->linkAccount = r.account;
        m->Rekey(r.account);
        m->service = executor_;
        m->logonValue = 0;
        m->linkValue = 0;
        Deliver(p);
      }
      accountText = r.account;
      executor_->MarkRemotelyLoggedOff();
      break;
    }
    case kWriteRequest: {
      auto& r = static_cast<const MsgReqWriteRequest&>(*message);
      // The latest request takes the account over. If link 7 and then link 9 ask, 9 stands here,
      // and further orders from link 7 are rejected with "manualexecutor no linkid".
      accountLinks[r.account] = r.linkId;
      if (auto p = Make<MsgRspWriteRequestChange>()) {
        auto* m = EditMessage<MsgRspWriteRequestChange>(p);
        m->account = r.account;
        m->Rekey(r.account);
        m->primaryAccount = r.primaryAccount;
        m->linkId = r.linkId;
        Deliver(p);
      }
      break;
    }
    case kPingRequest:
      ArmKeepAlive();
      if (auto p = Make<MsgRspPing>()) Deliver(p);
      break;
    case kManualFill: {
      auto& r = static_cast<const MsgReqManualFill&>(*message);
      // legNumber is handed on as a position among the order's sorted entries; 0 fills the order
      // as a whole.
      if (ExecutorBook* book = BookOf(r.account)) book->Fill(r.account, r.referenceId, r.shares, r.legNumber);
      break;
    }
    case kManualCancel: {
      auto& r = static_cast<const MsgReqManualCancel&>(*message);
      if (ExecutorBook* book = BookOf(r.account)) book->Cancel(r.account, r.orderKey);
      break;
    }
    default:
      break;
  }
}

// ExecutorBook ---------------------------------------------------------------------------

const MsgReqCreateOrder* BookedOrder::Entry::Request() const {
  return static_cast<const MsgReqCreateOrder*>(MessageOf(request));
}

void ExecutorBook::Add(int32_t orderKey, const MsgReqCreateOrder& request) {
  // Orders are held by reference, so the legs and the closing entry of one order gather under one
  // BookedOrder. The first to arrive sets the order key and name.
  auto [it, added] = orders.try_emplace(request.referenceId);
  BookedOrder& order = it->second;
  if (added) {
    order.orderKey = orderKey;
    order.name = request.text;
  }
  // The counted pointer keeps the request alive as long as the entry, which Request and ReportFill
  // depend on.
  order.entries.push_back({request.legNumber, request.shares, NBPtr::buffer_ptr(request.buffer_from_this())});
  // Leg 0 arriving after its legs completes the order. Sorting brings it to the front, and its
  // shares are the number of units; a leg's shares are a ratio for one unit. With 10 units, a leg
  // of 2 has 20 remaining. Legs that arrive after leg 0 would keep their bare ratio.
  if (request.legNumber == 0 && order.entries.size() >= 2) {
    std::stable_sort(order.entries.begin(), order.entries.end(),
                     [](const BookedOrder::Entry& a, const BookedOrder::Entry& b) { return a.legNumber < b.legNumber; });
    int32_t units = order.entries.front().Request()->shares;
    for (auto& e : order.entries)
      if (e.legNumber != 0) e.remaining = e.Request()->shares * units;
  }
}

void ExecutorBook::Fill(const std::string& account, int32_t referenceId, int32_t shares, int32_t legIndex) {
  if (shares < 1) return;
  auto it = orders.find(referenceId);
  if (it == orders.end()) return;
  BookedOrder& order = it->second;
  auto legsRemaining = [&order] {
    for (auto& e : order.entries)
      if (e.legNumber != 0 && e.remaining > 0) return true;
    return false;
  };
  if (legIndex == 0 && order.entries.size() == 1) {
    auto& e = order.entries[0];
    // A fill larger than what is left is cut down: with 300 remaining and 500 asked for, 300 are
    // reported and the order is closed.
    int32_t fill = std::min(e.remaining, shares);
    e.remaining -= fill;
    ReportFill(*e.Request(), order.orderKey, fill);
    if (e.remaining > 0) return;
  } else if (legIndex == 0) {
    for (auto& e : order.entries) {
      if (e.legNumber == 0) continue;
      // Here shares counts units of the whole order, so a leg of ratio 2 receives 10 for 5 units,
      // again limited to what it has left.
      int32_t fill = std::min(e.remaining, shares * e.Request()->shares);
      e.remaining -= fill;
      ReportFill(*e.Request(), order.orderKey, fill);
    }
    // Entry 0 is left out because this branch does not reduce its remaining count; if it were
    // included, the order would stay in the book for good.
    for (auto& e : order.entries)
      if (e.remaining > 0 && e.legNumber != 0) return;
  } else if (static_cast<size_t>(legIndex) < order.entries.size()) {
    // The entries are sorted by leg, so with legs numbered 1, 2 and so on behind entry 0 the
    // position equals the leg number. Here shares are the leg's own shares, not units.
    auto& e = order.entries[static_cast<size_t>(legIndex)];
    int32_t fill = std::min(e.remaining, shares);
    e.remaining -= fill;
    ReportFill(*e.Request(), order.orderKey, fill);
    // One leg may be finished before the others, so the order is kept while another leg still has
    // shares left.
    if (legsRemaining()) return;
  }
  orders.erase(it);
}

bool ExecutorBook::Cancel(const std::string& account, int32_t orderKey) {
  for (auto it = orders.begin(); it != orders.end(); ++it) {
    // The book is ordered by reference while a cancel knows the order key, hence the walk through
    // the orders.
    if (it->second.orderKey != orderKey) continue;
    // Copied first, since the erase below destroys the order that holds the name.
    std::string name = it->second.name;
    // The order leaves the book before the reply goes out, so an observer that reacts at once
    // finds it gone. It also goes when no memory is left for the reply.
    orders.erase(it);
    if (auto p = codec_->Make<MsgRspCancel>()) {
      auto* m = EditMessage<MsgRspCancel>(p);
      m->orderKey = orderKey;
      m->text = name;
      m->account = account;
      m->Rekey(account);
      m->receiveTime = codec_->ReceiveTime();
      codec_->Deliver(p);
    }
    return true;
  }
  return false;
}

void ExecutorBook::ReportFill(const MsgReqCreateOrder& r, int32_t orderKey, int32_t fill) {
  // A leg 0 entry without a symbol names nothing that could be traded, so no execution is
  // reported, although Fill has already counted its shares down.
  if (r.legNumber == 0 && r.symbol.empty()) return;
  bool buy = IsBuySide(r.side);
  double price = r.price;
  bool market = std::abs(r.price) < 0.00000001;
  // A price within 0.00000001 of zero counts as a market order and trades at the other side's
  // quote taken from the request: a buy at the ask, a sell at the bid.
  if (market) price = buy ? r.ask : r.bid;
  char liquidity = 'R';
  // 'A' marks a limit price that would not have met the quote. With bid 10.00 and ask 10.05, a buy
  // at 10.03 gets 'A' and a buy at 10.05 gets 'R'; the small margin keeps rounding from turning
  // equal prices into 'A'. The fill is still reported at the limit price.
  if (!market && ((buy && r.price < r.ask - 0.00000001) || (!buy && r.price > r.bid + 0.00000001))) liquidity = 'A';
  auto p = codec_->Make<MsgRspOrderExecuted>();
  if (!p) return;
  auto* m = EditMessage<MsgRspOrderExecuted>(p);
  m->legNumber = r.legNumber;
  m->receiveTime = codec_->ReceiveTime();
  m->orderKey = orderKey;
  m->shares = fill;
  m->price = price;
  m->market = r.market;
  m->contra = r.contra;
  m->text = r.symbol;
  m->side = r.side;
  m->liquidity = liquidity;
  m->openClose = static_cast<char>(r.isCloseOption ? 1 : 0);
  m->account = r.account;
  m->Rekey(r.account);
  m->historical = false;
  m->origin = 'E';
  codec_->Deliver(p);
}

}  // namespace nborders
