// The signed REST client of the main scene: talks to object storage, the identity service and the
// database over plain HTTP(S), signing every request itself (Signature V4), on temporary credentials
// fetched from the maker's token endpoint (an MD5 proof over the maker's time). Its callers are the
// cloud client's REST variants (AWSManager ...FromAWSPHP, FetchUserCognitoIdForWindows), which nothing in
// the game's flows calls; its requests are built as their services expect them, byte for byte.
//
// Safety rules of this component:
// - requests never block a frame: every operation answers later, on the main thread, exactly once;
// - a write counts only on HTTP 200 with a JSON object that is not an error; a query or scan only with
//   such an answer holding an "Items" list;
// - values are sent as given (JSON-escaped only; no URL-form decoding, which would turn "a+b" into "a b");
//   a BOOL value is sent as a JSON boolean ("True"/"False" in any case), any other text refuses the request;
// - credentials are fetched once for all waiting operations; an answer refusing them as expired or unknown
//   makes the operation fetch them once more and retry once;
// - the token, the secret key, the proof text, Authorization headers and presigned queries are never logged.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "state/cloud/aws_manager.h"
#include "platform/aws/sigv4.h"
#include "platform/net/http_client.h"
#include "state/core/singleton.h"

namespace pel {

class AwsRest : public Singleton<AwsRest> {
 public:
  enum class Database { NotDefined = 0, Test = 1, Live = 2 };
  enum class AWSOperation { Update = 0, Insert = 1, Scan = 2, Quary = 3, Delete = 4 };
  enum class AWSUpdateType { set = 0, add = 1 };

  // A request record: attribute name, value as text, type tag ("S", "N", "BOOL") and comparison.
  struct Item {
    std::string Key;
    std::string Val;
    std::string Type = "S";
    AWSManager::conditionExpression Condition = AWSManager::conditionExpression::Equals;
  };
  // A row of an answer: (name, value as text) in the answer's order.
  using Row = std::vector<std::pair<std::string, std::string>>;
  using Rows = std::vector<Row>;

  std::string AWSAccessKey, AWSSecretKey, sessionToken;
  std::string IdentityPoolId, regionForCognito, regionForDB, regionForS3;
  Database DB = Database::NotDefined;
  int RequestTimeOut = 300;
  std::string NEWFBDatabaseURL;
  bool isLiveEnvironment = false;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  // The cloud file in use (AWSManager's, read in Awake; tests may set another).
  void SetCloudConfig(CloudConfig config);

  // ---- Credentials and time ----
  void SetUpEnvironment(bool isLiveEnv, std::function<void()> done);
  void GetServerTime(std::function<void(const std::string&)> callback);
  static std::string Md5Sum(const std::string& strToEncrypt);

  // ---- Object storage ----
  using ObjectCallback = std::function<void(bool ok, const std::string& data, const std::string& text)>;
  using TextCallback = std::function<void(bool ok, const std::string& text)>;
  using ResponseCallback = std::function<void(bool ok, const HttpResponse* response)>;
  void GetS3Object(const std::string& bucketNameWithPath, const std::string& objectKey, bool isReturnTextValue,
                   const std::string& getRegionForS3, ObjectCallback callback);
  void ListS3Object(const std::string& bucketName, const std::string& prefix, TextCallback callback);
  void ListS3Object_Main(const std::string& bucketNameWithPath, const std::string& prefix, TextCallback callback);
  void PutS3Object(const std::string& bucketName, const std::string& objectKey, const std::string& ObjectContent,
                   ResponseCallback callback);
  void PutS3ObjectChunked(const std::string& bucketName, const std::string& objectKey, const std::string& ObjectContent,
                          ResponseCallback callback);
  // Forms the presigned address of an object (kept for nothing: the address is a secret).
  void PresignedUrl(const std::string& bucketName, const std::string& objectKey);
  void GetCognito(std::function<void(bool ok, const std::string& identityId)> callback);
  static std::string ReadResponseBody(const HttpResponse* response);
  static std::string GetCurrentMethod(const std::string& callerName) { return callerName; }

  // ---- Tables ----
  void InsertReq(const std::string& tableName, const std::vector<Item>& attributeList, std::function<void(bool)> callback,
                 const std::string& callingMethod = "");
  void QuaryReq(const std::string& tableName, const std::vector<Item>& conditionList, const std::string& ProjectionExpression,
                const std::string& indexName, std::function<void(bool, const Rows&)> callback);
  void UpdateReq(const std::string& tableName, const std::vector<Item>& keyList, const std::vector<Item>& attributeList,
                 AWSUpdateType UpdateType, std::function<void(bool)> callback, const std::string& callingMethod = "");
  void ScanReq(const std::string& tableName, const std::optional<std::vector<Item>>& conditionList,
               std::function<void(bool, const Rows&)> callback);
  void DeleteReq(const std::string& tableName, const std::vector<Item>& conditionList, std::function<void(bool)> callback);

  // ---- The texts, as sent ----
  static std::string GetConditionExpression(AWSManager::conditionExpression ce);
  // The bodies; none when a value cannot be sent (a BOOL that is not true/false, an empty list a request
  // writes).
  static std::optional<std::string> InsertBody(const std::string& table, const std::vector<Item>& items);
  static std::optional<std::string> QueryBody(const std::string& table, const std::vector<Item>& conditions,
                                              const std::string& projection, const std::string& index);
  static std::optional<std::string> ScanBody(const std::string& table, const std::optional<std::vector<Item>>& conditions);
  static std::optional<std::string> UpdateBody(const std::string& table, const std::vector<Item>& keys,
                                               const std::vector<Item>& values, AWSUpdateType type);
  static std::optional<std::string> DeleteBody(const std::string& table, const std::vector<Item>& keys);
  // Bucket and key of a bucket path: "b/p/q" with "k" -> ("b", "p/q/k").
  static std::pair<std::string, std::string> SplitBucketPath(const std::string& bucketNameWithPath, const std::string& key);
  // "<bucket>.s3-<region>.amazonaws.com" (no region part for "" or us-east-1).
  static std::string ObjectHost(const std::string& bucket, const std::string& region);
  // The object storage's chunked-upload payload: content + "\n" repeated to at least 1,024 characters, 66 times.
  static std::string Make65KPayload(const std::string& content);
  // The "Items" list of a query or scan answer (empty for the other operations or without one).
  static Json ServerResponceParsing(const std::string& response, AWSOperation ao);
  static Rows ConvertPHPtoAWS(const Json& dataArray);

  // Requests to the token endpoint so far (tests).
  int tokenRequests() const { return tokenRequests_; }
  HttpClient* http() const { return http_.get(); }

 private:
  struct Signed {
    std::string method, host, path, service, region, payloadHash, body;
    SigQuery query;
    SigHeaders headers;  // beyond host and the signer's own
  };
  void Credentials(std::function<void()> then);
  void FatchToken();
  AwsCredentials Held() const;
  // Signs and sends; retries once after fetching fresh credentials when the answer refuses them.
  void Send(Signed request, std::function<void(HttpResponse)> done, bool retried = false);
  void SendPlain(HttpRequest request, std::function<void(HttpResponse)> done);
  void Table(const std::string& target, std::optional<std::string> body, std::function<void(bool, const Json*)> done);
  std::string RouteUrl(const std::string& service, const std::string& host, std::vector<std::string>& connectTo) const;

  CloudConfig config_;
  std::unique_ptr<HttpClient> http_;
  bool fetching_ = false;
  std::vector<std::function<void()>> waiting_;
  int tokenRequests_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pel
