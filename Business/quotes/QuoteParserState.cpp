#include "Business/quotes/QuoteParserState.h"

using nbnet::MarketCodeTable;

namespace nbquotes {

namespace {
std::atomic<bool> g_quoteDrops{false};

struct TagRow {
  const char* tag;
  uint32_t id;
};
constexpr TagRow kTags[] = {
    {"FQ", 3001}, {"FR", 3002}, {"1R", 3223}, {"1T", 3228}, {"HR", 3602}, {"HU", 3604}, {"1I", 3225},
    {"1U", 3224}, {"LU", 3328}, {"&2", 3004}, {"&G", 3301}, {"&F", 3301}, {"&P", 3301}, {"&H", 3301},
    {"&I", 3301}, {"&D", 3301}, {"&J", 3301}, {"&M", 3301}, {"MR", 3504}, {"MA", 3505}, {"MB", 3506},
    {"MC", 3507}, {"MD", 3508}, {"MY", 3502}, {"MW", 3514}, {"NA", 3015}, {"SR", 3314}, {"SS", 3316},
    {"SU", 3315}, {"MT", 3322}, {"MS", 3321}, {"MK", 3512}, {"ML", 3513}, {"OT", 3013}, {"DR", 3104},
    {"DU", 3105}, {"2R", 3233}, {"2r", 3234}, {"22", 3236}, {"23", 3237}, {"2U", 3235}, {"TR", 3243},
    {"TU", 3244}, {"&X", 3215}, {"TC", 3245}, {"TZ", 3246}, {"ER", 3213}, {"EU", 3214}, {"PH", 3302},
    {"PR", 3303}, {"&W", 3016}, {"&B", 3017}, {"&1", 3003}, {"&E", 3000}, {"TI", 3323}, {"TJ", 3324},
    {"LR", 3307}, {"PU", 3261}, {"OR", 3011}, {"OS", 3012}, {"TA", 3325}, {"TB", 3326}, {"TE", 3327},
    {"MG", 3304},
};
}  // namespace

void SetQuoteDrops(bool on) { g_quoteDrops.store(on, std::memory_order_relaxed); }
bool QuoteDropsOn() { return g_quoteDrops.load(std::memory_order_relaxed); }

QuoteParserState::QuoteParserState() {
  for (const TagRow& row : kTags) {
    tagTable.emplace(row.tag, row.id);
    fastTags_[static_cast<unsigned char>(row.tag[0]) << 8 | static_cast<unsigned char>(row.tag[1])] =
        static_cast<uint16_t>(row.id);
  }
  RestoreCodeTables();
}

MarketCodeTable QuoteParserState::BuiltInExchangeCodes() {
  return {{'A', "AMEX"}, {'B', "BOSX"}, {'C', "NATX"}, {'D', "ADFN"}, {'E', "INDP"}, {'G', "GBEX"},
          {'I', "ISEX"}, {'L', "TTRF"}, {'M', "CHEX"}, {'N', "NYSE"}, {'P', "PAFC"}, {'S', "CTSF"},
          {'T', "NSDQ"}, {'U', "OTCB"}, {'u', "PINK"}, {'W', "CBSX"}, {'X', "PHLX"}, {'Z', "BATS"}};
}

MarketCodeTable QuoteParserState::BuiltInEcnCodes() {
  return {{'A', "ARCA"}, {'B', "BATS"}, {'D', "BTRD"}, {'F', "FLOW"}, {'G', "GBEX"}, {'I', "ISLD"},
          {'O', "OPEN"}, {'T', "ATTN"}, {'U', "EDGA"}, {'X', "EDGX"}};
}

void QuoteParserState::RestoreCodeTables() {
  exchangeCodes = BuiltInExchangeCodes();
  ecnCodes = BuiltInEcnCodes();
}

void QuoteParserState::ResetCaches() {
  tradeCache.Reset();
  l2Cache.Reset();
  ecnCache.Reset();
  insideCache.Reset();
  l1Cache.Reset();
}

}  // namespace nbquotes
