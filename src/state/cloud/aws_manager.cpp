/*
 * Runs the game's cloud traffic: identity id, typed table reads and writes, object storage, server
 * time and a second route through the REST client. Requests on the direct table route pass through
 * Guard, which wants a connection, a known user type and an identity id, then runs the request's
 * `issue` step or its `fail` step. Table input is turned into typed rows and expression text
 * before sending, so malformed input ends in `fail` with nothing sent. Answers arrive later in
 * callbacks, many of which hold a weak reference to `alive_` and drop the answer once the manager
 * is gone. Awake must have built `services_` first, and callInitOfAwsData must have run before
 * table requests can go out.
 */
#include "state/cloud/aws_manager.h"

#include <algorithm>
#include <cctype>

#include "state/cloud/aws_rest.h"
#include "state/cloud/ip_address_manager.h"
#include "state/config/gdpr_controller.h"
#include "state/config/server_time.h"
#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/storage/files.h"
#include "platform/storage/settings_store.h"

namespace pel {

namespace {

// Holds the configuration between SetCloudConfig and Awake. As a function-local static it is built
// on first use, so it can be set before any manager exists and does not depend on the order of
// static initialisation.
CloudConfig& NextConfig() {
  static CloudConfig config;
  return config;
}

constexpr const char* kTag = "AWS Exception";

// Accepts any casing, so "True", "TRUE" and "false" pass while "1" and "" do not. The cast to
// unsigned char is needed because std::tolower is undefined for negative values, which a plain
// char can hold for non-ASCII text.
bool IsBoolText(const std::string& s) {
  std::string lower = s;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  return lower == "true" || lower == "false";
}

// Without an IpAddressManager the type reads as NotDefined, the same as a type that is not decided
// yet.
IpAddressManager::GameUser UserType() {
  IpAddressManager* m = IpAddressManager::Instance();
  return m ? m->gameUserType : IpAddressManager::GameUser::NotDefined;
}

// The answer handler of a conditional write: `lost` when the condition failed because another writer
// was first (an outcome, not an error to log); nothing is reported once the manager is gone.
std::function<void(bool, const std::string&)> ClaimAnswer(std::weak_ptr<bool> alive,
                                                          AWSManager::ClaimCallback callback) {
  // The callback gets (true, false) for a write that was made, (false, true) when the condition
  // failed and (false, false) for other errors. Only the last case is logged. The loss is
  // recognised by the exception name inside the error text, so the client has to pass that text
  // through.
  return [alive = std::move(alive), callback = std::move(callback)](bool ok, const std::string& error) {
    if (auto a = alive.lock(); !a || !*a) return;
    const bool lost = !ok && error.find("ConditionalCheckFailedException") != std::string::npos;
    if (!ok && !lost) Log(kTag, error);
    if (callback) callback(ok, lost);
  };
}

}  // namespace

// Has to be called before Awake, which builds the services from this configuration.
void AWSManager::SetCloudConfig(CloudConfig config) { NextConfig() = std::move(config); }

void AWSManager::Awake() {
  Singleton<AWSManager>::Awake();
  // A second instance that did not become the singleton stops here and keeps `services_` null;
  // ChooseEnvironment tests for that.
  if (instance.Get() != this) return;
  services_ = std::make_unique<CloudServices>(engine()->mainThreadQueue(), NextConfig());
}

// The flag is cleared before the services are destroyed, so an answer delivered during or after
// the teardown sees false and does not touch the manager. Callbacks test both the weak pointer and
// the value, because OnDestroy can run while the object itself still exists.
void AWSManager::OnDestroy() {
  *alive_ = false;
  services_.reset();
}

// ---- Identity ----

std::string AWSManager::UniqueId() const {
  SettingsStore* s = engine() ? engine()->settingsStore() : nullptr;
  std::string id = s ? s->GetString(kUniqueIdKey, "") : "";
  if (!id.empty() && !IsIdentityIdForm(id)) {
    // A stored id of another form cannot be the identity service's: read as none (a new one is fetched).
    if (!badIdLogged_) LogWarning("Cloud", "stored identity id is not of the form region:UUID; ignored");
    // Requests read the id again and again, so the warning is given once per manager and not at
    // each read.
    badIdLogged_ = true;
    return "";
  }
  return id;
}

void AWSManager::SetUniqueId(const std::string& id) {
  if (SettingsStore* s = engine() ? engine()->settingsStore() : nullptr) s->SetString(kUniqueIdKey, id);
}

void AWSManager::callInitOfAwsData() {
  if (isAWSAvailable) return;
  // Set before isTestDevice, whose device lookup goes through Guard; Guard fails requests while
  // this is false. It also makes a second call return at once, so the events below are not raised
  // twice from here.
  isAWSAvailable = true;
  // The result is not needed here; the call starts the lookup that settles `isLocalTestDevice`.
  isTestDevice();
  OnAWSInitDone.Raise(true);
  if (UniqueId().empty()) {
    AWSCognitoFatchRecursion(0);
  } else {
    OnAWSUniqueIdFatched.Raise(true);
  }
}

// Fixes the service environment once, at first need. Anything but Local selects the live one, so a
// type that is still NotDefined counts as live, and a later change of type has no effect because
// `environmentChosen_` is already set.
void AWSManager::ChooseEnvironment() {
  if (environmentChosen_ || !services_) return;
  environmentChosen_ = true;
  services_->SetEnvironment(UserType() != IpAddressManager::GameUser::Local);
}

// Gets the identity id in steps: user type, connection, stored id, the identity client's cache,
// then a request to the service. Success means that UniqueId() now returns an id. Processing means
// that the service answered but the id is so far only in the client's cache, so the caller has to
// call again to have it stored.
void AWSManager::FetchUserCognitoId(StatusCallback callback) {
  if (UserType() == IpAddressManager::GameUser::NotDefined) {
    std::weak_ptr<bool> alive = alive_;
    // Starts the whole method again once the type is known, because the environment chosen further
    // down depends on it.
    IpAddressManager::Instance()->CheckForLocalUser([this, alive, callback](IpAddressManager::GameUser type) {
      if (auto a = alive.lock(); !a || !*a) return;
      if (type != IpAddressManager::GameUser::NotDefined) FetchUserCognitoId(callback);
    });
    return;
  }
  if (!online()) return callback(RequestStatus::Exception);
  if (!UniqueId().empty()) return callback(RequestStatus::Success);
  ChooseEnvironment();
  // The cached id is written to the settings store and then read back through UniqueId(), so it
  // has to pass the same form check as a stored one. An empty or malformed cached id reads as none
  // and leads to GetId.
  SetUniqueId(services_->identity().cachedIdentityId());
  if (UniqueId().empty()) {
    std::weak_ptr<bool> alive = alive_;
    services_->identity().GetId([this, alive, callback](bool ok, const std::string&) {
      if (auto a = alive.lock(); !a || !*a) return;
      // The id obtained stays in the identity client's cache; the next attempt stores it.
      if (!ok) return callback(RequestStatus::Exception);
      callback(UniqueId().empty() ? RequestStatus::Processing : RequestStatus::Success);
    });
    return;
  }
  callback(RequestStatus::Success);
}

// Both parameters are taken by value so that they live in the coroutine's frame; a reference could
// dangle by the time the wait ends.
Routine AWSManager::WaitThen(double seconds, std::function<void()> then) {
  co_await WaitSeconds{seconds};
  then();
}

// Repeats the fetch while the answer is Processing, three attempts at most. Typical course on a
// new install: attempt 0 asks the service and gets Processing, attempt 1 follows at once, finds
// the id in the client's cache, stores it and raises the event. Attempt 2 waits 1 s first and is
// the last. An Exception ends the series with a log line.
void AWSManager::AWSCognitoFatchRecursion(int attempt) {
  if (!isAWSAvailable) return;
  auto fetch = [this, attempt] {
    FetchUserCognitoId([this, attempt](RequestStatus status) {
      if (status == RequestStatus::Processing) {
        if (attempt < 2) AWSCognitoFatchRecursion(attempt + 1);
      } else if (status == RequestStatus::Success) {
        OnAWSUniqueIdFatched.Raise(true);
      } else {
        Log(kTag, StatusName(status));
      }
    });
  };
  if (attempt >= 2) {
    StartRoutine("AWSCognitoFatchRecursion", WaitThen(1.0, fetch));
  } else {
    fetch();
  }
}

// Clears the identity client's cache; the id in the settings store is not touched here. Does
// nothing while the user type is undecided or there is no connection.
void AWSManager::RemoveCognitoId() {
  if (UserType() == IpAddressManager::GameUser::NotDefined || !online()) return;
  services_->identity().ClearCachedIdentity();
}

// Gives the last two dash-separated groups after the colon. For
// "us-east-1:11111111-2222-3333-4444-555555555555" the groups are 11111111, 2222, 3333, 4444 and
// 555555555555, and the result is "4444-555555555555". The search starts behind the colon because
// the region contains dashes too. An id of 14 characters or fewer, or one without a colon, gives
// "".
std::string AWSManager::GetShortUniqueId() const {
  const std::string id = UniqueId();
  if (id.size() <= 14) return "";
  const auto colon = id.find(':');
  if (colon == std::string::npos) return "";
  std::vector<std::string> groups;
  std::size_t start = colon + 1;
  for (;;) {
    const auto dash = id.find('-', start);
    groups.push_back(id.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
    if (dash == std::string::npos) break;
    start = dash + 1;
  }
  if (groups.size() < 2) return groups.back();
  return groups[groups.size() - 2] + "-" + groups.back();
}

// ---- Test device ----

bool AWSManager::isTestDevice() {
  if (isLocalTestDevice != -1) return isLocalTestDevice == 1;
  SettingsStore* s = engine() ? engine()->settingsStore() : nullptr;
  const int stored = s ? s->GetInt(kLocalTestDeviceKey, -1) : -1;
  if (stored == 0 || stored == 1) {
    isLocalTestDevice = stored;
    return stored == 1;
  }
  if (stored != -1) LogWarning("Cloud", "isLocalTestDevice out of range; read as undecided");
  if (AdvertisingIdSource) {
    std::weak_ptr<bool> alive = alive_;
    AdvertisingIdSource([this, alive](const std::string& id) {
      if (auto a = alive.lock(); !a || !*a) return;
      const auto type = UserType();
      // A live user is a test device if the advertising id is in the device table, which takes a
      // query. A local user is one without asking. With the type still NotDefined nothing is
      // stored, so a later call tries again.
      if (type == IpAddressManager::GameUser::Live) {
        if (!id.empty()) getLocalTestDeviceStatus(id);
      } else if (type == IpAddressManager::GameUser::Local) {
        isLocalTestDevice = 1;
        if (SettingsStore* st = engine()->settingsStore()) st->SetInt(kLocalTestDeviceKey, 1);
      }
    });
  }
  // The source may have answered during the call above, in which case the value is already
  // settled.
  if (isLocalTestDevice != -1) return isLocalTestDevice == 1;
  return UserType() == IpAddressManager::GameUser::Local;
}

// A matching row in the device table makes this a test device, and no row makes it an ordinary
// one. The verdict is stored, so later runs do not query again.
void AWSManager::getLocalTestDeviceStatus(const std::string& advertisingId) {
  QueryDataFromAWS(kDevicesTable, {{"AdvertiseId", advertisingId, DataType::String, conditionExpression::Equals}},
                   std::nullopt, std::nullopt, true, -1, std::nullopt, [this](const Rows* rows, bool) {
                     if (!rows) return;  // a failed query changes nothing
                     isLocalTestDevice = rows->empty() ? 0 : 1;
                     if (SettingsStore* s = engine()->settingsStore()) s->SetInt(kLocalTestDeviceKey, isLocalTestDevice);
                   });
}

// ---- Expressions ----

const char* AWSManager::ConditionText(conditionExpression c) {
  switch (c) {
    case conditionExpression::Equals: return "=";
    case conditionExpression::NotEquals: return "<>";
    case conditionExpression::GreaterThen: return ">";
    case conditionExpression::GreaterThenOrEquals: return ">=";
    case conditionExpression::LessThen: return "<";
    case conditionExpression::LessThenOrEquals: return "<=";
  }
  return "=";
}

const char* AWSManager::StatusName(RequestStatus s) {
  switch (s) {
    case RequestStatus::Success: return "Success";
    case RequestStatus::Exception: return "Exception";
    case RequestStatus::Processing: return "Processing";
  }
  return "Exception";
}

// Pairs the text with its attribute type. Boolean text is checked here and fails if it is neither
// true nor false; number text is passed on unchecked.
Result<AttrValue> AWSManager::Typed(const std::string& text, DataType type) {
  switch (type) {
    case DataType::String: return AttrValue{AttrType::S, text};
    case DataType::Number: return AttrValue{AttrType::N, text};
    case DataType::Boolean:
      if (!IsBoolText(text)) return Result<AttrValue>::Fail("a boolean field must be \"True\" or \"False\"");
      return AttrValue{AttrType::BOOL, text};
  }
  return AttrValue{AttrType::S, text};
}

// Converts the fields in their given order, which InsertNewDataInAWS relies on to find the key.
// One bad field fails the whole row, and the error is prefixed with that field's name.
Result<TableRow> AWSManager::TypedRow(const std::vector<AttributeField>& fields) {
  TableRow row;
  for (const auto& f : fields) {
    auto typed = Typed(f.fieldValue, f.fieldDataType);
    if (!typed) return Result<TableRow>::Fail(f.fieldKey + ": " + typed.error());
    row.emplace_back(f.fieldKey, *typed);
  }
  return row;
}

// Builds the condition text and the values it refers to. Level GreaterThenOrEquals 5 and Mode
// Equals "classic" become "Level >= :Level AND Mode = :Mode" with values for :Level and :Mode. No
// conditions give an empty text and no values.
Result<std::pair<std::string, TableRow>> AWSManager::ConditionExpression(const std::vector<QueryConditions>& conditions) {
  using R = Result<std::pair<std::string, TableRow>>;
  std::string expression;
  TableRow values;
  for (const auto& c : conditions) {
    // The placeholder is made from the field name, so two conditions on one field would share a
    // single value. A range such as Level >= 5 with Level <= 9 is therefore refused.
    if (FindAttr(values, ":" + c.fieldName)) return R::Fail("two conditions on " + c.fieldName);
    auto typed = Typed(c.fieldValue, c.fieldDataType);
    if (!typed) return R::Fail(c.fieldName + ": " + typed.error());
    if (!expression.empty()) expression += " AND ";
    expression += c.fieldName + " " + ConditionText(c.condition) + " :" + c.fieldName;
    values.emplace_back(":" + c.fieldName, *typed);
  }
  return std::pair{expression, values};
}

// For Coins and Level, SET gives "SET Coins = :Coins,Level = :Level" and ADD gives "ADD Coins
// :Coins,Level :Level". The values travel apart from the text under the same placeholder names, so
// a field may occur once only.
Result<std::pair<std::string, TableRow>> AWSManager::UpdateExpression(const std::vector<AttributeField>& fields,
                                                                      UpdateExpressionType type) {
  using R = Result<std::pair<std::string, TableRow>>;
  std::string expression = type == UpdateExpressionType::ADD ? "ADD " : "SET ";
  TableRow values;
  for (const auto& f : fields) {
    if (FindAttr(values, ":" + f.fieldKey)) return R::Fail("two values for " + f.fieldKey);
    auto typed = Typed(f.fieldValue, f.fieldDataType);
    if (!typed) return R::Fail(f.fieldKey + ": " + typed.error());
    expression += type == UpdateExpressionType::ADD ? f.fieldKey + " :" + f.fieldKey + ","
                                                    : f.fieldKey + " = :" + f.fieldKey + ",";
    values.emplace_back(":" + f.fieldKey, *typed);
  }
  expression.pop_back();  // the last comma, or the blank after the bare word
  return std::pair{expression, values};
}

// Shared by the plain and the conditional update, so both refuse the same input, and do so before
// anything is sent.
Result<AWSManager::PreparedUpdate> AWSManager::PrepareUpdate(const std::vector<AttributeField>& keys,
                                                             const std::vector<AttributeField>& values,
                                                             UpdateExpressionType type) {
  auto key = TypedRow(keys);
  if (!key) return Result<PreparedUpdate>::Fail(key.error());
  auto expr = UpdateExpression(values, type);
  if (!expr) return Result<PreparedUpdate>::Fail(expr.error());
  return PreparedUpdate{std::move(*key), std::move(expr->first), std::move(expr->second)};
}

// ---- The guard ----

void AWSManager::ReportLater(std::function<void()> fail) {
  std::weak_ptr<bool> alive = alive_;
  engine()->Post([alive, fail = std::move(fail)] {
    if (auto a = alive.lock(); a && *a) fail();
  });
}

// Gate for the direct table requests. It starts again from the top after each thing it had to wait
// for, so the connection is tested anew once the user type or the id has arrived. When nothing is
// missing, `issue` runs inside this call. `logStatus` decides only whether a failed id fetch is
// logged.
void AWSManager::Guard(std::function<void()> issue, std::function<void()> fail, bool logStatus) {
  if (!isAWSAvailable || !online()) return ReportLater(std::move(fail));
  std::weak_ptr<bool> alive = alive_;
  if (UserType() == IpAddressManager::GameUser::NotDefined) {
    // `issue` and `fail` are captured by copy because this call returns before the answer has to
    // arrive.
    IpAddressManager::Instance()->CheckForLocalUser([this, alive, issue, fail, logStatus](IpAddressManager::GameUser t) {
      if (auto a = alive.lock(); !a || !*a) return;
      if (t != IpAddressManager::GameUser::NotDefined) Guard(issue, fail, logStatus);
      else fail();
    });
    return;
  }
  if (UniqueId().empty()) {
    FetchUserCognitoId([this, alive, issue, fail, logStatus](RequestStatus status) {
      if (auto a = alive.lock(); !a || !*a) return;
      if (status == RequestStatus::Success) {
        // The waiting request goes on before the event is raised, so it is ahead of requests that
        // listeners make in response.
        Guard(issue, fail, logStatus);
        OnAWSUniqueIdFatched.Raise(true);
        return;
      }
      if (logStatus) Log(kTag, std::string(StatusName(RequestStatus::Exception)));
      fail();
    });
    return;
  }
  // The environment and then the identity are set before `issue`, so the request goes out under
  // the stored id even when the client's cache was empty, as after a restart.
  ChooseEnvironment();
  services_->identity().SetCachedIdentityId(UniqueId());
  issue();
}

// ---- Tables ----

void AWSManager::QueryDataFromAWS(const std::string& table, const std::vector<QueryConditions>& conditions,
                                  const std::optional<std::string>& projection, const std::optional<std::string>& index,
                                  bool scanForward, int limit, const std::optional<TableRow>& startKey,
                                  RowsCallback callback) {
  // Callers read a null row pointer as failure; the flag set to true says that no further page
  // follows.
  auto fail = [callback] {
    if (callback) callback(nullptr, true);
  };
  // Every argument is captured by value because Guard may run this long after the caller's
  // references have ended. `fail` is copied in here, which is why it can still be moved into Guard
  // below.
  auto issue = [this, table, conditions, projection, index, scanForward, limit, startKey, callback, fail] {
    auto expr = ConditionExpression(conditions);
    if (!expr) {
      Log(kTag, expr.error());
      return fail();
    }
    TableQuery q;
    q.table = table;
    q.keyCondition = expr->first;
    q.values = expr->second;
    q.projection = projection.value_or("");
    q.index = index.value_or("");
    q.forward = scanForward;
    q.limit = limit;
    q.startKey = startKey;
    std::weak_ptr<bool> alive = alive_;
    // The rows handed to the callback belong to the page and are to be used, or copied, during the
    // call.
    services_->tables().Query(q, [this, alive, table, conditions, projection, index, scanForward, limit,
                                  callback](const TablePage& page) {
      if (auto a = alive.lock(); !a || !*a) return;
      if (!page.ok) {
        if (callback) callback(nullptr, true);
        return;
      }
      // A last key means that the table has more. With three pages the callback is called three
      // times, with false, false and true. A failure on the second page gives the first page's
      // rows and then a null pointer with true, so a caller that gathers rows must be ready to
      // discard a partial set.
      if (page.lastKey) {
        if (callback) callback(&page.rows, false);
        // The next page goes through Guard again, so a connection lost between two pages ends the
        // query through `fail`. `limit` is handed on unchanged, so it applies to each page and not
        // to the total.
        QueryDataFromAWS(table, conditions, projection, index, scanForward, limit, page.lastKey, callback);
        return;
      }
      if (callback) callback(&page.rows, true);
    });
  };
  Guard(std::move(issue), std::move(fail), false);
}

// Pages in the same way as the query: false with each page that has a successor, true with the
// last, null rows on failure. Without conditions no filter is set.
void AWSManager::ScanDataFromAWS(const std::string& table, const std::optional<std::vector<QueryConditions>>& conditions,
                                 const std::optional<TableRow>& startKey, RowsCallback callback) {
  auto fail = [callback] {
    if (callback) callback(nullptr, true);
  };
  auto issue = [this, table, conditions, startKey, callback, fail] {
    TableScan s;
    s.table = table;
    s.startKey = startKey;
    if (conditions) {
      auto expr = ConditionExpression(*conditions);
      if (!expr) {
        Log(kTag, expr.error());
        return fail();
      }
      s.filter = expr->first;
      s.values = expr->second;
    }
    std::weak_ptr<bool> alive = alive_;
    services_->tables().Scan(s, [this, alive, table, conditions, callback](const TablePage& page) {
      if (auto a = alive.lock(); !a || !*a) return;
      if (!page.ok) {
        Log(kTag, " : " + page.error);
        if (callback) callback(nullptr, true);
        return;
      }
      if (page.lastKey) {
        if (callback) callback(&page.rows, false);
        ScanDataFromAWS(table, conditions, page.lastKey, callback);
        return;
      }
      if (callback) callback(&page.rows, true);
    });
  };
  Guard(std::move(issue), std::move(fail), true);
}

// Changes the row named by `keys`. Bad input, a failed gate and a service error all reach the
// callback as false; the log tells them apart.
void AWSManager::UpdateDataInAWS(const std::string& table, const std::vector<AttributeField>& keys,
                                 const std::vector<AttributeField>& values, UpdateExpressionType type,
                                 WriteCallback callback) {
  auto fail = [callback] {
    if (callback) callback(false);
  };
  auto issue = [this, table, keys, values, type, callback, fail] {
    auto update = PrepareUpdate(keys, values, type);
    if (!update) {
      Log(kTag, update.error());
      return fail();
    }
    std::weak_ptr<bool> alive = alive_;
    services_->tables().Update(table, update->key, update->expression, update->values,
                               [alive, callback](bool ok, const std::string& error) {
      if (auto a = alive.lock(); !a || !*a) return;
      if (!ok) Log(kTag, error);
      if (callback) callback(ok);
    });
  };
  Guard(std::move(issue), std::move(fail), true);
}

// Updates the row if the conditions hold at the moment of writing. The callback's second value is
// true when they did not hold, so a caller can tell a lost race from an error, which gives (false,
// false).
void AWSManager::UpdateDataInAWSIf(const std::string& table, const std::vector<AttributeField>& keys,
                                   const std::vector<AttributeField>& values, UpdateExpressionType type,
                                   const std::vector<QueryConditions>& conditions, ClaimCallback callback) {
  auto fail = [callback] {
    if (callback) callback(false, false);
  };
  auto issue = [this, table, keys, values, type, conditions, callback, fail] {
    auto update = PrepareUpdate(keys, values, type);
    if (!update) {
      Log(kTag, update.error());
      return fail();
    }
    std::string condition;
    TableRow allValues = update->values;
    for (const auto& c : conditions) {
      auto typed = Typed(c.fieldValue, c.fieldDataType);
      // The prefix keeps the condition's value apart from the new value of the same field. Setting
      // Owner to "b" where it is now "a" sends "SET Owner = :Owner" with the condition "Owner =
      // :if_Owner". Two conditions on one field would still share a name, so the second is refused
      // as a clash.
      const std::string name = ":if_" + c.fieldName;
      const bool clash = std::any_of(allValues.begin(), allValues.end(), [&](const auto& v) { return v.first == name; });
      if (!typed || clash) {
        Log(kTag, c.fieldName + ": condition cannot be sent");
        return fail();
      }
      if (!condition.empty()) condition += " AND ";
      condition += c.fieldName + " " + ConditionText(c.condition) + " " + name;
      allValues.emplace_back(name, *typed);
    }
    // An empty condition would turn this into an unconditional write, so it is treated as an
    // error.
    if (condition.empty()) {
      Log(kTag, "a conditional update needs a condition");
      return fail();
    }
    services_->tables().UpdateIf(table, update->key, update->expression, condition, allValues,
                                 ClaimAnswer(alive_, callback));
  };
  Guard(std::move(issue), std::move(fail), true);
}

// Inserts a row if there is none under its key yet. The first field has to be the key, since its
// name is the one given to PutIfAbsent. A row already present is reported as lost, (false, true),
// and an empty field list as (false, false).
void AWSManager::InsertNewDataInAWS(const std::string& table, const std::vector<AttributeField>& fields,
                                    ClaimCallback callback) {
  auto fail = [callback] {
    if (callback) callback(false, false);
  };
  auto issue = [this, table, fields, callback, fail] {
    auto itemRow = TypedRow(fields);
    if (!itemRow) {
      Log(kTag, itemRow.error());
      return fail();
    }
    const TableRow& item = *itemRow;
    if (item.empty()) return fail();
    services_->tables().PutIfAbsent(table, item, item.front().first, ClaimAnswer(alive_, callback));
  };
  Guard(std::move(issue), std::move(fail), true);
}

// Writes the row without a condition, unlike InsertNewDataInAWS, so there is no "lost" outcome to
// report.
void AWSManager::InsertDataInAWS(const std::string& table, const std::vector<AttributeField>& fields,
                                 WriteCallback callback) {
  auto fail = [callback] {
    if (callback) callback(false);
  };
  auto issue = [this, table, fields, callback, fail] {
    auto itemRow = TypedRow(fields);
    if (!itemRow) {
      Log(kTag, itemRow.error());
      return fail();
    }
    const TableRow& item = *itemRow;
    std::weak_ptr<bool> alive = alive_;
    services_->tables().Put(table, item, [alive, callback](bool ok, const std::string& error) {
      if (auto a = alive.lock(); !a || !*a) return;
      if (!ok) Log(kTag, error);
      if (callback) callback(ok);
    });
  };
  Guard(std::move(issue), std::move(fail), true);
}

// ---- Object storage ----

void AWSManager::DownLoadDataFromS3(const std::string& bucket, const std::string& folder, const std::string& fileName,
                                    DownloadCallback callback) {
  if (!online()) return ReportLater([callback] { callback(-1, nullptr); });
  ChooseEnvironment();
  services_->objects().Get(bucket, folder + "/" + fileName, [callback](const ObjectAnswer& a) { callback(a.status, &a); });
}

// Uses the separate spot-ad client, which is why no environment is chosen first.
void AWSManager::DownSpotAdLoadDataFromS3(const std::string& bucket, const std::string& folder,
                                          const std::string& fileName, DownloadCallback callback) {
  if (!online()) return ReportLater([callback] { callback(-1, nullptr); });
  services_->spotAdObjects().Get(bucket, folder + "/" + fileName,
                                 [callback](const ObjectAnswer& a) { callback(a.status, &a); });
}

// Follows the download's conventions: -1 and a null listing when offline, otherwise the service's
// status with the listing.
void AWSManager::ListDataFromS3(const std::string& bucket, const std::string& folder, ListCallback callback) {
  if (!online()) return ReportLater([callback] { callback(-1, nullptr); });
  ChooseEnvironment();
  services_->objects().List(bucket, folder, [callback](const ObjectListing& l) { callback(l.status, &l); });
}

// Two statuses come from here and not from the service: -1 without a connection and 0 when the
// file cannot be read. The whole file is read into memory before the request is made, so later
// changes to it do not affect the upload.
void AWSManager::UploadDataToS3(const std::string& filePath, const std::string& fileName, const std::string& bucket,
                                const std::string& folder, UploadCallback callback) {
  if (!online()) return ReportLater([callback] { callback(-1, "Network Issue"); });
  auto bytes = Files::ReadBytes(filePath);
  if (!bytes) return ReportLater([callback] { callback(0, "cannot read the file to upload"); });
  ChooseEnvironment();
  services_->objects().Put(bucket, folder + "/" + fileName, std::move(*bytes), callback);
}

// ---- Consent and erasure writes ----

void AWSManager::WriteOwnRow(const char* table, const char* keyName, std::vector<AttributeField> values, const char* what,
                             StatusCallback callback) {
  auto fail = [callback, what] {
    Log(kTag, std::string(what) + " not sent");
    if (callback) callback(RequestStatus::Exception);
  };
  auto issue = [this, table, keyName, values = std::move(values), what, callback, fail] {
    // The id is read here and not when the request was made, because Guard may have fetched it in
    // between.
    auto key = TypedRow({{keyName, UniqueId(), DataType::String}});
    auto expr = UpdateExpression(values, UpdateExpressionType::SET);
    if (!key || !expr) {
      Log(kTag, !key ? key.error() : expr.error());
      return fail();
    }
    std::weak_ptr<bool> alive = alive_;
    services_->tables().Update(table, *key, expr->first, expr->second,
                               [alive, what, callback](bool ok, const std::string& error) {
                                 if (auto a = alive.lock(); !a || !*a) return;
                                 if (!ok) Log(kTag, error);
                                 Log(kTag, std::string(what) + " success : " + (ok ? "True" : "False"));
                                 if (callback) callback(ok ? RequestStatus::Success : RequestStatus::Exception);
                               });
  };
  Guard(std::move(issue), std::move(fail), true);
}

// Copies the consent record into the profile row. The booleans are written as "True" and "False",
// which Typed accepts, and no one is told the outcome except the log.
void AWSManager::UpdatePersonalizeData() {
  const GDPR_Data& d = GDPRController::UserGDPR_Data();
  WriteOwnRow(kProfileTable, "UniqueId",
              {{"ads_personalized_modified", d.ads_personalized_modified ? "True" : "False", DataType::Boolean},
               {"ads_personalized_status", d.ads_personalized_status ? "True" : "False", DataType::Boolean},
               {"ads_personalized_timeStamp", d.ads_personalized_timeStamp, DataType::String}},
              "UpdatePersonalizeData", nullptr);
}

// The two times are stored as the text given, with no check of their form.
void AWSManager::UpdateDeleteReqData_Userprofile(bool status, const std::string& requestTime, const std::string& currentTime,
                                                 StatusCallback callback) {
  WriteOwnRow(kProfileTable, "UniqueId",
              {{"delete_request_status", status ? "True" : "False", DataType::Boolean},
               {"delete_request_timestamp", requestTime, DataType::String},
               {"delete_request_current_timestamp", currentTime, DataType::String}},
              "UpdateDeleteReqData_Userprofile", std::move(callback));
}

// The key field is "Unique_Id" in this table but "UniqueId" in the profile table.
// DeleteRecordFrom_DeleteReqTable has to use the same spelling to find the row written here.
void AWSManager::UpdateDeleteReqData_DeleteTable(bool /*status*/, const std::string& requestTime, StatusCallback callback) {
  WriteOwnRow(kDeleteReqTable, "Unique_Id",
              {{"GameName", std::string(GDPRController::GameName), DataType::String},
               {"Delete_Time", requestTime, DataType::String}},
              "UpdateDeleteReqData_DeleteTable", std::move(callback));
}

// Removes the player's own row from the delete-request table. The callback gets Success or
// Exception, and Exception also stands for a request that was not sent.
void AWSManager::DeleteRecordFrom_DeleteReqTable(StatusCallback callback) {
  auto fail = [callback] {
    Log(kTag, "DeleteRecordFrom_DeleteReqTable not sent");
    if (callback) callback(RequestStatus::Exception);
  };
  auto issue = [this, callback, fail] {
    auto key = TypedRow({{"Unique_Id", UniqueId(), DataType::String}});
    if (!key) {
      Log(kTag, key.error());
      return fail();
    }
    std::weak_ptr<bool> alive = alive_;
    services_->tables().Delete(kDeleteReqTable, *key, [alive, callback](bool ok, const std::string& error) {
      if (auto a = alive.lock(); !a || !*a) return;
      if (!ok) Log(kTag, error);
      Log(kTag, std::string("DeleteRecordFrom_DeleteReqTable success : ") + (ok ? "True" : "False"));
      if (callback) callback(ok ? RequestStatus::Success : RequestStatus::Exception);
    });
  };
  Guard(std::move(issue), std::move(fail), true);
}

// Gives no time when offline, posted so that the caller's own call ends first. It bypasses Guard,
// so it works before an identity id exists.
void AWSManager::GetServerTime(std::function<void(std::optional<CivilTime>)> done) {
  if (!online()) {
    std::weak_ptr<bool> alive = alive_;
    engine()->Post([alive, done = std::move(done)] {
      if (auto a = alive.lock(); a && *a) done(std::nullopt);
    });
    return;
  }
  const CloudConfig& c = services_->config();
  const bool live = UserType() != IpAddressManager::GameUser::Local;
  // The test address is used only for a Local user and only if one is configured. A Local user
  // with an empty `makerTest` falls back to the live address, and an undecided user counts as
  // live.
  const std::string& base = live || c.makerTest.empty() ? c.makerLive : c.makerTest;
  std::weak_ptr<bool> alive = alive_;
  ServerTime::Fetch(services_->http(), base, [alive, done = std::move(done)](std::optional<CivilTime> t) {
    if (auto a = alive.lock(); a && *a) done(t);
  });
}

// ---- Store-app object entry points ----

void AWSManager::DownLoadDataFromS3_WSA(const std::string&, const std::string&, const std::string&,
                                        std::function<void(int, const std::string&)>) {}

void AWSManager::ListDataFromS3_WSA(const std::string&, const std::string&, std::function<void(int, const std::string&)>) {}

// ---- Through the REST client ----

namespace {

// Type letters in the REST client's notation. String leaves the switch and shares the final return
// with values outside the enum.
const char* RestType(AWSManager::DataType t) {
  switch (t) {
    case AWSManager::DataType::Number:
      return "N";
    case AWSManager::DataType::Boolean:
      return "BOOL";
    case AWSManager::DataType::String:
      break;
  }
  return "S";
}

std::vector<AwsRest::Item> RestItems(const std::vector<AWSManager::AttributeField>& fields) {
  std::vector<AwsRest::Item> items;
  for (const auto& f : fields) items.push_back({f.fieldKey, f.fieldValue, RestType(f.fieldDataType)});
  return items;
}

// Unlike the overload for fields, this one carries the comparison along as a fourth member.
std::vector<AwsRest::Item> RestItems(const std::vector<AWSManager::QueryConditions>& conditions) {
  std::vector<AwsRest::Item> items;
  for (const auto& c : conditions) items.push_back({c.fieldName, c.fieldValue, RestType(c.fieldDataType), c.condition});
  return items;
}

// The REST rows bring no type with their values, so each becomes a string attribute. A reader that
// expects a number or a boolean from this route has to convert the text.
AWSManager::Rows TableRows(const AwsRest::Rows& rows) {
  AWSManager::Rows out;
  for (const AwsRest::Row& row : rows) {
    TableRow r;
    for (const auto& [name, value] : row) r.emplace_back(name, AttrValue{AttrType::S, value});
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace

// The REST route skips Guard, so the checks on connection, user type and id are not made here. The
// answer is delivered in one call, with no paging. Without a REST client the failure is reported
// before this method returns.
void AWSManager::ScanDataFromAWSPHP(const std::string& table,
                                    const std::optional<std::vector<QueryConditions>>& conditions,
                                    RowsCallback callback) {
  AwsRest* rest = AwsRest::Instance();
  if (!rest) {
    if (callback) callback(nullptr, true);
    return;
  }
  std::optional<std::vector<AwsRest::Item>> items;
  if (conditions) items = RestItems(*conditions);
  rest->ScanReq(table, items, [callback](bool ok, const AwsRest::Rows& rows) {
    if (!callback) return;
    if (!ok) return callback(nullptr, true);
    // The converted rows are local to this handler, so the pointer is good only until the callback
    // returns.
    const Rows out = TableRows(rows);
    callback(&out, true);
  });
}

// Failure is told by null rows, so a caller should test the pointer first. The unnamed string
// parameter is accepted but not used, and an absent projection or index is sent as an empty text.
void AWSManager::QueryDataFromAWSPHP(const std::string& table, const std::vector<QueryConditions>& conditions,
                                     const std::string&, const std::optional<std::string>& projection,
                                     const std::optional<std::string>& index, RowsCallback callback) {
  AwsRest* rest = AwsRest::Instance();
  if (!rest) {
    if (callback) callback(nullptr, false);
    return;
  }
  rest->QuaryReq(table, RestItems(conditions), projection.value_or(""), index.value_or(""),
                 [callback](bool ok, const AwsRest::Rows& rows) {
                   if (!callback) return;
                   if (!ok) return callback(nullptr, false);
                   const Rows out = TableRows(rows);
                   callback(&out, true);
                 });
}

// Keys and values go to the REST client as separate lists, and no expression text is built here.
// The two unnamed strings are not used.
void AWSManager::UpdateDataFromAWSPHP(const std::string& table, const std::vector<AttributeField>& keys,
                                      const std::vector<AttributeField>& values, UpdateExpressionType type,
                                      const std::string&, const std::string&, WriteCallback callback) {
  AwsRest* rest = AwsRest::Instance();
  if (!rest) {
    if (callback) callback(false);
    return;
  }
  rest->UpdateReq(table, RestItems(keys), RestItems(values),
                  type == UpdateExpressionType::ADD ? AwsRest::AWSUpdateType::add : AwsRest::AWSUpdateType::set,
                  [callback](bool ok) {
                    if (callback) callback(ok);
                  },
                  "NotSet");
}

// Reports plain success or failure; a row that already exists is not told apart as it is in
// InsertNewDataInAWS.
void AWSManager::InsertDataFromAWSPHP(const std::string& table, const std::vector<AttributeField>& values,
                                      WriteCallback callback) {
  AwsRest* rest = AwsRest::Instance();
  if (!rest) {
    if (callback) callback(false);
    return;
  }
  rest->InsertReq(table, RestItems(values), [callback](bool ok) {
    if (callback) callback(ok);
  }, "NotSet");
}

// Gets the id through the REST client. The answer carries the id itself, which is stored at once,
// so this path has no Processing result and needs no second call. An answer without an id counts
// as a failure, which keeps an empty text out of the settings store.
void AWSManager::FetchUserCognitoIdForWindows(StatusCallback callback) {
  auto report = [callback](RequestStatus s) {
    if (callback) callback(s);
  };
  AwsRest* rest = AwsRest::Instance();
  if (!online() || !rest) return report(RequestStatus::Exception);
  if (!UniqueId().empty()) return report(RequestStatus::Success);
  std::weak_ptr<bool> alive = alive_;
  rest->GetCognito([this, alive, report](bool ok, const std::string& identityId) {
    if (auto a = alive.lock(); !a || !*a) return;
    if (!ok || identityId.empty()) return report(RequestStatus::Exception);
    SetUniqueId(identityId);
    report(RequestStatus::Success);
  });
}

}  // namespace pel
