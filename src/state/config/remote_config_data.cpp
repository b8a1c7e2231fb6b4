// Field table, cache JSON and the record's text formats.
#include "state/config/remote_config_data.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "platform/storage/files.h"
#include "platform/storage/settings_store.h"
#include "state/profile/data_encryptor.h"
#include "state/config/value_ranges.h"
#include "state/core/settings_keys.h"

namespace pel {
namespace {

// Carries the record between its C++ members, a JSON object and the encrypted cache file, and
// parses the small text formats some members hold. The table from Fields() drives both JSON
// directions through member pointers, so a field added to the macro list is saved and loaded
// without more code here, provided its type is one of the five kinds. Reading is forgiving per
// member: a bad one keeps its default. The text parsers, built on Split, are strict instead: one
// bad element they look at makes the whole answer none.
std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(sep, start);
    // The pieces are views into the caller's text and live no longer than it. Empty pieces are
    // kept: "5," gives "5" and "", and an empty text gives one empty piece.
    out.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return out;
}

bool HasSpace(std::string_view s) {
  for (char c : s)
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') return true;
  return false;
}

// A comma list of numbers: every element non-empty, without white space, and read whole by `parse`.
template <class T>
std::optional<std::vector<T>> ParseCommaList(std::string_view text, std::optional<T> (*parse)(std::string_view)) {
  std::vector<T> out;
  for (std::string_view e : Split(text, ',')) {
    // Because an empty text splits into one empty element, it ends here as none, not as an empty
    // list.
    if (e.empty() || HasSpace(e)) return std::nullopt;
    auto v = parse(e);
    if (!v) return std::nullopt;
    out.push_back(*v);
  }
  return out;
}

// A float as JSON: the number whose shortest text is the float's shortest text (2.1f -> 2.1).
Json FloatJson(float f) { return ParseDouble(FormatFloat(f)).value_or(0.0); }

// Whole numbers outside 32 bits are clamped, not refused: 3000000000 becomes 2147483647. A number
// written with a fraction, even 5.0, is not an integer and gives none.
std::optional<std::int32_t> JsonInt(const Json& j) {
  if (j.is_number_integer()) {
    // Read as unsigned first, since a value above the signed 64-bit range would turn negative
    // through int64_t and clamp to the wrong end.
    if (j.is_number_unsigned()) {
      const auto u = j.get<std::uint64_t>();
      return static_cast<std::int32_t>(std::min<std::uint64_t>(u, INT32_MAX));
    }
    const auto v = j.get<std::int64_t>();
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  }
  return std::nullopt;
}

// Integers are accepted too, so 7 in a float member reads as 7.0. The size test comes before the
// cast because converting a double outside float's range is undefined.
std::optional<float> JsonFloat(const Json& j) {
  if (!j.is_number()) return std::nullopt;
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > 3.4028234663852886e38) return std::nullopt;
  return static_cast<float>(d);
}

}  // namespace

// Built once at the first call and never changed, so the pointers FindField returns stay valid for
// the run.
const std::vector<RemoteConfigData::Field>& RemoteConfigData::Fields() {
  static const std::vector<Field> fields = {
#define PEL_REMOTE_CONFIG_ROW(kind, name, def) Field{#name, Kind::kind, Member(&RemoteConfigData::name)},
      PEL_REMOTE_CONFIG_FIELDS(PEL_REMOTE_CONFIG_ROW)
#undef PEL_REMOTE_CONFIG_ROW
  };
  return fields;
}

const RemoteConfigData::Field* RemoteConfigData::FindField(std::string_view name) {
  for (const auto& f : Fields())
    if (f.name == name) return &f;
  return nullptr;
}

// The switch is not in the field table: the cache never holds it, and a record read from the cache
// starts with it true. Without a store only this record changes.
void RemoteConfigData::set_is_multiplayer_enabled(bool value, SettingsStore* settings) {
  _is_multiplayer_enabled = value;
  if (settings) settings->SetInt(keys::is_multiplayer_enabled, value ? 1 : 0);
}

Json RemoteConfigData::ToJson() const {
  Json j = Json::object();
  for (const auto& f : Fields()) {
    std::visit(
        [&](auto member) {
          const auto& v = this->*member;
          using V = std::decay_t<decltype(v)>;
          // A float widened directly to double would be written with its rounding error, 2.1f as
          // 2.0999999046325684; FloatJson keeps it 2.1, alone or inside a list.
          if constexpr (std::is_same_v<V, float>) {
            j[std::string(f.name)] = FloatJson(v);
          } else if constexpr (std::is_same_v<V, std::vector<float>>) {
            Json a = Json::array();
            for (float x : v) a.push_back(FloatJson(x));
            j[std::string(f.name)] = std::move(a);
          } else {
            j[std::string(f.name)] = v;
          }
        },
        f.member);
  }
  return j;
}

std::string RemoteConfigData::ToJsonText() const { return DumpJson(ToJson()); }

Result<RemoteConfigData> RemoteConfigData::FromJsonText(std::string_view text) {
  auto parsed = ParseJson(text);
  if (!parsed) return Result<RemoteConfigData>::Fail(parsed.error());
  if (!parsed->is_object()) return Result<RemoteConfigData>::Fail("remote configuration cache is not a JSON object");
  RemoteConfigData d;
  // The loop walks the known fields, not the text's members, so unknown members are ignored and
  // are lost when the record is next written.
  for (const auto& f : Fields()) {
    auto it = parsed->find(std::string(f.name));
    if (it == parsed->end()) continue;
    const Json& j = *it;
    bool ok = true;
    std::visit(
        [&](auto member) {
          auto& v = d.*member;
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::int32_t>) {
            auto x = JsonInt(j);
            ok = x.has_value();
            if (ok) v = *x;
          } else if constexpr (std::is_same_v<V, float>) {
            auto x = JsonFloat(j);
            ok = x.has_value();
            if (ok) v = *x;
          } else if constexpr (std::is_same_v<V, std::string>) {
            ok = j.is_string();
            if (ok) v = j.get<std::string>();
          } else {
            ok = j.is_array();
            // The list is built aside and moved in only when every item was good: [7,"x",5] leaves
            // the whole default in place. An empty array is accepted and gives an empty list.
            V items;
            for (size_t i = 0; ok && i < j.size(); ++i) {
              if constexpr (std::is_same_v<V, std::vector<std::int32_t>>) {
                auto x = JsonInt(j[i]);
                ok = x.has_value();
                if (ok) items.push_back(*x);
              } else {
                auto x = JsonFloat(j[i]);
                ok = x.has_value();
                if (ok) items.push_back(*x);
              }
            }
            if (ok) v = std::move(items);
          }
        },
        f.member);
    if (!ok) LogWarning("RemoteConfig", "cache member " + std::string(f.name) + " has the wrong type; default kept");
  }
  return d;
}

RemoteConfigData RemoteConfigData::ReadCacheFile(const std::string& folder) {
  const std::string path = Files::Join(folder, kCacheFileName);
  // Half-written caches of copies killed while writing are removed (the cache is read once, at start).
  Files::RemoveStaleTemporaries(path);
  if (!Files::FileExists(path)) {
    // The empty text still creates the file, because WriteCacheFile tests for a missing file
    // first. The new file is then read back below like an existing one.
    if (Status s = WriteCacheFile(folder, {}); !s) {
      LogError("RemoteConfig", "cannot create the remote configuration cache: " + s.error());
      return RemoteConfigData{};
    }
  }
  auto text = Files::ReadText(path);
  if (!text) {
    LogError("RemoteConfig", "cannot read the remote configuration cache; defaults used");
    return RemoteConfigData{};
  }
  auto record = FromJsonText(DataEncryptor::Decrypt(*text));
  if (!record) {
    LogError("RemoteConfig", "the remote configuration cache does not parse (" + record.error() + "); defaults used");
    return RemoteConfigData{};
  }
  // Parsing checks types only, so the limits on the values have to be applied here.
  KeepRemoteValuesInRange(record.value());  // the file is outside data too
  return std::move(record.value());
}

Status RemoteConfigData::WriteCacheFile(const std::string& folder, std::string_view text) {
  const std::string path = Files::Join(folder, kCacheFileName);
  std::string json;
  // This test must stay ahead of the empty-text test, or ReadCacheFile could not create the file.
  // An Ok answer therefore does not prove that `text` was stored: it also covers the defaults
  // written in its place and the empty text that writes nothing.
  if (!Files::FileExists(path)) {
    json = RemoteConfigData{}.ToJsonText();
  } else if (text.empty()) {
    return Status::Ok();
  } else {
    json = std::string(text);
  }
  return Files::WriteAtomic(path, DataEncryptor::Encrypt(json), true);
}

std::optional<std::vector<std::int32_t>> ParseIntCommaList(std::string_view text) {
  return ParseCommaList<std::int32_t>(text, ParseInt32);
}

std::optional<std::vector<float>> ParseFloatCommaList(std::string_view text) {
  return ParseCommaList<float>(text, ParseFloat);
}

// The last "_" separates the amount, so a type may contain underscores itself: "Big_Coin_5" gives
// "Big_Coin" and 5. An item such as "_5", with no type, makes the whole answer none.
std::optional<std::vector<RewardItem>> ParseRewardString(std::string_view text) {
  std::vector<RewardItem> out;
  for (std::string_view e : Split(text, ',')) {
    const size_t at = e.rfind('_');
    if (at == std::string_view::npos || at == 0) return std::nullopt;
    auto amount = ParseInt32(e.substr(at + 1));
    if (!amount || HasSpace(e)) return std::nullopt;
    out.push_back({std::string(e.substr(0, at)), *amount});
  }
  return out;
}

std::optional<std::vector<ShopOffer>> ParseShopPriceString(std::string_view text) {
  std::vector<ShopOffer> out;
  for (std::string_view e : Split(text, ',')) {
    auto parts = Split(e, '_');
    // Exactly one "_" is allowed, unlike in reward strings. The price stays text and is not
    // checked as a number: "150_1" gives "150" and 1.
    if (parts.size() != 2 || parts[0].empty() || HasSpace(e)) return std::nullopt;
    auto quantity = ParseInt32(parts[1]);
    if (!quantity) return std::nullopt;
    out.push_back({std::string(parts[0]), *quantity});
  }
  return out;
}

// Position decides, not the digit before the "_": "2_30,3_70" gives 30 and 70, and swapping the
// items swaps the thresholds. Items after the second are not looked at, so a malformed one does no
// harm. An empty text has no "_" and gives none, so twoStar is set in every answer that has a
// value.
std::optional<StarAccuracyThresholds> ParseStarThresholds(std::string_view text) {
  auto items = Split(text, ',');
  StarAccuracyThresholds t;
  for (size_t i = 0; i < items.size() && i < 2; ++i) {
    const size_t at = items[i].find('_');
    if (at == std::string_view::npos) return std::nullopt;
    auto v = ParseInt32(items[i].substr(at + 1));
    if (!v) return std::nullopt;
    if (i == 0) t.twoStar = *v;
    else t.threeStar = *v;
  }
  return t;
}

}  // namespace pel
