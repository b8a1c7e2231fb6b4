/*
 * Turns table operations into signed JSON requests to DynamoDB and the answers into rows or a
 * plain success flag. The operations build a body and pass it to Call, which fetches credentials,
 * signs, sends and hands back parsed JSON. Reads then go through PageOf, and the follow-all forms
 * issue the next request from the key the last page ended at. All pending callbacks share a flag
 * with the client: once the client is destroyed they are dropped, so a caller may never hear back.
 */
#include "platform/aws/table_client.h"

#include <cctype>

#include "platform/base/log.h"

namespace pel {

namespace {

constexpr std::size_t kMaxNameBytes = 255;
constexpr std::size_t kMaxTextBytes = 400 * 1024;  // the database's own item limit
constexpr std::size_t kMaxNumberChars = 40;

// Checks the form only and the text is never converted, so no precision is lost. "-1.5e3", ".5"
// and "5." pass; ".", "1e" and "1 " do not.
bool IsDecimalNumber(std::string_view s) {
  if (s.empty() || s.size() > kMaxNumberChars) return false;
  std::size_t i = 0;
  if (s[i] == '-' || s[i] == '+') ++i;
  std::size_t digits = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    std::size_t exp = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++exp;
    if (exp == 0) return false;
  }
  return i == s.size();
}

// Case is ignored, so both the "True" that ReadRows writes and a plain "true" count. Any other
// text, the empty one included, is sent as false.
bool IsTrueText(std::string_view s) {
  if (s.size() != 4) return false;
  for (std::size_t i = 0; i < 4; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != "true"[i]) return false;
  return true;
}

Json ValueJson(const AttrValue& v) {
  switch (v.type) {
    case AttrType::S: return Json{{"S", v.text}};
    // A number travels as a JSON string, as the protocol wants, and is not checked here; the
    // caller must supply valid decimal text.
    case AttrType::N: return Json{{"N", v.text}};
    case AttrType::BOOL: return Json{{"BOOL", IsTrueText(v.text)}};
  }
  return Json{{"S", v.text}};
}

std::optional<TableRow> ReadKey(const Json& answer, int& skipped) {
  auto it = answer.find("LastEvaluatedKey");
  // A missing or empty key means that there are no further pages.
  if (it == answer.end() || !it->is_object() || it->empty()) return std::nullopt;
  // Wrapped as an array of one row so that the key passes the same checks as any other row. A key
  // with no readable attribute counts as none, which ends the paging.
  Json one = Json::array({*it});
  auto rows = TableClient::ReadRows(one, skipped);
  if (rows.empty() || rows[0].empty()) return std::nullopt;
  return rows[0];
}

}  // namespace

// A linear search that returns the first match or null. The pointer refers into the row and is
// good only while the row lives unchanged.
const AttrValue* FindAttr(const TableRow& row, std::string_view name) {
  for (const auto& [n, v] : row)
    if (n == name) return &v;
  return nullptr;
}

// The identity client is held by reference and must outlive this one.
TableClient::TableClient(AwsContext context, IdentityClient& identity)
    : context_(std::move(context)), identity_(identity) {}

// Callbacks hold only weak references to the flag. Clearing it as well covers a callback that is
// running now and still keeps the flag alive.
TableClient::~TableClient() { *alive_ = false; }

Json TableClient::ItemJson(const TableRow& row) {
  // Starts as an object so that an empty row gives {} and not null. If a name occurs twice, the
  // later value replaces the earlier.
  Json j = Json::object();
  for (const auto& [name, value] : row) j[name] = ValueJson(value);
  return j;
}

std::vector<TableRow> TableClient::ReadRows(const Json& items, int& skipped) {
  std::vector<TableRow> rows;
  if (!items.is_array()) return rows;
  rows.reserve(items.size());
  for (const Json& item : items) {
    if (!item.is_object()) {
      // An item that is not an object costs the whole row and counts as one. A bad attribute
      // further down costs only itself.
      ++skipped;
      continue;
    }
    TableRow row;
    row.reserve(item.size());
    for (const auto& [name, value] : item.items()) {
      // A value must carry exactly one type tag, as in {"N": "5"}; with none or several its type
      // would be unclear.
      if (name.empty() || name.size() > kMaxNameBytes || !value.is_object() || value.size() != 1) {
        ++skipped;
        continue;
      }
      const auto only = value.begin();
      const std::string& type = only.key();
      const Json& inner = only.value();
      // The size is checked through a reference, so an oversized text is refused without being
      // copied first.
      if (type == "S" && inner.is_string() && inner.get_ref<const std::string&>().size() <= kMaxTextBytes) {
        row.emplace_back(name, AttrValue{AttrType::S, inner.get<std::string>()});
      } else if (type == "N" && inner.is_string() && IsDecimalNumber(inner.get_ref<const std::string&>())) {
        row.emplace_back(name, AttrValue{AttrType::N, inner.get<std::string>()});
      } else if (type == "BOOL" && inner.is_boolean()) {
        row.emplace_back(name, AttrValue{AttrType::BOOL, inner.get<bool>() ? "True" : "False"});
      } else {
        ++skipped;
      }
    }
    // The row is kept even when all its attributes were skipped, so callers must be ready for an
    // empty row.
    rows.push_back(std::move(row));
  }
  return rows;
}

Json TableClient::QueryBody(const TableQuery& q) {
  Json j = {{"TableName", q.table}, {"KeyConditionExpression", q.keyCondition}};
  if (!q.index.empty()) j["IndexName"] = q.index;
  if (!q.values.empty()) j["ExpressionAttributeValues"] = ItemJson(q.values);
  if (!q.projection.empty()) {
    j["ProjectionExpression"] = q.projection;
    j["Select"] = "SPECIFIC_ATTRIBUTES";
  }
  j["ScanIndexForward"] = q.forward;
  // Only -1 leaves the limit out; any other number is sent as it stands.
  if (q.limit != -1) j["Limit"] = q.limit;
  // Written back in the typed form it was read from, so the key of one page can start the next.
  if (q.startKey) j["ExclusiveStartKey"] = ItemJson(*q.startKey);
  return j;
}

Json TableClient::ScanBody(const TableScan& s) {
  Json j = {{"TableName", s.table}};
  if (!s.filter.empty()) {
    j["FilterExpression"] = s.filter;
    // Values go out only together with a filter, because the database rejects expression values
    // that no expression uses.
    if (!s.values.empty()) j["ExpressionAttributeValues"] = ItemJson(s.values);
  }
  if (s.startKey) j["ExclusiveStartKey"] = ItemJson(*s.startKey);
  return j;
}

void TableClient::Call(const std::string& operation, Json body, std::function<void(Result<Json>)> done) {
  // A weak reference, so a request under way does not keep the flag alive after the client is
  // gone.
  std::weak_ptr<bool> alive = alive_;
  auto guarded = [alive, done = std::move(done)](Result<Json> r) {
    if (auto a = alive.lock(); a && *a) done(std::move(r));
  };
  if (!context_.config || !context_.config->configured) {
    // Posted rather than called, so in this case the caller's callback does not run before Call
    // returns.
    context_.queue->Post([guarded] { guarded(Result<Json>::Fail("cloud not configured")); });
    return;
  }
  // The body is turned into text once, and that same text is hashed and sent; a second dump that
  // differed in a byte would break the signature.
  identity_.GetCredentials([this, alive, operation, body = DumpJson(body), guarded](const AwsCredentials* c,
                                                                                   const std::string& error) {
    // Must come before any member is touched: the credentials may arrive after the client is
    // destroyed, and this would then dangle.
    if (auto a = alive.lock(); !a || !*a) return;
    if (!c) return guarded(Result<Json>::Fail("no credentials: " + error));
    // The signature covers this host name, while the address actually used comes from the route,
    // so the two may differ.
    const std::string host = AwsHost("dynamodb", region_);
    ServiceRoute route = context_.config->Route("dynamodb", host);
    SigningRequest s;
    s.method = "POST";
    s.path = "/";
    s.headers = {{"host", host},
                 {"content-type", "application/x-amz-json-1.0"},
                 {"x-amz-target", "DynamoDB_20120810." + operation}};
    s.payloadHash = HexSha256(body);
    SigV4Signer signer;
    HttpRequest r;
    r.method = "POST";
    r.url = route.baseUrl + "/";
    r.connectTo = std::move(route.connectTo);
    r.headers = signer.SignHeaders(s, *c, {region_, "dynamodb", context_.clock(), true});
    r.body = body;
    r.timeoutSeconds = *context_.timeoutSeconds;
    // The lambda captures no pointer to the client, so the answer may arrive after its destruction
    // and is then discarded by the guard.
    context_.http->Send(std::move(r), [guarded](HttpResponse resp) { guarded(ReadJsonAnswer(resp)); });
  });
}

namespace {
TablePage PageOf(Result<Json> r, const char* what) {
  TablePage page;
  if (!r) {
    page.error = r.error();
    return page;
  }
  int skipped = 0;
  page.ok = true;
  // A missing "Items" is read as no rows and the page is still ok. Having no rows does not mean
  // the end; only lastKey tells that.
  page.rows = TableClient::ReadRows(r->contains("Items") ? (*r)["Items"] : Json::array(), skipped);
  // Adds to the same counter as the rows, so one warning covers both.
  page.lastKey = ReadKey(*r, skipped);
  if (skipped > 0)
    LogWarning("Cloud", std::string(what) + " answer: " + std::to_string(skipped) + " value(s) of a type or form not read, skipped");
  return page;
}
}  // namespace

void TableClient::Query(const TableQuery& query, PageDone done) {
  Call("Query", QueryBody(query), [done = std::move(done)](Result<Json> r) { done(PageOf(std::move(r), "query")); });
}

void TableClient::Scan(const TableScan& scan, PageDone done) {
  Call("Scan", ScanBody(scan), [done = std::move(done)](Result<Json> r) { done(PageOf(std::move(r), "scan")); });
}

void TableClient::QueryAll(TableQuery query, AllDone done) {
  // The query is captured by value and the lambda is mutable, so each page can set its own start
  // key without touching the caller's query.
  Query(query, [this, query, done](const TablePage& page) mutable {
    const bool last = !page.ok || !page.lastKey;
    // The page is delivered before the next request is made, so pages arrive in order and at most
    // one request of the series is under way.
    done(page, last);
    if (last) return;
    query.startKey = page.lastKey;
    QueryAll(std::move(query), std::move(done));
  });
}

void TableClient::ScanAll(TableScan scan, AllDone done) {
  Scan(scan, [this, scan, done](const TablePage& page) mutable {
    // With a filter, a page may hold no rows and still have a key to go on from, so the row count
    // is not used here.
    const bool last = !page.ok || !page.lastKey;
    done(page, last);
    if (last) return;
    scan.startKey = page.lastKey;
    ScanAll(std::move(scan), std::move(done));
  });
}

// The write callbacks may be empty, as the check before the call shows; those of Query and Scan
// are called without one.
void TableClient::Put(const std::string& table, const TableRow& item, WriteDone done) {
  Call("PutItem", Json{{"TableName", table}, {"Item", ItemJson(item)}},
       [done = std::move(done)](Result<Json> r) { if (done) done(r.ok(), r.ok() ? "" : r.error()); });
}

void TableClient::PutIfAbsent(const std::string& table, const TableRow& item, const std::string& keyAttribute,
                              WriteDone done) {
  // The attribute name goes into the expression unquoted and no name placeholders are sent, so it
  // must not be one of the database's reserved words.
  Call("PutItem",
       Json{{"TableName", table}, {"Item", ItemJson(item)}, {"ConditionExpression", "attribute_not_exists(" + keyAttribute + ")"}},
       [done = std::move(done)](Result<Json> r) { if (done) done(r.ok(), r.ok() ? "" : r.error()); });
}

void TableClient::Update(const std::string& table, const TableRow& key, const std::string& updateExpression,
                         const TableRow& values, WriteDone done) {
  Json body = {{"TableName", table}, {"Key", ItemJson(key)}, {"UpdateExpression", updateExpression}};
  // Left out when empty, since an expression such as "REMOVE a" uses no values and the database
  // refuses an empty map.
  if (!values.empty()) body["ExpressionAttributeValues"] = ItemJson(values);
  Call("UpdateItem", std::move(body),
       [done = std::move(done)](Result<Json> r) { if (done) done(r.ok(), r.ok() ? "" : r.error()); });
}

// The database tests the condition and writes in one step, so no other writer can get in between,
// as could happen with a read followed by Update.
void TableClient::UpdateIf(const std::string& table, const TableRow& key, const std::string& updateExpression,
                           const std::string& condition, const TableRow& values, WriteDone done) {
  Json body = {{"TableName", table}, {"Key", ItemJson(key)}, {"UpdateExpression", updateExpression},
               {"ConditionExpression", condition}};
  if (!values.empty()) body["ExpressionAttributeValues"] = ItemJson(values);
  Call("UpdateItem", std::move(body),
       [done = std::move(done)](Result<Json> r) { if (done) done(r.ok(), r.ok() ? "" : r.error()); });
}

// Sends no condition, so deleting a row that does not exist also reports success.
void TableClient::Delete(const std::string& table, const TableRow& key, WriteDone done) {
  Call("DeleteItem", Json{{"TableName", table}, {"Key", ItemJson(key)}},
       [done = std::move(done)](Result<Json> r) { if (done) done(r.ok(), r.ok() ? "" : r.error()); });
}

}  // namespace pel
