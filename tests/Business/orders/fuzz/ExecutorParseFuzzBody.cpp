/*
 * Runs arbitrary bytes through the executor codec in two ways, both on one codec that lives as
 * long as the process. The first entry point only parses: each line goes to the message parser and
 * to the order-record reader, whatever it holds. The second looks for lost data, by reading,
 * writing and rereading order records and then by streaming the input in small reads with a known
 * execution report behind it. In both, the low bit of the first byte selects multi-link mode,
 * logging is muted during the run, and posted work is pumped before the sink is reset.
 */
#include "fuzz/ExecutorParseFuzzBody.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <string_view>

#include "Business/orders/ExecutorColumns.h"
#include "Business/orders/ExecutorMessages.h"
#include "Business/orders/ExecutorWire.h"
#include "Business/orders/ServiceExecutor.h"
#include "Business/orders/ServiceExecutorDetails.h"
#include "net/CompressedBlocks.h"
#include "net/ReceiveFramer.h"
#include "net/ServiceDetails.h"
#include "runtime/AppRuntime.h"
#include "runtime/PooledMessage.h"
#include "runtime/Strand.h"
#include "runtime/WindowThreadPort.h"
#include "tests/support/QueuePump.h"

using nborders::ServiceExecutor;
using nborders::ServiceExecutorDetails;
namespace ExecutorMessages = nborders::ExecutorMessages;
namespace ExecutorWire = nborders::ExecutorWire;

using nbrt::Strand;
using nbrt::StrandPtr;
using nbrt::AppRuntime;

namespace {

// The service is built on the strand, so the strand is created first and declared first. `details`
// is borrowed from the service and valid only as long as it is.
struct Codec {
  Codec() {
    // The host program may have attached the main thread already; it is attached here only when
    // there is no port yet.
    if (!AppRuntime::AppPort()) AppRuntime::AttachMainThread();
    strand = Strand::Create(AppRuntime::AppPort());
    service = std::make_unique<ServiceExecutor>(strand);
    details = &service->Details();
    // Arming does nothing, so no keep-alive tick runs between inputs.
    details->armTimer = [](int64_t) {};
  }
  StrandPtr strand;
  std::unique_ptr<ServiceExecutor> service;
  ServiceExecutorDetails* details;
};

// Built on first use and never deleted, so no destructor of the codec runs at process exit.
Codec& TheCodec() {
  static Codec* codec = new Codec();
  return *codec;
}

}  // namespace

void FuzzExecutorParseOnce(const uint8_t* data, size_t size) {
  Codec* codec = &TheCodec();
  ServiceExecutorDetails::SetLogSink([](const std::string&, const std::string&, bool) {});
  // The mode is read from data[0], which needs at least one byte.
  if (size == 0) return;
  codec->details->multiLink = data[0] & 1;
  const char* p = reinterpret_cast<const char*>(data + 1);
  const char* end = reinterpret_cast<const char*>(data + size);
  while (p < end) {
    auto span = codec->details->FindDelimiter(p, end);
    // A span whose delimiter equals its next means no line end was found: the rest of the input is
    // then taken as the last line, and the loop ends below.
    const char* lineEnd = span.delimiter == span.next ? end : span.delimiter;
    codec->details->parseMessage(p, static_cast<size_t>(lineEnd - p));
    // A new order for each line, so no field of an earlier line stays behind in it.
    ExecutorMessages::MsgReqCreateOrder order("FUZZ");
    ExecutorWire::ReadCreateOrder(std::string_view(p, static_cast<size_t>(lineEnd - p)), order);
    if (span.delimiter == span.next) break;
    p = span.next;
  }
  nbtest::PumpPending();  // the answers to 'Q' pings
  ServiceExecutorDetails::SetLogSink(nullptr);
}

namespace {

// The first member the record carries that did not read back as it was, allowing what the
// record's columns cannot carry: a symbol of more than 6 characters (no option) is cut to 12;
// "SMART" is written "0000"; a price keeps 4 decimals; a display size that is not one of the
// shares reads back as all of them; bid, ask and the type number are not read back.
std::string RecordDifference(const ExecutorMessages::MsgReqCreateOrder& a, const ExecutorMessages::MsgReqCreateOrder& b) {
  std::string symbol = a.symbol;
  if (symbol.size() > 6 && a.expiration == 0) {
    // For example the 14 characters ABCDEFGHIJKLMN are expected back as ABCDEFGHIJKL. The cut can
    // leave blanks at the end, which are dropped below before comparing.
    symbol.resize(std::min<size_t>(symbol.size(), 12));
    while (!symbol.empty() && symbol.back() == ' ') symbol.pop_back();
  }
  // With 300 shares a display size of 100 stays 100, while 0 or 500 is expected back as 300.
  const int32_t shown = a.displayShares > 0 && a.displayShares <= a.shares ? a.displayShares : a.shares;
  // A NaN on either side compares false and so counts as a difference.
  auto near = [](double x, double y, double within) { return std::fabs(x - y) <= within; };
  // Each tolerance is half a unit of the last decimal kept: 1.23456 comes back as 1.2346, off by
  // 0.00004 and within 0.00005. Type-block values count only when the first record has that block,
  // and option fields only when it has an expiration.
  const std::pair<const char*, bool> members[] = {
      {"kind", a.isComplex == b.isComplex},
      {"leg number", a.legNumber == b.legNumber},
      {"reference", a.referenceId == b.referenceId},
      {"symbol", symbol == b.symbol},
      {"shares", a.shares == b.shares},
      {"side", a.side == b.side},
      {"price", near(a.price, b.price, 0.00005)},
      {"market", a.market == b.market},
      {"contra", (a.contra == "SMART" ? std::string("0000") : a.contra) == b.contra},
      {"type letters", a.typeLetters == b.typeLetters},
      {"market letter", a.isMarket == b.isMarket},
      {"time in force", a.timeInForce == b.timeInForce},
      {"display flag", a.displayFlag == b.displayFlag},
      {"display size", shown == b.displayShares},
      {"route flag", a.routeFlag == b.routeFlag},
      {"margin group", a.marginGroup == b.marginGroup},
      {"type price", !a.hasTypeBlock || near(a.typePrice, b.typePrice, 0.5e-9)},
      {"type code", !a.hasTypeBlock || a.typeCode == b.typeCode},
      {"second type price", !a.hasTypeBlock || near(a.typePrice2, b.typePrice2, 0.5e-9)},
      {"comment", a.hasShortComment == b.hasShortComment && a.shortComment == b.shortComment},
      {"route flags", std::string_view(a.routeFlags, 4) == std::string_view(b.routeFlags, 4)},
      {"discretion", a.hasDiscretion == b.hasDiscretion && near(a.discretion, b.discretion, 0.005)},
      {"link", a.linkId == b.linkId && a.linkAccount == b.linkAccount},
      {"option", a.expiration == b.expiration && (a.expiration == 0 || (a.optionRoot == b.optionRoot &&
                                                                         a.putCall == b.putCall &&
                                                                         a.isCloseOption == b.isCloseOption &&
                                                                         near(a.strike, b.strike, 0.0005)))},
  };
  // The table order decides which name is reported when several members differ.
  for (const auto& [name, same] : members)
    if (!same) return name;
  return {};
}

// Overwrites as many characters as the text has and does not look at the column's width, so a
// longer text would spill into the next column. The line is taken by value; callers assign the
// result back.
std::string Put(std::string line, nborders::ExecutorWire::Column c, std::string_view text) {
  line.replace(c.start, text.size(), text);
  return line;
}

// A whole execution report of every field.
std::string ExecutedLine() {
  namespace r = nborders::ExecutorWire::reply;
  namespace x = nborders::ExecutorWire::executed;
  std::string line(x::kLineWidth, ' ');
  line = Put(line, r::kOrderKey, "4217");
  line = Put(line, x::kSequence, "31");
  line = Put(line, r::kAccount, "ACCT1");
  line = Put(line, r::kSymbol, "!IBM");
  line = Put(line, r::kShares, "50");
  line[r::kSide] = 'B';
  // 1.25 is exact in binary, so the check on the parsed price can use plain inequality.
  line = Put(line, r::kPrice, "1.25");
  line = Put(line, r::kMarket, "NSDQ");
  line = Put(line, r::kContra, "GSCO");
  line = Put(line, r::kWord, "EXECUTED");
  line = Put(line, x::kLegNumber, "2");
  line[x::kLiquidity.start + 1] = 'A';
  line[x::kOpenClose] = 'O';
  line = Put(line, x::kExecutionId, "CEX-1");
  // This longer symbol, not the short !IBM above, is what the message text is checked against.
  line = Put(line, x::kLongSymbol, "!IBM/250620P95");
  return line;
}

}  // namespace

std::string ExecutorRecordLoss(const uint8_t* data, size_t size) {
  Codec& codec = TheCodec();
  ServiceExecutorDetails::SetLogSink([](const std::string&, const std::string&, bool) {});
  std::string lost;
  // Empty input is allowed here: there are no records to try, but the report is still streamed and
  // checked.
  const char* p = reinterpret_cast<const char*>(data + (size ? 1 : 0));
  const char* end = reinterpret_cast<const char*>(data + size);
  while (p < end && lost.empty()) {
    auto span = codec.details->FindDelimiter(p, end);
    const char* lineEnd = span.delimiter == span.next ? end : span.delimiter;
    const std::string_view line(p, static_cast<size_t>(lineEnd - p));
    if (!line.empty() && (line[0] == 'C' || line[0] == 'R')) {
      ExecutorMessages::MsgReqCreateOrder once("FUZZ"), twice("FUZZ");
      ExecutorWire::ReadCreateOrder(line, once);
      std::string written;
      // The comparison is between the first and second reading, not with the input text, because
      // fuzzed bytes need not be in the form the writer gives. A refusal by the writer counts as
      // no loss.
      if (ExecutorWire::WriteCreateOrder(once, false, written)) {
        ExecutorWire::ReadCreateOrder(written, twice);
        if (std::string member = RecordDifference(once, twice); !member.empty())
          lost = "an order record read, written and read again lost its " + member + ": " + written;
      }
    }
    if (span.delimiter == span.next) break;
    p = span.next;
  }
  // The input as the link reads it, a few bytes a read, then a line end and a whole execution
  // report: unless the input ended the connection or left a compressed block open, the last
  // message read is that report, every field of it.
  using ExecutorMessages::MsgRspOrderExecuted;
  // The leading line end closes any line the input left unfinished, so the report starts on a line
  // of its own.
  const std::string report = "\r\n" + ExecutedLine() + "\r\n";
  if (size) codec.details->multiLink = data[0] & 1;
  // A buffer of 128 KiB kept from one input to the next, so it has to be cleared before each use.
  static nbnet::ReceiveFramer framer(size_t{1} << 17);
  framer.Clear();
  // Reads of 1 to 64 bytes, chosen by the upper seven bits of the first byte. A first byte of 7
  // gives multi-link mode and reads of 1 + 3 = 4 bytes.
  const size_t chunk = 1 + (size ? data[0] >> 1 : 0) % 64;
  nbrt::NBPtr::buffer_ptr last;
  auto extract = [&](const char* b, const char* e) -> size_t {
    nbnet::ServiceDetails::Extracted x = codec.details->ExtractForBatch(b, e);
    if (x.message) last = std::move(x.message);  // a line end's rest in a read of its own reads as nothing
    return x.used;
  };
  auto feed = [&](const char* in, size_t len) {
    for (size_t off = 0; off < len;) {
      const size_t n = std::min({chunk, len - off, framer.Room()});
      // There are bytes left and the chunk is at least 1, so 0 can only mean that the framer has
      // no room.
      if (n == 0) return nbnet::ReceiveFramer::Result::Full;
      std::memcpy(framer.WritePtr(), in + off, n);
      // The copied bytes become part of the framer's data here, which must come before Cut looks
      // for messages in them.
      framer.Commit(n);
      off += n;
      if (const auto result = framer.Cut(extract); result != nbnet::ReceiveFramer::Result::Ok) return result;
    }
    return nbnet::ReceiveFramer::Result::Ok;
  };
  const char* stream = reinterpret_cast<const char*>(data + (size ? 1 : 0));
  // The stream also counts as open when a block-start byte is still among the uncut bytes.
  const bool open = feed(stream, size ? size - 1 : 0) != nbnet::ReceiveFramer::Result::Ok ||
                    std::memchr(framer.Data(), nbnet::kBlockStart, framer.Used()) != nullptr;
  // Forgets the messages of the input, so that none of them can pass for the report.
  last = nbrt::NBPtr::buffer_ptr();
  if (open) {
    // The connection is gone or a block is still coming: nothing behind it is a line.
  } else if (feed(report.data(), report.size()) != nbnet::ReceiveFramer::Result::Ok || framer.Used() != 0) {
    lost += "the execution report after the input was not cut whole";
  } else if (const MsgRspOrderExecuted* m = MessageIn<MsgRspOrderExecuted>(last); !m) {
    lost += "the execution report after the input was not read";
  } else if (m->orderKey != 4217 || m->account != "ACCT1" || m->text != "!IBM/250620P95" || m->shares != 50 ||
             m->side != 'B' || m->price != 1.25 || m->market != "NSDQ" || m->contra != "GSCO" || m->legNumber != 2 ||
             m->liquidity != 'A' || m->openClose != 'O' || m->executionId != "CEX-1" ||
             (codec.details->multiLink && m->linkNumber != 31)) {
    lost += "the execution report after the input was read otherwise";
  }
  nbtest::PumpPending();
  ServiceExecutorDetails::SetLogSink(nullptr);
  return lost;
}
