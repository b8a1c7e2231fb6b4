// The game's one cloud client of the main scene: the player's identity id (kept under "UserUniqueId"),
// four table operations that build the database's expressions from the game's request records, object
// downloads, listings and uploads, and the test-device flag. Every operation answers on the main thread
// through its callback.
//
// The table operations pass a guard first: the client must have been started (callInitOfAwsData) and
// the cloud reachable, the user type decided (else the decision is asked for and the call repeated), and
// the identity id known (else it is fetched and the call repeated on success). Where that guard gives up
// (not started, offline, no identity, a request that cannot be sent), the callback is called once with a
// failure - (no rows, completed) for reads, false for writes - so that no caller waits forever.
// Query and scan deliver every page: each page but the last with completed = false.
// Without a --cloud file, or while the device reaches no network, the client is offline: table calls
// fail once, object calls answer -1.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/aws/cloud_services.h"
#include "platform/base/datetime.h"
#include "platform/engine/event.h"
#include "platform/engine/routine.h"
#include "platform/services/device_network.h"
#include "state/core/singleton.h"

namespace pel {

class AWSManager : public Singleton<AWSManager> {
 public:
  enum class RequestStatus { Success = 1, Exception = 2, Processing = 3 };
  enum class DataType { String = 0, Number = 1, Boolean = 2 };
  enum class conditionExpression {
    Equals = 0,
    NotEquals = 1,
    GreaterThen = 2,
    GreaterThenOrEquals = 3,
    LessThen = 4,
    LessThenOrEquals = 5
  };
  enum class UpdateExpressionType { SET = 0, ADD = 1 };

  struct AttributeField {
    std::string fieldKey;
    std::string fieldValue;
    DataType fieldDataType = DataType::String;
  };
  struct QueryConditions {
    std::string fieldName;
    std::string fieldValue;
    DataType fieldDataType = DataType::String;
    conditionExpression condition = conditionExpression::Equals;
  };
  struct AttributeData {
    std::string DataName;
    std::string DataValue;
  };

  using Rows = std::vector<TableRow>;
  // rows: none when the request failed; completed: false while more pages follow.
  using RowsCallback = std::function<void(const Rows* rows, bool completed)>;
  using WriteCallback = std::function<void(bool ok)>;
  using StatusCallback = std::function<void(RequestStatus)>;
  // Conditional writes. ok: the row was changed; lost: the row did not meet the condition.
  using ClaimCallback = std::function<void(bool ok, bool lost)>;
  using DownloadCallback = std::function<void(int status, const ObjectAnswer* answer)>;
  using ListCallback = std::function<void(int status, const ObjectListing* listing)>;
  using UploadCallback = std::function<void(int status, const std::string& message)>;

  static constexpr const char* kUniqueIdKey = "UserUniqueId";
  static constexpr const char* kLocalTestDeviceKey = "isLocalTestDevice";
  static constexpr const char* kDevicesTable = "DevicesInfo";

  // Raised once when the client starts (true); and whenever the identity id has become known (true).
  static inline Event<bool> OnAWSInitDone;
  static inline Event<bool> OnAWSUniqueIdFatched;

  // The cloud the next manager talks to (the program's --cloud file; none: offline). Read in Awake.
  static void SetCloudConfig(CloudConfig config);
  // The platform's advertising id, asked for asynchronously (none on the desktop: never answers).
  static inline std::function<void(std::function<void(const std::string&)>)> AdvertisingIdSource;

  AWSManager() = default;
  AWSManager(const AWSManager&) = delete;  // owns the cloud clients: one per game
  void Awake() override;
  void OnDestroy() override;

  // ---- Start and identity ----
  void callInitOfAwsData();
  std::string UniqueId() const;
  void SetUniqueId(const std::string& id);
  void FetchUserCognitoId(StatusCallback callback);
  void AWSCognitoFatchRecursion(int attempt);
  void RemoveCognitoId();
  std::string GetShortUniqueId() const;

  // ---- Test device ----
  bool isTestDevice();
  void getLocalTestDeviceStatus(const std::string& advertisingId);

  // ---- Tables ----
  void QueryDataFromAWS(const std::string& table, const std::vector<QueryConditions>& conditions,
                        const std::optional<std::string>& projection, const std::optional<std::string>& index,
                        bool scanForward, int limit, const std::optional<TableRow>& startKey, RowsCallback callback);
  void ScanDataFromAWS(const std::string& table, const std::optional<std::vector<QueryConditions>>& conditions,
                       const std::optional<TableRow>& startKey, RowsCallback callback);
  void UpdateDataInAWS(const std::string& table, const std::vector<AttributeField>& keys,
                       const std::vector<AttributeField>& values, UpdateExpressionType type, WriteCallback callback);
  void InsertDataInAWS(const std::string& table, const std::vector<AttributeField>& fields, WriteCallback callback);
  // The insert made only when no row with the first field's key exists (lost: one exists).
  void InsertNewDataInAWS(const std::string& table, const std::vector<AttributeField>& fields, ClaimCallback callback);
  // The update made only while every condition holds on the stored row (the condition values are sent
  // as ":if_<name>", apart from the update's). ok: the row was changed; lost: the row no longer met the
  // conditions (another writer was first). Gives up as the other writes do (ok and lost false).
  void UpdateDataInAWSIf(const std::string& table, const std::vector<AttributeField>& keys,
                         const std::vector<AttributeField>& values, UpdateExpressionType type,
                         const std::vector<QueryConditions>& conditions, ClaimCallback callback);

  // ---- Consent and erasure writes ----
  // Each passes the guard above, the delete as well, and reports a write the guard gives up on as a
  // failure (Exception), so the screens that wait for them never wait on a silent drop.
  static constexpr const char* kProfileTable = "Pelmora_UserProfile";
  static constexpr const char* kDeleteReqTable = "Personalizedata_DeleteReq_Info";
  // The consent record's personalised-ads choice into the player's profile row (SET of
  // "ads_personalized_modified", "ads_personalized_status" (BOOL) and "ads_personalized_timeStamp"); the
  // answer is only logged.
  void UpdatePersonalizeData();
  // The erasure request into the profile row: "delete_request_status" (BOOL), "delete_request_timestamp"
  // and "delete_request_current_timestamp".
  void UpdateDeleteReqData_Userprofile(bool status, const std::string& requestTime, const std::string& currentTime,
                                       StatusCallback callback);
  // The pending-request row keyed by "Unique_Id": "GameName" and "Delete_Time" (`status` is not written).
  void UpdateDeleteReqData_DeleteTable(bool status, const std::string& requestTime, StatusCallback callback);
  // Removes the player's pending-request row.
  void DeleteRecordFrom_DeleteReqTable(StatusCallback callback);
  // The maker's server time (server_time.h) from the address of the environment in use; none offline,
  // without an address, or on any failure.
  void GetServerTime(std::function<void(std::optional<CivilTime>)> done);

  // ---- Object storage (only "online" is checked) ----
  void DownLoadDataFromS3(const std::string& bucket, const std::string& folder, const std::string& fileName,
                          DownloadCallback callback);
  void DownSpotAdLoadDataFromS3(const std::string& bucket, const std::string& folder, const std::string& fileName,
                                DownloadCallback callback);
  void ListDataFromS3(const std::string& bucket, const std::string& folder, ListCallback callback);
  void UploadDataToS3(const std::string& filePath, const std::string& fileName, const std::string& bucket,
                      const std::string& folder, UploadCallback callback);
  // The store-app entry points of object storage: they do nothing and never call back.
  void DownLoadDataFromS3_WSA(const std::string& bucket, const std::string& folder, const std::string& fileName,
                              std::function<void(int status, const std::string& bytes)> callback);
  void ListDataFromS3_WSA(const std::string& bucket, const std::string& folder,
                          std::function<void(int status, const std::string& text)> callback);

  // ---- The same tables and identity through the signed REST client (AwsRest) ----
  // Fields and conditions go as the REST client's items ("S", "N" or "BOOL" by their type; a condition
  // keeps its comparison); answer rows come back with every value as text (type S). A missing REST
  // client or an answer it refuses is a failure. processIdentifier and origin change nothing.
  void ScanDataFromAWSPHP(const std::string& table, const std::optional<std::vector<QueryConditions>>& conditions,
                          RowsCallback callback);  // (rows or none, true)
  void QueryDataFromAWSPHP(const std::string& table, const std::vector<QueryConditions>& conditions,
                           const std::string& processIdentifier, const std::optional<std::string>& projection,
                           const std::optional<std::string>& index, RowsCallback callback);  // (rows or none, ok)
  void UpdateDataFromAWSPHP(const std::string& table, const std::vector<AttributeField>& keys,
                            const std::vector<AttributeField>& values, UpdateExpressionType type,
                            const std::string& processIdentifier, const std::string& origin, WriteCallback callback);
  void InsertDataFromAWSPHP(const std::string& table, const std::vector<AttributeField>& values, WriteCallback callback);
  // Offline: Exception; a known id: Success; else a new identity id from the REST client, stored (Success),
  // or Exception when none comes.
  void FetchUserCognitoIdForWindows(StatusCallback callback);

  // ---- The expressions, as sent ----
  // "a = :a AND b >= :b" and its values; fails when a name repeats or a value cannot be sent.
  static Result<std::pair<std::string, TableRow>> ConditionExpression(const std::vector<QueryConditions>& conditions);
  // "SET a = :a,b = :b" / "ADD a :a" and its values ("SET" alone for no field).
  static Result<std::pair<std::string, TableRow>> UpdateExpression(const std::vector<AttributeField>& values,
                                                                   UpdateExpressionType type);
  static Result<AttrValue> Typed(const std::string& text, DataType type);
  // The fields as a row of typed values; fails on the first that cannot be sent ("name: why").
  static Result<TableRow> TypedRow(const std::vector<AttributeField>& fields);
  // An update's key row and its expression with values, as both update calls send them.
  struct PreparedUpdate {
    TableRow key;
    std::string expression;
    TableRow values;
  };
  static Result<PreparedUpdate> PrepareUpdate(const std::vector<AttributeField>& keys,
                                              const std::vector<AttributeField>& values, UpdateExpressionType type);
  static const char* ConditionText(conditionExpression c);
  static const char* StatusName(RequestStatus s);

  bool isAWSAvailable = false;
  int isLocalTestDevice = -1;

  // The clients (tests reach the emulators through them).
  CloudServices* services() const { return services_.get(); }

 private:
  // A configured cloud on a device that reaches the network (DeviceNetwork, which the whole game reads).
  bool online() const { return services_ && services_->configured() && DeviceNetwork::isInternetAvailable(); }
  void ChooseEnvironment();
  // The guard; `issue` sends the request, `fail` reports the give-up once; `logStatus` logs the identity
  // status name when the identity fetch gives up.
  void Guard(std::function<void()> issue, std::function<void()> fail, bool logStatus);
  Routine WaitThen(double seconds, std::function<void()> then);
  // A SET of `values` on the row of `table` whose `keyName` is the identity id (read when the guard has
  // passed), answered as a status and logged as "<what> success : True|False".
  void WriteOwnRow(const char* table, const char* keyName, std::vector<AttributeField> values, const char* what,
                   StatusCallback callback);
  void ReportLater(std::function<void()> fail);

  std::unique_ptr<CloudServices> services_;
  bool environmentChosen_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  mutable bool badIdLogged_ = false;
};

}  // namespace pel
