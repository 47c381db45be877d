#pragma once
// Where each field of the executor's records stands (columns counted from 0): one table per
// record kind, taken by the workstation's writer and reader and by the simulated executor.
#include <cstddef>

namespace nborders {

namespace ExecutorWire {

struct Column {
  size_t start, width;
  constexpr size_t end() const { return start + width; }
};

// The order record (both directions): the line, then blocks that each open with their letter.
namespace order {
constexpr size_t kLineWidth = 158;
constexpr size_t kKind = 0;
constexpr Column kLegNumber{1, 9};
constexpr Column kReferenceId{10, 10};
constexpr Column kAccount{20, 6};
constexpr Column kSymbol{26, 6};
constexpr Column kShares{32, 9};
constexpr size_t kSide = 41;
constexpr Column kPrice{42, 20};  // PutPrice's 9 integer columns, '.', 10 decimals
constexpr Column kMarket{62, 4};
constexpr Column kContra{66, 6};
constexpr Column kTypeLetters{72, 18};
constexpr size_t kMarketOrLimit = 90;
constexpr size_t kNo = 91;   // always 'N'
constexpr size_t kYes = 92;  // always 'Y'
constexpr Column kTimeInForce{93, 5};
constexpr size_t kBeforeDisplayFlag = 98;  // always blank
constexpr size_t kDisplayFlag = 99;
constexpr size_t kCod = 100;
constexpr Column kReserve{101, 5};
constexpr size_t kRouteFlag = 106;
constexpr Column kBid{107, 9};  // PutShortPrice's 4 columns, '.', 4 decimals
constexpr Column kAsk{116, 9};
constexpr Column kMarginGroup{125, 4};
constexpr Column kTypeNumber{129, 10};
constexpr Column kTypePrice{139, 9};
constexpr size_t kTypeCode = 148;
constexpr Column kTypePrice2{149, 9};
// Each block opens with its letter.
constexpr size_t kLetter = 0;
}  // namespace order
namespace discretion {  // 'D'
constexpr size_t kWidth = 19;
constexpr Column kAmount{1, 7};  // the integer part, '.', the decimals
constexpr Column kAmountInteger{1, 4};
constexpr size_t kAmountPoint = 5;
constexpr Column kAmountDecimals{6, 2};
constexpr size_t kFlag = 8;
constexpr Column kZero{9, 10};
}  // namespace discretion
namespace option {  // 'O'
constexpr size_t kWidth = 61;
constexpr Column kRoot{1, 8};
constexpr size_t kPutCall = 9;
constexpr size_t kOpenClose = 10;
constexpr Column kStrike{11, 12};  // the integer part, '.', the decimals
constexpr Column kStrikeInteger{11, 8};
constexpr size_t kStrikePoint = 19;
constexpr Column kStrikeDecimals{20, 3};
constexpr Column kYear{23, 2};
constexpr Column kMonth{25, 2};
constexpr Column kDay{27, 2};
constexpr Column kSymbol{29, 32};
}  // namespace option
namespace routeflags {  // 'R'
constexpr size_t kWidth = 5;
constexpr Column kFlags{1, 4};
}  // namespace routeflags
namespace longsymbol {  // 'S'
constexpr size_t kWidth = 13;
constexpr Column kSymbol{1, 12};
}  // namespace longsymbol
namespace linkblock {  // 'U'
constexpr size_t kWidth = 49;
constexpr Column kId{1, 10};
constexpr Column kAccount{11, 6};
}  // namespace linkblock
namespace shortcomment {  // the affirmation letter ('Y' when read back)
constexpr size_t kWidth = 76;
constexpr Column kComment{1, 75};
}  // namespace shortcomment

// What every other record has: the account and the record's word.
namespace record {
constexpr size_t kLeast = 82;  // a shorter line is no record
constexpr Column kAccount{20, 6};
constexpr Column kWord{72, 10};
}  // namespace record

// Cancel ("CANCEL", also as another device's echo).
namespace cancel {
constexpr size_t kLineWidth = 82;
constexpr Column kOrderKey{0, 10};
constexpr Column kOrderKeyAgain{10, 10};
constexpr Column kAccount = record::kAccount;
constexpr size_t kMark = 41;  // 'X'
constexpr Column kLinkId{42, 10};
constexpr Column kLinkAccount{52, 6};
constexpr Column kAuxNumber{58, 10};
constexpr Column kWord = record::kWord;
}  // namespace cancel

// Write access ("OTQ" asks; "OTG" gives, "OTJ" refuses).
namespace writerequest {
constexpr size_t kLineWidth = 82;
constexpr Column kAccount{10, 6};
constexpr Column kPrimaryAccount{20, 6};
constexpr Column kLinkId{30, 10};
constexpr Column kNumber2{40, 10};  // "OTG"
constexpr Column kWord = record::kWord;
constexpr Column kReason{82, 32};  // "OTJ"
constexpr size_t kRefusedWidth = kReason.end();
}  // namespace writerequest

// Logoff ("LOGOUT" from the workstation; the executor's own "LOGOUT" is the bare word).
namespace logoff {
constexpr size_t kLineWidth = 122;
constexpr Column kPrimaryAccount{20, 6};
constexpr Column kDeviceId{30, 10};
constexpr size_t kServerFlag = 41;
constexpr Column kAccount{50, 10};
constexpr Column kLinkId{60, 10};
constexpr Column kWord = record::kWord;
constexpr Column kReason{90, 32};
}  // namespace logoff

// Ping ("PING"): a question ('Q' in [41]) is answered with 'R' and the same stamp and sequence.
namespace ping {
constexpr size_t kLineWidth = 105;
constexpr size_t kAnswerWidth = 82;  // also the executor's own questions
constexpr Column kStamp{0, 10};
constexpr Column kSequence{10, 10};
constexpr Column kStampAndSequence{0, 20};
constexpr Column kPrimaryAccount{20, 6};
constexpr size_t kKind = 41;
constexpr Column kWord = record::kWord;
constexpr Column kTimeInForce{93, 5};
constexpr size_t kCancelAtLogoff = 99;
}  // namespace ping

// Logon ("LOGON"), and its answers "LOGON+" and "LOGON-".
namespace logon {
constexpr size_t kLineWidth = 149;  // 144 columns, then 5 blanks
constexpr Column kZero{0, 10};
constexpr Column kLogonNumber{10, 10};
constexpr Column kPrimaryAccount{20, 6};
constexpr Column kDeviceId{26, 10};
constexpr size_t kServerFlag = 41;
constexpr Column kPassword{50, 16};
constexpr Column kWord = record::kWord;
constexpr Column kTimeInForce{93, 5};
constexpr size_t kCancelAtLogoff = 99;
constexpr Column kProgram{100, 16};
constexpr Column kVersion{116, 8};
constexpr Column kAccount{124, 10};
constexpr Column kLinkId{134, 10};
}  // namespace logon
namespace logonanswer {
constexpr Column kAccount{20, 6};
constexpr Column kDeviceId{30, 10};
constexpr Column kLinkAccount{40, 10};
constexpr Column kLinkId{50, 10};
constexpr Column kWord = record::kWord;
// "LOGON+"
constexpr Column kLinkValue{60, 10};
constexpr Column kWriteLinkId{90, 10};
constexpr Column kLogonValue{100, 12};
constexpr size_t kAcceptedWidth = 113;  // the logon value is read from a line this long
// "LOGON-": the reason is read from [80..111], whose first two columns end the reply word; the
// simulator leaves them blank.
constexpr Column kReason{80, 32};
constexpr Column kReasonAfterWord{82, 30};
constexpr size_t kDeniedWidth = kReason.end();
}  // namespace logonanswer

// Replies about orders: an 82-column skeleton, then the columns of each reply word.
namespace reply {
constexpr size_t kLineWidth = record::kLeast;
constexpr Column kOrderKey{0, 10};
constexpr Column kReferenceId{10, 10};
constexpr Column kAccount = record::kAccount;
constexpr Column kSymbol{26, 6};  // a longer symbol's first six characters
constexpr Column kShares{32, 9};
constexpr size_t kSide = 41;
constexpr Column kPrice{42, 20};
constexpr Column kMarket{62, 4};
constexpr Column kContra{66, 6};
constexpr Column kWord = record::kWord;
// The account's reply sequence of "CANCELED", "PARTIALCXL", "KILLED" and "REJECTED".
constexpr Column kSequence{51, 10};
}  // namespace reply
namespace sent {
constexpr size_t kLineWidth = 112;  // shares, side and price are read only from a line this long
constexpr Column kLinkId{34, 10};
constexpr Column kSequence{44, 10};
constexpr Column kShares{82, 9};
constexpr size_t kSide = 91;
constexpr Column kPrice{92, 20};
}  // namespace sent
namespace pending {
constexpr Column kSequence{44, 10};
}  // namespace pending
namespace executed {
constexpr size_t kLeast = 100;
constexpr Column kSequence{10, 10};
constexpr Column kLegNumber{82, 5};
constexpr Column kLiquidity{90, 3};  // its first letter that is not blank
constexpr size_t kOpenClose = 100;
constexpr Column kExecutionId{101, 12};
constexpr Column kLongSymbol{113, 35};
constexpr size_t kLineWidth = kLongSymbol.end();
}  // namespace executed
namespace rejected {
constexpr Column kLinkId{41, 10};
constexpr Column kReason{100, 32};
constexpr Column kReasonSource{132, 32};
constexpr size_t kLineWidth = kReasonSource.end();
}  // namespace rejected
namespace cancelrejected {  // "CXLREJECT"
constexpr Column kReason{100, 32};
constexpr size_t kLineWidth = kReason.end();
}  // namespace cancelrejected

// Account and start-of-day reports: the reply skeleton (account, symbol, shares, price), then
// their own columns.
namespace position {  // "POSITION"
constexpr Column kTime{82, 20};  // 100-ns ticks, UTC
constexpr Column kLongSymbol{102, 32};
}  // namespace position
namespace buyingpower {  // "BPOWER"
constexpr Column kAmount1{82, 20};
constexpr Column kAmount2{102, 20};
constexpr Column kAmount3{122, 20};
constexpr size_t kFlag = 142;
constexpr Column kValue{143, 20};
constexpr size_t kLineWidth = kValue.end();
}  // namespace buyingpower
namespace maxshares {  // "MAXSHARES"
constexpr Column kMaxShares = reply::kShares;
constexpr Column kMaxShares2{82, 10};
constexpr Column kMarginGroup{92, 4};
constexpr size_t kRouteFlag = 96;
}  // namespace maxshares
namespace overnight {  // "OVNPOS", "OVNEST"
constexpr Column kCostPrice{82, 20};
constexpr Column kPrice2{102, 20};
constexpr Column kMarginLong{122, 9};
constexpr Column kMarginShort{131, 9};
constexpr Column kLongSymbol{140, 32};
constexpr Column kUnderlier{172, 32};
}  // namespace overnight
namespace overnightpl {  // "OVNPL"
constexpr Column kAmount = reply::kPrice;
constexpr Column kLongSymbol{82, 32};
constexpr Column kReportText{114, 32};
}  // namespace overnightpl

}  // namespace ExecutorWire

}  // namespace nborders
