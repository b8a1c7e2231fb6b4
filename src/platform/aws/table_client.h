// The key-value database's client (the JSON protocol of its version 2012-08-10): query, scan, put,
// update and delete, signed with the identity's temporary credentials. A query or scan answers page by
// page; QueryAll / ScanAll follow every page (each page reaches the callback, the last with last=true).
// Rows are read defensively: only S, N (a decimal number) and BOOL values are kept; an attribute of another type, a malformed number or an oversized text is skipped
// and logged once per answer. Attributes come sorted by name. Without a configured cloud, or without credentials, every call fails
// once, through the main-thread queue.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/aws/aws_call.h"
#include "platform/aws/identity_client.h"

namespace pel {

enum class AttrType { S, N, BOOL };

struct AttrValue {
  AttrType type = AttrType::S;
  std::string text;  // S: the text; N: the decimal number; BOOL: "True" or "False"
  bool operator==(const AttrValue&) const = default;
};

// One row: attribute names and values (a read row is sorted by name; a written one keeps its order).
using TableRow = std::vector<std::pair<std::string, AttrValue>>;

const AttrValue* FindAttr(const TableRow& row, std::string_view name);

struct TablePage {
  bool ok = false;
  std::vector<TableRow> rows;
  std::optional<TableRow> lastKey;  // more pages follow when set
  std::string error;
};

struct TableQuery {
  std::string table;
  std::string keyCondition;
  TableRow values;  // expression values (":name" -> value)
  std::string projection;  // "" none
  std::string index;       // "" none
  bool forward = true;
  int limit = -1;  // -1: no page size
  std::optional<TableRow> startKey;
};

struct TableScan {
  std::string table;
  std::string filter;  // "" none: the whole table
  TableRow values;
  std::optional<TableRow> startKey;
};

class TableClient {
 public:
  using PageDone = std::function<void(const TablePage& page)>;
  using AllDone = std::function<void(const TablePage& page, bool last)>;
  using WriteDone = std::function<void(bool ok, const std::string& error)>;

  TableClient(AwsContext context, IdentityClient& identity);
  ~TableClient();

  void SetRegion(std::string region) { region_ = std::move(region); }

  void Query(const TableQuery& query, PageDone done);
  void Scan(const TableScan& scan, PageDone done);
  // Every page, in order; a failed page ends it (ok false, last true).
  void QueryAll(TableQuery query, AllDone done);
  void ScanAll(TableScan scan, AllDone done);

  void Put(const std::string& table, const TableRow& item, WriteDone done);
  // The put made only when no row with that key attribute exists yet ("ConditionalCheckFailedException"
  // in the error otherwise).
  void PutIfAbsent(const std::string& table, const TableRow& item, const std::string& keyAttribute, WriteDone done);
  void Update(const std::string& table, const TableRow& key, const std::string& updateExpression,
              const TableRow& values, WriteDone done);
  // The update made only while `condition` holds on the stored row (values hold the names of both
  // expressions); a row that no longer meets it fails with "ConditionalCheckFailedException" in the error.
  void UpdateIf(const std::string& table, const TableRow& key, const std::string& updateExpression,
                const std::string& condition, const TableRow& values, WriteDone done);
  void Delete(const std::string& table, const TableRow& key, WriteDone done);

  // The request bodies, for tests and benchmarks.
  static Json QueryBody(const TableQuery& query);
  static Json ScanBody(const TableScan& scan);
  static Json ItemJson(const TableRow& row);
  // Reads the rows of an answer ("Items"), skipping what cannot be trusted; `skipped` counts the values.
  static std::vector<TableRow> ReadRows(const Json& items, int& skipped);

 private:
  void Call(const std::string& operation, Json body, std::function<void(Result<Json>)> done);

  AwsContext context_;
  IdentityClient& identity_;
  std::string region_ = "us-west-2";
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pel
