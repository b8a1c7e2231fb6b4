// The range table of values from outside: every row names a real value whose default lies inside it, and
// each value is taken at its edges and refused just past them, from the service, from the cache file and
// from the saved record (remote values keep the value in use, record fields are clamped).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "platform/services/remote_config_service.h"
#include "platform/storage/files.h"
#include "record_files_test_util.h"
#include "state/config/remote_config_data.h"
#include "state/config/remote_config_update.h"
#include "state/config/value_ranges.h"
#include "state/profile/data_encryptor.h"
#include "state/profile/user_profile_data.h"
#include "state/profile/xml_to_class.h"

namespace pel {
namespace {

// The number a field holds (the first element of a list), whatever its kind.
std::optional<double> NumberOf(const RemoteConfigData& d, std::string_view name) {
  const auto* f = RemoteConfigData::FindField(name);
  if (!f) return std::nullopt;
  std::optional<double> out;
  std::visit(
      [&](auto member) {
        // The argument is a pointer to a field of RemoteConfigData, and visit calls this with the
        // pointer type held for that name. decltype(v) is a const reference, so it is decayed
        // before it can equal a plain field type.
        const auto& v = d.*member;
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::int32_t> || std::is_same_v<V, float>) {
          out = static_cast<double>(v);
        } else if constexpr (std::is_same_v<V, std::vector<std::int32_t>> || std::is_same_v<V, std::vector<float>>) {
          // An empty list gives no number, as do the kinds with no branch here. Callers that
          // dereference the result rely on a numeric field or a list that isn't empty.
          if (!v.empty()) out = static_cast<double>(v.front());
        }
      },
      f->member);
  return out;
}

// The list field that goes with a list text key.
const RemoteConfigData::Field* ListOf(std::string_view key) {
  // List fields don't share one ending, so three spellings are tried in turn and the first that
  // exists is taken.
  for (std::string_view end : {"List", "_List", "_list"})
    if (const auto* f = RemoteConfigData::FindField(std::string(key) + std::string(end))) return f;
  return nullptr;
}

bool IsFloat(std::string_view key) {
  const auto* f = RemoteConfigData::FindField(key);
  if (f) return f->kind == RemoteConfigData::Kind::Float;
  const auto* l = ListOf(key);
  return l && l->kind == RemoteConfigData::Kind::FloatList;
}

TEST(ValueRanges, EveryRowNamesAValueWhoseDefaultIsInside) {
  const RemoteConfigData defaults;
  for (const ValueRange& r : RemoteValueRanges()) {
    SCOPED_TRACE(std::string(r.name));
    EXPECT_LE(r.min, r.max);
    const auto* field = RemoteConfigData::FindField(r.name);
    const auto* list = ListOf(r.name);
    ASSERT_TRUE(field != nullptr || list != nullptr) << "no such remote value";
    // A text row limits the numbers inside the text. The parsed numbers sit in the list field, so
    // the defaults are checked there.
    if (field && field->kind == RemoteConfigData::Kind::Text) {
      ASSERT_NE(list, nullptr) << "a text row must be a number list's text";
      std::visit(
          [&](auto member) {
            const auto& v = defaults.*member;
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::vector<std::int32_t>> || std::is_same_v<V, std::vector<float>>)
              EXPECT_TRUE(ListInRange(r, v));
          },
          list->member);
    } else {
      ASSERT_TRUE(field);
      EXPECT_TRUE(r.contains(*NumberOf(defaults, r.name)));
    }
  }
  // Every int or float remote value has a row.
  for (const auto& f : RemoteConfigData::Fields()) {
    if (f.kind == RemoteConfigData::Kind::Int || f.kind == RemoteConfigData::Kind::Float)
      EXPECT_NE(FindRange(RemoteValueRanges(), f.name), nullptr) << f.name;
  }
  // Record names are checked against written XML. The search includes both angle brackets, so a
  // row name that is only the beginning of a longer element name doesn't pass.
  const UserProfileData record;
  XmlRecordWriter w(UserProfileData::kXmlRootName);
  record.ToXml(w);
  const std::string text = w.Finish();
  for (const ValueRange& r : RecordFieldRanges()) {
    SCOPED_TRACE(std::string(r.name));
    EXPECT_NE(text.find("<" + std::string(r.name) + ">"), std::string::npos) << "no such record element";
  }
}

class RangesFromTheService : public TempPersistentFolder {
 protected:
  void SetUp() override {
    TempPersistentFolder::SetUp();
    // The service hands its work to this callback, which only stores it; Served runs it by hand.
    // The clock stands at 0, so results don't depend on real time.
    service_ = std::make_unique<SimulatedRemoteConfigService>([this](std::function<void()> f) { posted_.push_back(f); },
                                                              [] { return Micros{0}; });
  }
  // `record` after one update in which the service holds `value` for `key`.
  RemoteConfigData Served(std::string_view key, const std::string& value, std::vector<std::string>* bad = nullptr) {
    // Cleared so that the service holds just the key under test. The order matters: set, fetch,
    // activate, run what was posted, and only then ask for the keys that Apply reads.
    service_->ClearServerValues();
    service_->SetServerValue(std::string(key), value);
    service_->FetchAsync(0, nullptr);
    service_->ActivateAsync(nullptr);
    for (auto& f : posted_) f();
    posted_.clear();
    keys_ = service_->Keys();
    // A fresh record for each call, so a refused value shows up as the default and nothing carries
    // over from the call before. Apply returns the names of the refused keys.
    RemoteConfigData d;
    auto malformed = RemoteConfigUpdate::Apply(d, RemoteValueReader(service_.get(), &keys_), RemoteConfigHandOvers{});
    if (bad) *bad = malformed;
    return d;
  }
  std::unique_ptr<SimulatedRemoteConfigService> service_;
  std::vector<std::function<void()>> posted_;
  std::vector<std::string> keys_;
};

// Whole numbers go through 64 bits, so a value one past the 32-bit range is still written as
// itself.
std::string Text(double v, bool isFloat) { return isFloat ? FormatDouble(v) : FormatInt(static_cast<std::int64_t>(v)); }

TEST_F(RangesFromTheService, EachValueAtItsEdgesAppliesAndJustPastThemKeepsTheValueInUse) {
  const RemoteConfigData defaults;
  for (const ValueRange& r : RemoteValueRanges()) {
    SCOPED_TRACE(std::string(r.name));
    const bool isFloat = IsFloat(r.name);
    // How far past an edge to probe. A float needs a step that survives rounding to 32 bits, so it
    // grows with the maximum: 10 gives 0.5 and 2000 gives 2. For whole numbers the next one is
    // enough.
    const double step = isFloat ? std::max(0.5, std::fabs(r.max) * 1e-3) : 1;
    // A text row is served as text but read back from its list, so the comparisons below use the
    // list's name. The lookup needs each row name to have a field of its own.
    const std::string_view field = RemoteConfigData::FindField(r.name)->kind == RemoteConfigData::Kind::Text
                                       ? ListOf(r.name)->name
                                       : r.name;
    const double inUse = *NumberOf(defaults, field);
    for (double edge : {r.min, r.max}) {
      std::vector<std::string> bad;
      RemoteConfigData d = Served(r.name, Text(edge, isFloat), &bad);
      // A float field keeps the edge rounded to 32 bits: 0.1 would come back as about
      // 0.10000000149, so the expected value is rounded the same way.
      EXPECT_DOUBLE_EQ(*NumberOf(d, field), isFloat ? static_cast<double>(static_cast<float>(edge)) : edge);
      EXPECT_TRUE(bad.empty());
    }
    for (double past : {r.min - step, r.max + step}) {
      LogCapture log;
      std::vector<std::string> bad;
      RemoteConfigData d = Served(r.name, Text(past, isFloat), &bad);
      EXPECT_DOUBLE_EQ(*NumberOf(d, field), inUse) << "served " << Text(past, isFloat);
      EXPECT_EQ(bad, std::vector<std::string>{std::string(r.name)});
    }
  }
}

TEST_F(RangesFromTheService, HugeRoundCountNeverReachesTheMatch) {
  LogCapture log;
  // The number is 2^40. Its low 32 bits are zero, so plain narrowing would turn it into 0 rounds;
  // it has to be refused while still wide, which leaves the default 3.
  EXPECT_EQ(Served("multiplayer_NoOfRound", "1099511627776").multiplayer_NoOfRound, 3);
  EXPECT_EQ(Served("multiplayer_NoOfRound", "1099511627776").multiplayer_NoOfRound, 3);
  int complaints = 0;
  for (const auto& l : log.lines()) complaints += l.message.find("multiplayer_NoOfRound") != std::string::npos;
  EXPECT_EQ(complaints, 1) << "logged once";
}

TEST_F(RangesFromTheService, StarThresholdsAreOneRow) {
  struct Case {
    const char* text;
    bool applies;
  } cases[] = {
      {"2_30,3_70", true}, {"2_0,3_100", true}, {"2_70,3_70", true}, {"2_40", true},     {"2_100", true},
      {"2_-1,3_70", false}, {"2_30,3_101", false}, {"2_80,3_70", false}, {"2_101", false}, {"2_30,3_-5", false},
  };
  // Each number must lie in 0 to 100, and the 2 threshold may equal the 3 threshold but not pass
  // it: 70 with 70 applies, 80 with 70 doesn't. The 2 threshold may also stand alone. One bad part
  // refuses the whole text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LogCapture log;
    EXPECT_EQ(Served("StarCalculator_Accuracy", c.text).StarCalculator_Accuracy, c.applies ? c.text : "2_30,3_70");
  }
}

class RangesFromTheCache : public TempPersistentFolder {};

TEST_F(RangesFromTheCache, ValuesPastTheirEdgesTakeTheDefaults) {
  const RemoteConfigData defaults;
  for (const ValueRange& r : RemoteValueRanges()) {
    const auto* f = RemoteConfigData::FindField(r.name);
    if (f->kind == RemoteConfigData::Kind::Text) f = ListOf(r.name);
    SCOPED_TRACE(std::string(f->name));
    const bool isList = f->kind == RemoteConfigData::Kind::IntList || f->kind == RemoteConfigData::Kind::FloatList;
    const bool isFloat = f->kind == RemoteConfigData::Kind::Float || f->kind == RemoteConfigData::Kind::FloatList;
    const double step = isFloat ? std::max(0.5, std::fabs(r.max) * 1e-3) : 1;
    struct Probe {
      double value;
      bool kept;
    } probes[] = {{r.min, true}, {r.max, true}, {r.min - step, false}, {r.max + step, false}};
    for (const Probe& p : probes) {
      // Starts from a full set of defaults, so a single value differs in each probe.
      Json j = defaults.ToJson();
      const Json number = isFloat ? Json(p.value) : Json(static_cast<std::int64_t>(p.value));
      j[std::string(f->name)] = isList ? Json::array({number}) : number;
      ASSERT_TRUE(Files::WriteAtomic(Path("RemoteConfigData.json"), DataEncryptor::Encrypt(DumpJson(j)), false));
      LogCapture log;
      const RemoteConfigData d = RemoteConfigData::ReadCacheFile(dir_);
      // No earlier value is in use when the cache is read, so a refused number becomes the
      // default. A kept float is expected in its 32-bit form.
      const double want = p.kept ? (isFloat ? static_cast<double>(static_cast<float>(p.value)) : p.value)
                                 : *NumberOf(defaults, f->name);
      EXPECT_DOUBLE_EQ(*NumberOf(d, f->name), want) << "cached " << p.value;
    }
  }
  // Star thresholds from the cache.
  Json j = defaults.ToJson();
  // Both numbers lie in 0 to 100, yet 90 is above 10, so the pair breaks the order and is refused
  // as a whole.
  j["StarCalculator_Accuracy"] = "2_90,3_10";
  ASSERT_TRUE(Files::WriteAtomic(Path("RemoteConfigData.json"), DumpJson(j), false));
  EXPECT_EQ(RemoteConfigData::ReadCacheFile(dir_).StarCalculator_Accuracy, "2_30,3_70");
}

TEST(RangesOfTheRecord, FieldsPastTheirEdgesAreClampedInside) {
  for (const ValueRange& r : RecordFieldRanges()) {
    SCOPED_TRACE(std::string(r.name));
    // Unlike a remote value, a record field past its edge takes the edge itself: max + 1 reads as
    // max, and the smallest 32-bit number reads as min.
    struct Probe {
      double value, want;
    } probes[] = {{r.min, r.min}, {r.max, r.max}, {r.min - 1, r.min}, {r.max + 1, r.max}, {-2147483648.0, r.min}};
    for (const Probe& p : probes) {
      // The probes are doubles, so min - 1 can be formed even when min is the smallest 32-bit
      // integer; such a probe is then left out.
      if (p.value < INT32_MIN || p.value > INT32_MAX) continue;  // not a 32-bit number at all
      const std::string text = "<?xml version=\"1.0\"?><Resources><" + std::string(r.name) + ">" +
                               FormatInt(static_cast<std::int64_t>(p.value)) + "</" + std::string(r.name) +
                               "></Resources>";
      LogCapture log;
      auto record = XmlToClass::stringToClass<UserProfileData>(text);
      ASSERT_TRUE(record) << record.error();
      XmlRecordWriter w(UserProfileData::kXmlRootName);
      record->ToXml(w);
      const std::string back = w.Finish();
      // The search runs up to the next "<", so a wanted 1 isn't found inside 10.
      const std::string element = "<" + std::string(r.name) + ">" + FormatInt(static_cast<std::int64_t>(p.want)) + "<";
      EXPECT_NE(back.find(element), std::string::npos) << "read " << p.value << ", want " << p.want;
    }
  }
}

}  // namespace
}  // namespace pel
