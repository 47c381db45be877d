#include "commands/LegacyCommands.h"

#include <array>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <set>
#include <vector>

#include "commands/CommandAggregate.h"
#include "commands/CommandCancel.h"
#include "commands/CommandCustom.h"
#include "commands/CommandECN.h"
#include "commands/CommandEOI.h"
#include "commands/CommandMisc.h"
#include "commands/CommandTier.h"
#include "commands/CommandWMessage.h"
#include "config/QVConfig.h"
#include "config/QVConfigCommandSettings.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "runtime/TimeInForce.h"

using nbconfig::CommandSize;
using nbconfig::ConfigValueDouble;
using nbconfig::QVConfig;
using nbconfig::QVConfigCommandSettings;
using nbconfig::QVConfigMMBoxes;
using nbconfig::QVConfigSettings;
using nbconfig::Value;
using nbconfig::ValueAtomic;

using nbrt::kTifDay;
using nbrt::kTifSettingDay;

namespace nbcommands {

namespace legacycmd {
namespace {

// An inclusive run of numbers; a single number is {n, n}.
struct Span {
  uint32_t lo, hi;
};

bool In(uint32_t id, std::initializer_list<Span> spans) {
  for (const Span& s : spans)
    if (id >= s.lo && id <= s.hi) return true;
  return false;
}

QVConfigCommandSettings* CommandSettingsOf(QVConfig* config) { return config ? config->CommandSettings() : nullptr; }

// Sets a registered parameter of the command by its key.
template <class T>
void SetParameter(Command& command, const char* key, T value) {
  if (auto* v = dynamic_cast<ValueAtomic<T>*>(command.Parameter(key))) v->Set(std::move(value), true);
}

// Links a parameter to a setting: the run takes the setting's value at that moment.
template <class T>
void Link(Command& command, const char* key, const ValueAtomic<T>* setting) {
  if (setting) command.SetStoredParameter(key, setting);
}

// Window messages.

std::shared_ptr<Command> WindowMessage(const std::string& name, uint32_t id, uint32_t layer) {
  bool repeatable = false;
  if (In(id, {{30000, 30000}, {30020, 30021}, {30250, 30250}, {30367, 30368}, {30421, 30422}, {30428, 30429},
              {30449, 30450}, {30563, 30563}, {31681, 31682}})) {
    repeatable = true;
  } else if (In(id, {{30249, 30249}, {30278, 30278}, {30341, 30342}, {30425, 30426}, {30638, 30639}})) {
    // The list-stepping keys of map 1 reach the grid windows' listener.
    repeatable = true;
    if (layer == 1) layer = 9;
  }
  auto command = MakeCommand<CommandWMessage>();
  command->Set(id, layer, repeatable);
  command->SetName(name);
  return command;
}

// Function commands: flip one switch of the configuration the run is handed.

std::shared_ptr<Command> Toggle(uint32_t id) {
  std::function<void(CommandEnvironment&)> flip;
  if (id == 30008) {
    flip = [](CommandEnvironment& env) {
      QVConfig* config = env.GetConfig();
      if (QVConfigMMBoxes* boxes = config ? config->MMBoxes() : nullptr)
        boxes->MMB_ShowPrints.Set(!boxes->MMB_ShowPrints.value, true);
    };
  } else {
    flip = [](CommandEnvironment& env) {
      if (QVConfig* config = env.GetConfig())
        config->Rights().UserRighstTetris.Set(!config->Rights().UserRighstTetris.value, true);
    };
  }
  return MakeCommand<CommandMisc>(std::string_view{}, std::move(flip));
}

// Tier commands.

struct TierRun {
  uint32_t first;
  int32_t mode;
  std::vector<int32_t> amounts;  // one per number from first
};

const std::vector<TierRun>& TierRuns() {
  static const std::vector<TierRun> runs = {
      {30569, 1, {-1, -10, -100, -1000, -5, -50, -500, 1, 10, 100, 1000, 5, 50, 500}},
      // The Decrement keys lower the size (their increment twins are 30339 and 30340).
      {30187, 1, {-100, -1000}},
      {30339, 1, {100, 1000}},
      {31651, 1, {5000, 10000, -5000, -10000}},
      {30583, 0, {1, 10, 100, 1000, 5, 50, 500}},
      {31566, 0, {200, 300, 400, 600, 700, 800, 900, 2000, 3000, 4000, 5000}},
      {31630, 0, {6000, 7000, 8000, 9000, 10000}},
      {31641, 0, {-1}},  // the position's size
      {31642, 0, {15000, 20000, 25000}},
      {31649, 0, {50000, 100000}},
  };
  return runs;
}

std::shared_ptr<Command> Tier(const std::string& name, uint32_t id) {
  for (const TierRun& run : TierRuns())
    if (id >= run.first && id < run.first + run.amounts.size())
      return MakeCommand<CommandTier>(name, run.mode, run.amounts[id - run.first]);
  return nullptr;
}

// 31401 to 31414 (quote windows) and 31501 to 31514 (order entry): a use switch and an amount
// of the configuration root, picked by the last two digits, under the mode switch.
std::shared_ptr<Command> TierSetting(QVConfig* config, const std::string& name, uint32_t id) {
  if (!config) return MakeCommand<CommandTier>(name, nullptr, nullptr, nullptr);
  QVConfigSettings& s = config->Settings();
  const std::array<std::pair<const ValueAtomic<bool>*, const Value*>, 14> pairs = {{
      {&s.TS_Use0, static_cast<const ValueAtomic<int32_t>*>(&s.TS_0)},
      {&s.TS_Use1, static_cast<const ValueAtomic<int32_t>*>(&s.TS_1)},
      {&s.TS_Use2, static_cast<const ValueAtomic<int32_t>*>(&s.TS_2)},
      {&s.TS_Use3, static_cast<const ValueAtomic<int32_t>*>(&s.TS_3)},
      {&s.TS_Use4, static_cast<const ValueAtomic<int32_t>*>(&s.TS_4)},
      {&s.TS_Use5, static_cast<const ValueAtomic<int32_t>*>(&s.TS_5)},
      {&s.TS_Use6, static_cast<const ValueAtomic<int32_t>*>(&s.TS_6)},
      {&s.TS_Use7, static_cast<const ValueAtomic<int32_t>*>(&s.TS_7)},
      {&s.TS_Use8, static_cast<const ValueAtomic<int32_t>*>(&s.TS_8)},
      {&s.TS_Use9, static_cast<const ValueAtomic<int32_t>*>(&s.TS_9)},
      {&s.TS_UseDivide, static_cast<const ValueAtomic<int32_t>*>(&s.TS_DIVIDE)},
      {&s.TS_UseMultiply, static_cast<const ValueAtomic<int32_t>*>(&s.TS_MULTIPLY)},
      {&s.TS_UseSubtract, static_cast<const ValueAtomic<int32_t>*>(&s.TS_SUBTRACT)},
      {&s.TS_UseAdd, static_cast<const ValueAtomic<int32_t>*>(&s.TS_ADD)},
  }};
  const auto& [use, amount] = pairs[id % 100 - 1];
  const ValueAtomic<bool>* mode = id < 31500 ? &s.TS_QuoteNumberSetTierSize : &s.TS_OentryNumberSetTierSize;
  return MakeCommand<CommandTier>(name, use, mode, amount);
}

// Cancel commands.

struct CancelRow {
  uint32_t id;
  int32_t mode;
  std::vector<std::pair<int32_t, const char*>> filters;
  int32_t action;
};

const std::vector<CancelRow>& CancelRows() {
  static const std::vector<CancelRow> rows = {
      {30155, 0, {{5, ""}}, 0},
      {30156, 1, {{5, ""}}, 0},
      {30157, 0, {{6, ""}}, 0},
      {30158, 0, {}, 0},
      {30159, 1, {}, 0},
      {30160, 1, {{6, ""}}, 0},
      {30161, 6, {}, 0},
      {30252, 6, {}, 0},
      {30171, 0, {{1, ""}}, 0},
      {30172, 0, {{1, ""}, {2, ""}}, 0},
      {30173, 1, {{1, ""}, {2, ""}}, 0},
      {30174, 1, {{1, ""}}, 0},
      {30175, 0, {{1, ""}, {3, ""}}, 0},
      {30176, 1, {{1, ""}, {3, ""}}, 0},
      {30177, 0, {}, 1},
      {30178, 1, {}, 1},
      {30179, 0, {{0, "NSDQ"}}, 0},
      {30180, 0, {{0, "NSDQ"}, {2, ""}}, 0},
      {30181, 0, {{0, "NSDQ"}, {3, ""}}, 0},
      {30182, 0, {}, 2},
      {30183, 1, {}, 2},
      {30184, 0, {{0, "SOES"}}, 0},
      {30185, 0, {{0, "SOES"}, {2, ""}}, 0},
      {30186, 0, {{0, "SOES"}, {3, ""}}, 0},
      {30652, 0, {{2, ""}}, 0},
      {30653, 0, {{3, ""}}, 0},
      {30654, 1, {{2, ""}}, 0},
      {30655, 1, {{3, ""}}, 0},
      {30679, 1, {{2, ""}}, 3},
      {30680, 1, {{3, ""}}, 4},
      {30688, 4, {}, 0},
      {30689, 5, {}, 0},
      {30690, 0, {{4, ""}}, 0},
      {30691, 2, {}, 0},
      {30692, 2, {{2, ""}}, 0},
      {30693, 2, {{3, ""}}, 0},
      {31528, 0, {{7, ""}}, 0},
      {31529, 0, {{8, ""}}, 0},
      {31530, 0, {{9, ""}}, 0},
      {31531, 0, {{10, ""}}, 0},
      {31532, 0, {{11, ""}}, 0},
      {31694, 0, {{12, ""}}, 0},
  };
  return rows;
}

std::shared_ptr<Command> Cancel(const std::string& name, uint32_t id) {
  for (const CancelRow& row : CancelRows()) {
    if (row.id != id) continue;
    auto command = MakeCommand<CommandCancel>(name, 6);
    command->SetMode(row.mode);
    for (const auto& [code, argument] : row.filters) command->AddFilter(code, argument);
    command->SetAction(row.action);
    return command;
  }
  return nullptr;
}

// Custom commands.

constexpr int32_t kTifUnchanged = 0x7FFFFFFF;
constexpr const char* kRouteUnchanged = nullptr;

std::shared_ptr<CommandCustom> Custom(const std::string& name, int32_t priceBase, const char* route, int32_t tif) {
  auto command = MakeCommand<CommandCustom>(name);
  command->SetPriceBase(priceBase);
  if (route) command->SetPrimaryAndRoute(false, route);
  if (tif != kTifUnchanged) command->SetTimeInForce(tif);
  return command;
}

void BothSizes(CommandTrading& command, const CommandSize& size) {
  command.SetOpeningSize(size);
  command.SetClosingSize(size);
}

CommandSize Through(QVConfigCommandSettings* cs, bool secondSetting) {
  CommandSize size(3, 1.0);
  size.sideProvider = ThroughSize(cs, secondSetting);
  return size;
}

void LinkShave(QVConfigCommandSettings* cs, CommandTradingSimple& command,
               const ConfigValueDouble QVConfigCommandSettings::*setting) {
  if (cs) command.linkedShaves.insert(&(cs->*setting));
}

std::shared_ptr<Command> CustomRow(QVConfigCommandSettings* cs, const std::string& name, uint32_t id) {
  using CS = QVConfigCommandSettings;
  std::shared_ptr<CommandCustom> c;
  if (In(id, {{30144, 30146}, {30303, 30303}, {30312, 30312}, {30464, 30466}})) {
    c = Custom(name, 3, "NSDQ", -1);
  } else if (In(id, {{30147, 30147}, {30467, 30467}})) {
    c = Custom(name, 8, "NSDQ", -1);
    c->SetVisibility('N');
  } else if (In(id, {{30148, 30148}, {30468, 30468}, {30509, 30509}, {30522, 30522}})) {
    c = Custom(name, 3, "", -1);
  } else if (In(id, {{30508, 30508}, {30521, 30521}})) {
    c = Custom(name, 3, "", -1);
    BothSizes(*c, CommandSize(1, 2.0));
  } else if (In(id, {{30510, 30510}, {30523, 30523}})) {
    c = Custom(name, 3, "", -1);
    BothSizes(*c, CommandSize(1, 0.5));
  } else if (In(id, {{30149, 30149}, {30469, 30469}, {30528, 30528}, {30530, 30532}, {30556, 30559}})) {
    c = Custom(name, 17, "SOES", -1);
  } else if (In(id, {{30525, 30527}, {30533, 30535}, {30553, 30555}, {30560, 30562}})) {
    c = Custom(name, 17, "SOES", -1);
    LinkShave(cs, *c, &CS::SoesThrough);
  } else if (In(id, {{30536, 30536}, {30538, 30546}})) {
    c = Custom(name, 18, "SOES", -1);
  } else if (In(id, {{30547, 30552}})) {
    c = Custom("Stop", 18, "ARCA", kTifSettingDay);
  } else if (In(id, {{30259, 30261}, {30268, 30270}})) {
    c = Custom(name, 18, "GBEX", -1);
  } else if (In(id, {{31537, 31542}})) {
    c = Custom(name, 18, "ARCA", kTifDay);
  } else if (In(id, {{31560, 31565}})) {
    c = Custom(name, 18, "NBPT", kTifDay);
  } else if (In(id, {{31695, 31700}})) {
    c = Custom(name, 18, "NBPD", kTifDay);
  } else if (In(id, {{31701, 31706}})) {
    c = Custom(name, 18, "NBPF", kTifDay);
  } else if (In(id, {{30304, 30304}, {30306, 30307}, {30333, 30333}, {30335, 30336}})) {
    c = Custom(name, 12, "NSDQ", 0);
    LinkShave(cs, *c, &CS::Through_Isld_Adj);
  } else if (In(id, {{30305, 30305}, {30334, 30334}})) {
    c = Custom(name, 12, "NSDQ", 0);
  } else if (In(id, {{30308, 30308}, {30337, 30337}})) {
    c = Custom(name, 8, "NSDQ", 0);
    BothSizes(*c, Through(cs, false));
    LinkShave(cs, *c, &CS::Through_Isld_Adj);
  } else if (In(id, {{30309, 30309}, {30338, 30338}})) {
    c = Custom(name, 8, "NSDQ", 0);
    BothSizes(*c, Through(cs, true));
    LinkShave(cs, *c, &CS::Through_Isld_Adj2);
  } else if (In(id, {{30310, 30311}})) {
    c = Custom(name, 8, "NSDQ", -1);
    LinkShave(cs, *c, &CS::Through_Isld_AdjHidden);
  } else if (In(id, {{30190, 30192}, {30199, 30201}})) {
    c = Custom(name, 8, kRouteUnchanged, 0);
    SetScrollingBookHooks(*c);
    SetParameter(*c, "SCROLLECNS", true);
  } else if (In(id, {{30504, 30506}, {30511, 30513}})) {
    c = Custom(name, 8, kRouteUnchanged, 0);
    SetScrollingBookHooks(*c);
  } else if (In(id, {{30202, 30207}})) {
    c = Custom(name, 8, kRouteUnchanged, kTifUnchanged);
    SetPopupBookHooks(*c, "No ECNs Present.");
    SetParameter(*c, "SCROLLECNS", true);
  } else if (In(id, {{30514, 30519}})) {
    c = Custom(name, 8, kRouteUnchanged, kTifUnchanged);
    SetPopupBookHooks(*c, "No MMs Present.");
  }
  return c;
}

// EOI commands.

std::shared_ptr<Command> Eoi(QVConfigCommandSettings* cs, const std::string& name, uint32_t id) {
  const bool first = In(id, {{30208, 30211}, {30213, 30213}, {30215, 30215}, {30217, 30220}, {30222, 30222},
                             {30224, 30224}});
  const bool second = In(id, {{30212, 30212}, {30214, 30214}, {30216, 30216}, {30221, 30221}, {30223, 30223},
                              {30225, 30225}});
  const bool isldThrough = In(id, {{30313, 30315}, {30318, 30320}, {30325, 30327}, {30330, 30332}});
  const bool isld = In(id, {{30316, 30317}, {30328, 30329}});
  const bool isldMarket = In(id, {{30321, 30324}});
  if (!first && !second && !isldThrough && !isld && !isldMarket) return nullptr;

  auto c = MakeCommand<CommandEOI>(name);
  if (!isldThrough) SetParameter(*c, "THROUGH", 0.0);
  c->SetPriceBase(8);
  if (first || second || isldThrough) {
    const bool two = second;
    Link<double>(*c, "THROUGH", cs ? (two ? &cs->SoesEcnThrough2 : &cs->SoesEcnThrough) : nullptr);
    c->SetSoesSecondary(true);
    c->SetSecondaryPriceBase(8);
    Link<double>(*c, "THROUGH2", cs ? (two ? &cs->SoesThrough2 : &cs->SoesThrough) : nullptr);
    if (isldThrough)
      c->SetEcns({"NSDQ"});
    else
      Link<std::set<std::string>>(*c, "ECNS", cs ? (two ? &cs->SoesEcns2 : &cs->SoesEcns) : nullptr);
  } else {
    c->SetSecondaryPriceBase(isldMarket ? 18 : 8);
    c->SetEcns({"NSDQ"});
  }
  return c;
}

// Smart aggregates: one member, the smart or super smart order of the number's column.

std::shared_ptr<Command> SmartAggregate(const std::string& name, uint32_t id) {
  const char* member = nullptr;
  if (In(id, {{30483, 30483}, {30487, 30487}, {30490, 30490}, {30494, 30494}, {30498, 30498}, {30501, 30501}}))
    member = "Smart1";
  else if (In(id, {{30484, 30484}, {30488, 30488}, {30491, 30491}, {30495, 30495}, {30499, 30499}, {30502, 30502}}))
    member = "Smart2";
  else if (In(id, {{30485, 30485}, {30489, 30489}, {30492, 30492}, {30496, 30496}, {30500, 30500}, {30503, 30503}}))
    member = "Smart3";
  else if (In(id, {{31544, 31544}, {31547, 31547}, {31549, 31549}, {31552, 31552}, {31555, 31555}, {31557, 31557}}))
    member = "SuperSmart1";
  else if (In(id, {{31545, 31545}, {31548, 31548}, {31550, 31550}, {31553, 31553}, {31556, 31556}, {31558, 31558}}))
    member = "SuperSmart2";
  if (!member) return nullptr;
  auto c = MakeCommand<CommandAggregate>(name);
  SetParameter(*c, "OB", true);
  SetParameter(*c, "OS", true);
  SetParameter(*c, "OC", false);
  SetParameter(*c, "COMMS", std::vector<std::string>{member});
  return c;
}

// The trading finishing steps: side, sizes, confirmation.

void FinishTrading(QVConfigCommandSettings* cs, CommandTrading& c, uint32_t id) {
  if (In(id, {{30144, 30149}, {30189, 30194}, {30197, 30197}, {30202, 30204}, {30208, 30216}, {30259, 30261},
              {30303, 30310}, {30313, 30322}, {30483, 30485}, {30487, 30492}, {30504, 30506}, {30508, 30510},
              {30514, 30516}, {30525, 30528}, {30530, 30536}, {30538, 30541}, {30547, 30549}, {31537, 31539},
              {31544, 31545}, {31547, 31550}, {31560, 31562}, {31695, 31697}, {31701, 31703}}))
    c.SetBid(true);
  else if (In(id, {{30198, 30201}, {30205, 30207}, {30217, 30228}, {30268, 30270}, {30311, 30312}, {30323, 30338},
                   {30464, 30469}, {30494, 30496}, {30498, 30503}, {30511, 30513}, {30517, 30519}, {30521, 30523},
                   {30542, 30546}, {30550, 30562}, {31540, 31542}, {31552, 31553}, {31555, 31558}, {31563, 31565},
                   {31698, 31700}, {31704, 31706}}))
    c.SetBid(false);

  if (In(id, {{30144, 30144}, {30148, 30148}, {30189, 30189}, {30191, 30191}, {30194, 30194}, {30198, 30198},
              {30200, 30200}, {30203, 30203}, {30206, 30206}, {30209, 30209}, {30213, 30214}, {30218, 30218},
              {30222, 30223}, {30227, 30227}, {30260, 30260}, {30269, 30269}, {30314, 30314}, {30319, 30319},
              {30326, 30326}, {30331, 30331}, {30464, 30464}, {30468, 30468}, {30487, 30489}, {30498, 30500},
              {30505, 30505}, {30512, 30512}, {30515, 30515}, {30518, 30518}, {30526, 30526}, {30531, 30531},
              {30534, 30534}, {30539, 30539}, {30544, 30544}, {30548, 30548}, {30551, 30551}, {30554, 30554},
              {30558, 30558}, {30561, 30561}, {31538, 31538}, {31541, 31541}, {31547, 31548}, {31555, 31556},
              {31561, 31561}, {31564, 31564}, {31696, 31696}, {31699, 31699}, {31702, 31702}, {31705, 31705}})) {
    c.SetOpeningSize(CommandSize(1, 1.0));
    c.SetClosingSize(CommandSize(0, 1.0));
  } else if (In(id, {{30190, 30190}, {30193, 30193}, {30199, 30199}, {30202, 30202}, {30205, 30205},
                     {30208, 30208}, {30211, 30212}, {30217, 30217}, {30220, 30221}, {30226, 30226},
                     {30259, 30259}, {30268, 30268}, {30303, 30303}, {30312, 30313}, {30317, 30318},
                     {30322, 30322}, {30324, 30325}, {30329, 30330}, {30483, 30485}, {30494, 30496},
                     {30504, 30504}, {30511, 30511}, {30514, 30514}, {30517, 30517}, {30525, 30525},
                     {30530, 30530}, {30533, 30533}, {30538, 30538}, {30543, 30543}, {30547, 30547},
                     {30550, 30550}, {30553, 30553}, {30557, 30557}, {30560, 30560}, {31537, 31537},
                     {31540, 31540}, {31544, 31545}, {31552, 31553}, {31560, 31560}, {31563, 31563},
                     {31695, 31695}, {31698, 31698}, {31701, 31701}, {31704, 31704}})) {
    c.SetOpeningSize(CommandSize(1, 1.0));
    c.SetClosingSize(CommandSize(0, 0.0));
  } else if (In(id, {{30145, 30145}, {30149, 30149}, {30192, 30192}, {30197, 30197}, {30201, 30201},
                     {30204, 30204}, {30207, 30207}, {30210, 30210}, {30215, 30216}, {30219, 30219},
                     {30224, 30225}, {30228, 30228}, {30261, 30261}, {30270, 30270}, {30305, 30306},
                     {30315, 30316}, {30320, 30321}, {30323, 30323}, {30327, 30328}, {30332, 30332},
                     {30334, 30335}, {30465, 30465}, {30469, 30469}, {30490, 30492}, {30501, 30503},
                     {30506, 30506}, {30509, 30509}, {30513, 30513}, {30516, 30516}, {30519, 30519},
                     {30522, 30522}, {30527, 30527}, {30535, 30535}, {30540, 30540}, {30545, 30545},
                     {30549, 30549}, {30552, 30552}, {30555, 30555}, {30562, 30562}, {31539, 31539},
                     {31542, 31542}, {31549, 31550}, {31557, 31558}})) {
    BothSizes(c, CommandSize(1, 1.0));
  } else if (In(id, {{30146, 30146}, {30307, 30307}, {30336, 30336}, {30466, 30466}, {30532, 30532},
                     {30541, 30541}, {30546, 30546}, {30559, 30559}})) {
    BothSizes(c, CommandSize(1, 0.5));
  } else if (In(id, {{30304, 30304}, {30333, 30333}, {30528, 30528}, {30536, 30536}, {30542, 30542},
                     {30556, 30556}})) {
    BothSizes(c, CommandSize(2, 100));
  } else if (In(id, {{30147, 30147}, {30310, 30311}, {30467, 30467}})) {
    c.SetOpeningSize(CommandSize(1, 1.0));
    CommandSize hidden(4, 1.0);
    hidden.ruleProvider = [cs](uint32_t, uint32_t) {
      const bool full = cs ? cs->Through_Isld_OrderSizeHidden.value : true;
      return full ? CommandSize(1, 1.0) : CommandSize(0, 1.0);
    };
    c.SetClosingSize(hidden);
  }

  if (In(id, {{30144, 30148}, {30208, 30210}, {30217, 30219}, {30303, 30303}, {30312, 30315}, {30325, 30327},
              {30464, 30468}, {30508, 30510}, {30521, 30523}, {30525, 30527}, {30547, 30555}}))
    c.SetConfirm(true);
}

}  // namespace

CommandSize::SideProvider ThroughSize(QVConfigCommandSettings* cs, bool secondSetting) {
  return [cs, secondSetting](bool buy, uint32_t tier, int32_t position, uint32_t weight) -> uint32_t {
    uint32_t tiers = 1;
    if (cs) tiers = secondSetting ? cs->Through_Isld_Adj_Tiers2.value : cs->Through_Isld_Tiers.value;
    const uint64_t wide = static_cast<uint64_t>(tier) * tiers * weight;
    const uint32_t s = wide > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(wide);
    if (position == 0) return s;
    const bool reduces = buy ? position < 0 : position > 0;
    const uint32_t held = static_cast<uint32_t>(position < 0 ? -static_cast<int64_t>(position) : position);
    return reduces && s >= held ? held : s;
  };
}

void SetScrollingBookHooks(CommandConfirmable& command) {
  auto step = [](CommandConfirmable& c, CommandEnvironment& env) { return c.StepBook(env, false); };
  command.repeatHook = step;
  command.confirmHook = step;
  command.repeatKeyHook = [](CommandConfirmable& c, CommandEnvironment& env) -> std::optional<bool> {
    return c.StepBook(env, false);
  };
  command.popupKeyHook = [](CommandConfirmable& c, CommandEnvironment& env, uint32_t key,
                            uint32_t) -> std::optional<bool> {
    if (key == 38) return c.StepBook(env, true);
    if (key == 40) return c.StepBook(env, false);
    return std::nullopt;
  };
  command.SetConfirm(true);
  command.SetRepeat(true);
}

void SetPopupBookHooks(CommandConfirmable& command, const char* noEntryText) {
  SetScrollingBookHooks(command);
  // The popup groups have no repeat of their own.
  command.repeatHook = nullptr;
  command.confirmHook = [text = std::string(noEntryText)](CommandConfirmable& c, CommandEnvironment& env) {
    if (c.StepBook(env, false)) return true;
    env.SetString("Message", text);
    return false;
  };
}

}  // namespace legacycmd

std::shared_ptr<Command> MakeLegacyCommand(QVConfig* config, const std::string& name, uint32_t id, uint32_t layer) {
  QVConfigCommandSettings* cs = legacycmd::CommandSettingsOf(config);
  std::shared_ptr<Command> command;
  if (id == 30008 || id == 30637)
    command = legacycmd::Toggle(id);
  else if ((id >= 31401 && id <= 31414) || (id >= 31501 && id <= 31514))
    command = legacycmd::TierSetting(config, name, id);
  else if (legacycmd::In(id, {{30189, 30189}, {30193, 30194}, {30197, 30198}, {30226, 30228}}))
    command = MakeCommand<CommandECN>(name);
  if (!command) command = legacycmd::Tier(name, id);
  if (!command) command = legacycmd::Cancel(name, id);
  if (!command) command = legacycmd::CustomRow(cs, name, id);
  if (!command) command = legacycmd::Eoi(cs, name, id);
  if (!command) command = legacycmd::SmartAggregate(name, id);
  if (!command) return legacycmd::WindowMessage(name, id, layer);
  if (auto* trading = dynamic_cast<CommandTrading*>(command.get())) legacycmd::FinishTrading(cs, *trading, id);
  return command;
}

}  // namespace nbcommands
