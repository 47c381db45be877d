#pragma once
// The quote server codec's message side: text messages (optionally delimiter-compressed)
// and "&B" binary messages become quote messages.
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/QuoteParserState.h"
#include "net/DelimitedServiceDetails.h"
#include "net/FieldReader.h"

namespace nbquotes {

// The field reader of the quote parser: also tells how many bytes are left.
class QuoteFieldReader : public nbnet::FieldReader {
 public:
  using nbnet::FieldReader::FieldReader;
  size_t Left() const { return cursor_ < end_ ? static_cast<size_t>(end_ - cursor_) : 0; }
};

class ServiceQuoteDetails : public nbnet::DelimitedAndBinaryServiceDetails {
 public:
  static constexpr size_t kDecompressBufferSize = 0x100000;

  // host and state belong to the quote service and outlive the codec.
  ServiceQuoteDetails(nbnet::Service* service, QuoteParserHost& host, QuoteParserState& state);

  // The smallest binary message: its header and symbol.
  static constexpr size_t kBinaryHeader = 20;

  uint32_t GetBufferSize() override { return 0x1000000; }
  void OnConnected() override;
  void OnChangingServers() override;
  void OnDisconnecting() override;
  void OnClosed() override;
  int32_t GetReceiveBufferSetting() override;
  // The requests of the quote protocol; other messages with a ready text.
  bool Serialize(const nbrt::Message* message, std::string& out) override;
  // A binary message announcing less than its header cannot be framed: the link is dropped.
  Extracted ExtractMessage(const char* begin, const char* end) override;
  int32_t GetDriverKind() override { return 0; }
  char GetDelimiter() override { return '@'; }

  // One text message without its '@' (which must still follow the bytes).
  nbrt::NBPtr::buffer_ptr parseMessage(const char* data, size_t length) override;
  // One binary message, header included.
  nbrt::NBPtr::buffer_ptr parseBinaryMessage(const char* data, size_t length) override;

  // Expands a delimiter-compressed message into out (capacity cap, '@' written after the
  // text); the expanded length. Throws when the text does not fit.
  static size_t ExpandDelimiters(const char* data, size_t length, char* out, size_t cap);

  // The imbalance pairs by symbol; emptied when the connection closes.
  std::unordered_map<std::string, std::array<int32_t, 2>> imbalanceTable;
  bool nightMode = false;

 private:
  using Routine = nbrt::NBPtr::buffer_ptr (ServiceQuoteDetails::*)(nbnet::FieldReader&, const char* data, size_t length);
  nbrt::NBPtr::buffer_ptr Dispatch(uint32_t id, QuoteFieldReader& r, const char* data, size_t length);

  // Session.
  nbrt::NBPtr::buffer_ptr RejLoginNew();
  nbrt::NBPtr::buffer_ptr ParseHeartbeatRequest(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseHeartbeatReply(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseLogin(QuoteFieldReader& r, const char* data, size_t length);
  nbrt::NBPtr::buffer_ptr ParseLogoff(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseShutdown(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseError(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseDirectQuotesLost(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseBegin(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseEnd(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseMarketStatus(char letter, const char* data, size_t length);
  nbrt::NBPtr::buffer_ptr ParseCodeTable(QuoteFieldReader& r, nbnet::MarketCodeTable& table);
  // Level 1.
  nbrt::NBPtr::buffer_ptr ParseL1(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseL1Change(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseL1Update(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseL1Inside(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseLULD(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseHalted(QuoteFieldReader& r, const char* data, size_t length);
  nbrt::NBPtr::buffer_ptr ParseResumed(QuoteFieldReader& r, const char* data, size_t length);
  // Books.
  nbrt::NBPtr::buffer_ptr ParseL2(QuoteFieldReader& r, bool refresh);
  nbrt::NBPtr::buffer_ptr ParseL2Grouped(QuoteFieldReader& r, bool refresh);
  nbrt::NBPtr::buffer_ptr ParseL2Update(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseECN(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseECNUpdate(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParsePosMan(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseECNList(QuoteFieldReader& r);
  // Trades and charts.
  nbrt::NBPtr::buffer_ptr ParseTrade(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseTradeUpdate(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseTradeCorrection(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseTradeClosing(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseChartSnapshot(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseChartUpdate(QuoteFieldReader& r);
  // Index, imbalance, indication, lists, options, greeks.
  nbrt::NBPtr::buffer_ptr ParseIndex(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseIndexUpdate(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseImbalance(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseIndication(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseSymbolList(QuoteFieldReader& r, bool refresh);
  nbrt::NBPtr::buffer_ptr ParseSymbolListUpdate(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseOptionChain(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseOptionChainChange(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseOptionInfo(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseOptionL1Static(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseOptionL1Update(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseOptionTradeStatic(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseOptionTradeUpdate(QuoteFieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseGreeks(QuoteFieldReader& r, uint32_t id);

  // Binary forms.
  nbrt::NBPtr::buffer_ptr BinaryTradeUpdate(const char* data, size_t length);
  nbrt::NBPtr::buffer_ptr BinaryL1Update(const char* data, size_t length);
  nbrt::NBPtr::buffer_ptr BinaryL2Update(const char* data, size_t length);
  nbrt::NBPtr::buffer_ptr BinaryECNUpdate(const char* data, size_t length);
  nbrt::NBPtr::buffer_ptr BinaryECN(const char* data, size_t length);

  bool DropEcnUpdate(int32_t level, int32_t size, double price) const;
  int32_t ReceiveMs();
  int64_t ExchangeDayStart(int64_t dayNumber);

  QuoteParserHost& host_;
  QuoteParserState& state_;
  std::unique_ptr<char[]> decompressBuffer_;
  std::string groupScratch_;
};

}  // namespace nbquotes
