// The consent controller (gdpr_controller.h).
#include "state/config/gdpr_controller.h"

#include "platform/services/facebook_manager.h"

#include <algorithm>
#include <cctype>

#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "state/config/data_wipe.h"

namespace pel {

namespace {

constexpr const char* kTag = "GDPR";
// The presence of this key is what makes a request exist: the in-process and due checks and
// ApplyCloudDeleteRequest test it, not the stored status flag.
constexpr std::string_view kDataEraseEndDate = "DataEraseEndDate";
constexpr std::string_view kDeleteReqStatus = "DeleteReqStatus";
constexpr std::string_view kDeleteReqCurrentTimeStamp = "DeleteReqCurrentTimeStamp";
constexpr std::string_view kConsentReceived = "ConsentReceived";
constexpr std::string_view kConsentTimeStamp = "ConsentTimeStamp";
constexpr std::string_view kAdsModified = "ads_personalized_modified";
constexpr std::string_view kAdsTimeStamp = "ads_personalized_timeStamp";
constexpr std::string_view kIsRequiredToLogoutFB = "IsRequiredToLogoutFB";
constexpr std::int64_t kSecondsPerDay = 86'400;

bool IsSuffix(std::string_view s) {
  return s.size() == 5 && std::all_of(s.begin(), s.end(), [](char c) {
           return GDPRController::kIdAlphabet.find(c) != std::string_view::npos;
         });
}

// Returns the stored suffix, or draws five symbols and stores them, so the same id is shown as the
// same text on every later call. Without settings nothing is remembered and each call draws anew.
std::string Suffix(SettingsStore* settings, Prng& random) {
  std::string stored = settings ? settings->GetString(GDPRController::kIdSuffixKey, "NA") : "NA";
  if (IsSuffix(stored)) return stored;
  // "NA" means no suffix was ever drawn, which is normal and not logged. Other malformed text is
  // logged and then overwritten.
  if (stored != "NA") LogWarning(kTag, "the stored id suffix is not 5 symbols of the alphabet: drawn again");
  std::string drawn;
  for (int i = 0; i < 5; ++i)
    drawn += GDPRController::kIdAlphabet[static_cast<std::size_t>(random.Range(0, static_cast<int>(GDPRController::kIdAlphabet.size())))];
  if (settings) settings->SetString(GDPRController::kIdSuffixKey, drawn);
  return drawn;
}

// Moves a symbol `by` places round the alphabet and leaves symbols outside it alone, so Shift(-1)
// undoes Shift(1).
char Shift(char c, int by) {
  const auto at = GDPRController::kIdAlphabet.find(c);
  if (at == std::string_view::npos) return c;
  const auto n = static_cast<int>(GDPRController::kIdAlphabet.size());
  // Adding n before the modulo keeps the index from going negative: the first symbol shifted by -1
  // gives (0 - 1 + n) % n = n - 1, the last one.
  return GDPRController::kIdAlphabet[static_cast<std::size_t>((static_cast<int>(at) + by + n) % n)];
}

// Only a stored 1 counts as true. The fallback decides for a missing key, and `s` must not be
// null.
bool Flag(const SettingsStore* s, std::string_view key, int fallback) { return s->GetInt(key, fallback) == 1; }

std::string_view Trim(std::string_view t) {
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
  return t;
}

bool Digits(std::string_view t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A readable due time within the calendar's range.
std::optional<std::int64_t> DueSeconds(std::string_view text) {
  const auto v = GDPRController::UnixTimeStampToDateTime(text);
  if (!v || *v < 0 || *v > UnixSecondsFromCivil({9999, 12, 31, 23, 59, 59, 0})) return std::nullopt;
  return v;
}

}  // namespace

// The entries are currency codes, not country codes. They are what checkCountry compares with and
// what RegionCurrency returns.
const std::vector<std::string>& GDPRController::lstEuropeCountryCode() {
  static const std::vector<std::string> codes = {"EUR", "BGN", "CZK", "DKK", "HRK", "HUF", "PLN", "RON", "SEK", "GBP"};
  return codes;
}

// The one live record shared by the whole controller, built on first use. Callers get a reference,
// so their changes show everywhere at once but reach the settings only through a setter.
GDPR_Data& GDPRController::UserGDPR_Data() {
  static GDPR_Data record;
  return record;
}

// Builds a separate copy from the settings and leaves the live record alone. Null settings give a
// default record.
GDPR_Data GDPRController::UserGDPR_Data(const SettingsStore* s) {
  GDPR_Data d;
  if (s == nullptr) return d;
  d.ConsentReceived = Flag(s, kConsentReceived, 0);
  d.ConsentTimeStamp = s->GetString(kConsentTimeStamp, kNull);
  d.PrivacyPolicyVersion = UserGDPR_Data().PrivacyPolicyVersion;  // held in memory only
  d.GDPR_user = Flag(s, keys::GDPR_user, 0);
  // The one flag here that defaults to true: a player without a stored choice counts as having
  // personalised ads on.
  d.ads_personalized_status = Flag(s, keys::ads_personalized_status, 1);
  d.ads_personalized_modified = Flag(s, kAdsModified, 0);
  d.ads_personalized_timeStamp = s->GetString(kAdsTimeStamp, kNull);
  d.DeleteReqTime = s->GetString(kDataEraseEndDate, kNull);
  d.DeleteReqStatus = Flag(s, kDeleteReqStatus, 0);
  d.DeleteReqCurretTimeStamp = s->GetString(kDeleteReqCurrentTimeStamp, kNull);
  return d;
}

// Settles the consent flow key once, then reloads the live record. A player with the earlier key
// gets 2, one without it gets 1. On later calls the key exists and is left as it is.
void GDPRController::GetGDPR_Data(SettingsStore* s) {
  if (s == nullptr) return;
  if (!s->HasKey(keys::GDPRPopupNewFlow)) {
    if (s->HasKey(keys::GDPRPopup)) {
      s->DeleteKey(keys::GDPRPopup);  // consent given under the earlier flow is asked again, once
      s->SetInt(keys::GDPRPopupNewFlow, 2);
    } else {
      s->SetInt(keys::GDPRPopupNewFlow, 1);
    }
  }
  UserGDPR_Data() = UserGDPR_Data(static_cast<const SettingsStore*>(s));
}

// The erasure due date and status are left out on purpose of this save path: only SetDeleteReqTime
// and CancelDataDeleteReq write them, so saving the record neither creates nor removes a request.
void GDPRController::SetGDPR_Data(SettingsStore* s) {
  if (s == nullptr) return;
  const GDPR_Data& d = UserGDPR_Data();
  s->SetInt(kConsentReceived, d.ConsentReceived ? 1 : 0);
  s->SetString(kConsentTimeStamp, d.ConsentTimeStamp);
  s->SetInt(keys::GDPR_user, d.GDPR_user ? 1 : 0);
  s->SetInt(keys::ads_personalized_status, d.ads_personalized_status ? 1 : 0);
  s->SetInt(kAdsModified, d.ads_personalized_modified ? 1 : 0);
  s->SetString(kAdsTimeStamp, d.ads_personalized_timeStamp);
  s->SetString(kDeleteReqCurrentTimeStamp, d.DeleteReqCurretTimeStamp);
}

// An exact, case-sensitive match, so "EUR" counts and "eur" does not. The answer goes to the
// static flag, the live record and the settings together, which keeps the three in agreement.
bool GDPRController::checkCountry(std::string_view code, SettingsStore* s) {
  const auto& list = lstEuropeCountryCode();
  isEuropeCountry = std::find(list.begin(), list.end(), code) != list.end();
  UserGDPR_Data().GDPR_user = isEuropeCountry;
  if (s) s->SetInt(keys::GDPR_user, isEuropeCountry ? 1 : 0);
  return isEuropeCountry;
}

// A non-empty override is returned unchecked. Otherwise "de_DE.UTF-8" has its separator at 2,
// gives "DE" and so "EUR", while "en-us" is upper-cased to "US" and gives "USD". A name such as
// "C" has no separator and gives nothing.
std::optional<std::string> GDPRController::RegionCurrency(std::string_view localeName, std::string_view overrideCode) {
  if (!overrideCode.empty()) return std::string(overrideCode);
  // "ll_CC.UTF-8", "ll-CC", "ll_CC@euro": the two capital letters after the language.
  const auto sep = localeName.find_first_of("_-");
  // Two characters must follow the separator, or country[1] below would be out of range.
  if (sep == std::string_view::npos || localeName.size() < sep + 3) return std::nullopt;
  std::string country(localeName.substr(sep + 1, 2));
  for (char& c : country) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!std::isalpha(static_cast<unsigned char>(country[0])) || !std::isalpha(static_cast<unsigned char>(country[1])))
    return std::nullopt;
  struct Entry {
    const char* country;
    const char* currency;
  };
  // The countries of the consent region (the European Economic Area and the United Kingdom) by their
  // currency; every other known country answers with a currency outside the list.
  static constexpr Entry kCountries[] = {
      {"AT", "EUR"}, {"BE", "EUR"}, {"CY", "EUR"}, {"DE", "EUR"}, {"EE", "EUR"}, {"ES", "EUR"}, {"FI", "EUR"},
      {"FR", "EUR"}, {"GR", "EUR"}, {"HR", "EUR"}, {"IE", "EUR"}, {"IT", "EUR"}, {"LT", "EUR"}, {"LU", "EUR"},
      {"LV", "EUR"}, {"MT", "EUR"}, {"NL", "EUR"}, {"PT", "EUR"}, {"SI", "EUR"}, {"SK", "EUR"}, {"BG", "BGN"},
      {"CZ", "CZK"}, {"DK", "DKK"}, {"HU", "HUF"}, {"PL", "PLN"}, {"RO", "RON"}, {"SE", "SEK"}, {"GB", "GBP"},
      {"US", "USD"}, {"CA", "CAD"}, {"MX", "MXN"}, {"BR", "BRL"}, {"AR", "ARS"}, {"JP", "JPY"}, {"CN", "CNY"},
      {"IN", "INR"}, {"AU", "AUD"}, {"NZ", "NZD"}, {"CH", "CHF"}, {"NO", "NOK"}, {"IS", "ISK"}, {"LI", "CHF"},
      {"RU", "RUB"}, {"TR", "TRY"}, {"KR", "KRW"}, {"ZA", "ZAR"}, {"CL", "CLP"}, {"CO", "COP"}, {"PE", "PEN"},
  };
  for (const Entry& e : kCountries)
    if (country == e.country) return std::string(e.currency);
  // An unlisted country gives no answer instead of a guessed currency, so the caller can tell
  // unknown from outside the region.
  return std::nullopt;
}

std::string GDPRController::GetCurrentTime(std::int64_t nowUnix) { return FormatInt(nowUnix); }

std::optional<std::int64_t> GDPRController::UnixTimeStampToDateTime(std::string_view text) {
  return ParseInt64(text);
}

// Turns "region:body" into a display text that GetDecryptedUniqueId can reverse. For
// "us-west-2:ab-cd" the body is reversed to "dc-ba", a dash and the five suffix symbols are
// appended, and then every symbol is shifted by one. An id without a colon comes back unchanged.
std::string GDPRController::GetEncryptedUniqueId(std::string_view id, SettingsStore* settings, Prng& random) {
  if (id.empty()) return "";
  const auto colon = id.find(':');
  if (colon == std::string_view::npos) return std::string(id);
  const std::string_view region = id.substr(0, colon);
  std::string joined;
  for (char c : id.substr(colon + 1))
    if (c != ':') joined += c;
  std::string out(joined.rbegin(), joined.rend());
  out += '-';
  const std::string suffix = Suffix(settings, random);
  // The suffix length carries the region, which is otherwise lost: 5 symbols for us-west-2, 4 for
  // others. Changing either length breaks the decoding.
  out += suffix.substr(0, region == "us-west-2" ? 5 : 4);
  for (char& c : out) c = Shift(c, 1);
  return out;
}

std::string GDPRController::GetDecryptedUniqueId(std::string_view shown) {
  if (shown.empty()) return "";
  // Shown text has its colons removed, so a colon marks an id that is already plain.
  if (shown.find(':') != std::string_view::npos) return std::string(shown);
  std::string back(shown);
  for (char& c : back) c = Shift(c, -1);
  // The body may hold dashes of its own, so the last one is taken as the start of the suffix. This
  // must run after the shift back, since the dash was shifted along with the rest.
  const auto dash = back.rfind('-');
  const std::size_t suffixLength = dash == std::string::npos ? back.size() : back.size() - dash - 1;
  std::string body = dash == std::string::npos ? std::string() : back.substr(0, dash);
  std::reverse(body.begin(), body.end());
  return (suffixLength == 5 ? "us-west-2:" : "ap-southeast-1:") + body;
}

// Only reads, so it can be asked at any moment without starting a wipe. The overload taking
// WipeFolders can erase.
bool GDPRController::IsDeleteRequestInProcess(const SettingsStore* settings, std::int64_t nowUnix) {
  if (settings == nullptr || !settings->HasKey(kDataEraseEndDate)) return false;
  const auto due = DueSeconds(settings->GetString(kDataEraseEndDate, ""));
  if (!due) {
    LogWarning(kTag, "the erasure due date is not a number of seconds: no request counted");
    return false;
  }
  // Strictly in the future: with a due time of 1000, now = 999 is in process, while now = 1000 is
  // not and IsDeleteRequestDue takes over.
  return *due - nowUnix > 0;
}

bool GDPRController::IsDeleteRequestDue(const SettingsStore* settings, std::int64_t nowUnix) {
  if (settings == nullptr || !settings->HasKey(kDataEraseEndDate)) return false;
  const auto due = DueSeconds(settings->GetString(kDataEraseEndDate, ""));
  // An unreadable date is neither in process nor due.
  return due && *due - nowUnix <= 0;
}

// Has a side effect despite its name: once the due time is reached it wipes the player's data,
// then returns false because no request is left. True means a request is still waiting.
bool GDPRController::IsDeleteRequestInProcess(SettingsStore& settings, std::int64_t nowUnix, const WipeFolders& folders) {
  if (!settings.HasKey(kDataEraseEndDate)) return false;
  const auto due = DueSeconds(settings.GetString(kDataEraseEndDate, ""));
  if (!due) {
    // An unreadable date never starts an irreversible wipe.
    LogWarning(kTag, "the erasure due date is not a number of seconds: nothing erased");
    return false;
  }
  if (*due - nowUnix > 0) return true;
  DeleteAllPrefeerenceAndXml(settings, folders);
  return false;
}

// The due time is 23:59 UTC on the seventh day after the server's date. A request on 10 March at
// 15:30 falls due on 17 March at 23:59:00, so the wait runs from just under 7 to just under 8
// days, depending on the hour.
std::string GDPRController::GetDataErasureTimestampServer(const CivilTime& serverUtc) {
  const std::int64_t server = UnixSecondsFromCivil(serverUtc);
  if (shortErasureForDevelopers) return FormatInt(server + 60);
  const std::int64_t day = UnixSecondsFromCivil({serverUtc.year, serverUtc.month, serverUtc.day, 0, 0, 0, 0});
  return FormatInt(day + 7 * kSecondsPerDay + 23 * 3600 + 59 * 60);
}

std::string GDPRController::GetCurrentTimestampServer(const CivilTime& serverUtc) {
  return FormatInt(UnixSecondsFromCivil(serverUtc));
}

std::optional<std::string> GDPRController::DeleteTimeText(std::string_view due) {
  const auto v = DueSeconds(due);
  if (!v) return std::nullopt;
  return FormatIsoDateTime24(CivilFromUnixSeconds(*v));
}

std::string GDPRController::DueTimeDisplay(std::string_view due) {
  const auto v = DueSeconds(due);
  if (!v) return "";
  return FormatLongDateTime(CivilFromUnixSeconds(*v)) + " UTC";
}

// `due` is stored as given, without a check. The request's own timestamp is taken from the live
// record, so it has to be set there before this call.
void GDPRController::SetDeleteReqTime(std::string_view due, SettingsStore* s) {
  GDPR_Data& d = UserGDPR_Data();
  d.DeleteReqStatus = true;
  d.DeleteReqTime = std::string(due);
  if (!s) return;
  s->SetString(kDataEraseEndDate, due);
  s->SetInt(kDeleteReqStatus, 1);
  s->SetString(kDeleteReqCurrentTimeStamp, d.DeleteReqCurretTimeStamp);
}

void GDPRController::CancelDataDeleteReq(SettingsStore* s) {
  GDPR_Data& d = UserGDPR_Data();
  d.DeleteReqStatus = false;
  d.DeleteReqTime = std::string(kNull);
  if (!s) return;
  // Removing the key is what ends the request; a status of 0 alone would leave the due date
  // active.
  s->DeleteKey(kDataEraseEndDate);
  s->SetInt(kDeleteReqStatus, 0);
  s->SetString(kDeleteReqCurrentTimeStamp, d.DeleteReqCurretTimeStamp);
}

// Acts only when the cloud and the device disagree. If both hold a request, the device's due time
// stays and the cloud's is ignored.
void GDPRController::ApplyCloudDeleteRequest(bool status, std::string_view due, SettingsStore* s) {
  if (s == nullptr) return;
  const bool held = s->HasKey(kDataEraseEndDate);
  if (status && !held) {
    if (!DueSeconds(due)) {
      LogWarning(kTag, "the cloud row's erasure due time is not a number of seconds: not stored");
      return;
    }
    SetDeleteReqTime(due, s);  // a request made on another device
  } else if (!status && held) {
    CancelDataDeleteReq(s);  // cancelled on another device: cleared, never wiped
  }
}

void GDPRController::DeleteAllPrefeerenceAndXml(SettingsStore& settings, const WipeFolders& folders) {
  DataWipe::Run(settings, folders.data, folders.cache);
  // Without this reset, a later SetGDPR_Data would write the erased player's answers back into the
  // emptied settings.
  UserGDPR_Data() = GDPR_Data{};
}

// Answers true once per wipe. The flag is cleared only when someone is logged in, so it waits
// through any number of calls until a login appears.
bool GDPRController::CheckFacebookLogoutStatus(SettingsStore* s, bool loggedIn) {
  if (s == nullptr || s->GetInt(kIsRequiredToLogoutFB, 0) != 1 || !loggedIn) return false;
  s->SetInt(kIsRequiredToLogoutFB, 0);
  return true;
}

namespace {
// Not owned: the store must outlive the subscription, until StopListeningForSocialSignOut clears
// the pointer.
SettingsStore* signOutStore = nullptr;
SubscriptionId signOutSubscription = 0;

void SignOutIfRequired() {
  // The check clears the flag before Logout runs, so a login response raised during the logout
  // would not sign out again.
  if (GDPRController::CheckFacebookLogoutStatus(signOutStore, FacebookManager::IsUserLoggedIn())) {
    Log("Consent", "the social account of the erased player is signed out");
    FacebookManager::Logout();
  }
}
}  // namespace

void GDPRController::ListenForSocialSignOut(SettingsStore* settings) {
  // Dropping the previous subscription first means a repeated call replaces the listener instead
  // of adding a second one.
  StopListeningForSocialSignOut();
  signOutStore = settings;
  signOutSubscription = FacebookManager::OnLoginResponse.Subscribe([](bool loggedIn) { FacebookManager_OnLoginResponse(loggedIn); });
}

void GDPRController::StopListeningForSocialSignOut() {
  if (signOutSubscription != 0) FacebookManager::OnLoginResponse.Unsubscribe(signOutSubscription);
  signOutSubscription = 0;
  signOutStore = nullptr;
}

// The three entry points ignore their argument and ask FacebookManager for the current login state
// instead.
void GDPRController::FacebookManager_OnLoginResponse(bool) { SignOutIfRequired(); }
void GDPRController::OnInitCompleted(bool) { SignOutIfRequired(); }
void GDPRController::OnLoginCompleted(bool) { SignOutIfRequired(); }

// ---- The server's time ----

std::optional<CivilTime> ParseServerTime(std::string_view text) {
  // Reads a date with an optional zone and returns it in UTC. "2024-03-10T15:30:00+05:30" yields
  // an offset of 19800 seconds, is cut to the date and time, has its T replaced by a space and
  // ends as 10:00:00 UTC. Text without a zone is taken as UTC.
  std::string t(Trim(text));
  if (t.empty() || t.size() > 64) return std::nullopt;
  std::int64_t offsetSeconds = 0;
  // Only the text is upper-cased, so `s` must be given in capitals; " utc" then matches " UTC".
  auto endsWith = [&t](std::string_view s) {
    if (t.size() < s.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
      if (std::toupper(static_cast<unsigned char>(t[t.size() - s.size() + i])) != s[i]) return false;
    return true;
  };
  const auto firstColon = t.find(':');
  if (endsWith(" UTC") || endsWith(" GMT")) {
    t.resize(t.size() - 4);
  } else if (firstColon != std::string::npos && (t.back() == 'Z' || t.back() == 'z')) {
    t.pop_back();
  } else if (firstColon != std::string::npos) {
    const auto sign = t.find_last_of("+-");
    // A sign counts as a zone only after the first colon, so the dashes inside "2024-03-10" are
    // never mistaken for one.
    if (sign != std::string::npos && sign > firstColon) {
      std::string zone = t.substr(sign + 1);
      zone.erase(std::remove(zone.begin(), zone.end(), ':'), zone.end());
      // Accepts "+05", "+0530" and "+05:30". Checking the digits and length first also means the
      // stoi calls below cannot throw.
      if (!Digits(zone) || (zone.size() != 2 && zone.size() != 4)) return std::nullopt;
      const int hours = std::stoi(zone.substr(0, 2));
      const int minutes = zone.size() == 4 ? std::stoi(zone.substr(2, 2)) : 0;
      if (hours > 14 || minutes > 59) return std::nullopt;
      offsetSeconds = (t[sign] == '-' ? -1 : 1) * static_cast<std::int64_t>(hours * 3600 + minutes * 60);
      t.resize(sign);
      while (!t.empty() && t.back() == ' ') t.pop_back();
    }
  }
  // ISO's "T" between the date and the time.
  const auto tAt = t.find_first_of("Tt");
  // Requiring a digit on both sides leaves the T of a day or month name, as in "Tue" or "Oct",
  // untouched.
  if (tAt != std::string::npos && tAt > 0 && std::isdigit(static_cast<unsigned char>(t[tAt - 1])) &&
      tAt + 1 < t.size() && std::isdigit(static_cast<unsigned char>(t[tAt + 1])))
    t[tAt] = ' ';
  const auto parsed = ParseGeneralDate(t);
  if (!parsed || !IsValid(*parsed) || parsed->year < 1970) return std::nullopt;
  const std::int64_t utc = UnixSecondsFromCivil(*parsed) - offsetSeconds;
  // The limit leaves room for the erasure wait: from 24 December 9999,
  // GetDataErasureTimestampServer reaches 31 December 23:59:00, still inside the range DueSeconds
  // accepts.
  if (utc < 0 || utc > UnixSecondsFromCivil({9999, 12, 24, 0, 0, 0, 0})) return std::nullopt;
  CivilTime out = CivilFromUnixSeconds(utc);
  // The conversion works in whole seconds, so the fraction is carried over separately; an offset
  // of whole minutes cannot change it.
  out.subTicks = parsed->subTicks;
  return out;
}

}  // namespace pel
