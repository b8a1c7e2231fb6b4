/*
 * Get, List and Put follow one path: each checks that a cloud is configured, then gives Signed a
 * method, path and query. Signed waits for credentials from the identity client, signs and sends
 * the request, and passes back the raw response, which each operation turns into its own kind of
 * answer. The identity client is held by reference and must outlive this one. Callbacks going
 * through Signed are dropped once the client is destroyed.
 */
#include "platform/aws/object_client.h"

#include <pugixml.hpp>

#include <cctype>

#include "platform/formats/xml_document.h"

namespace pel {

namespace {
constexpr std::size_t kMaxKeyBytes = 1024;
constexpr std::size_t kMaxListingBytes = 16u * 1024u * 1024u;

// The casts to unsigned char matter: tolower is undefined for negative values other than EOF,
// which plain char can hold.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
// "/" and the key, percent-encoded with its slashes kept.
std::string ObjectPath(const std::string& key) {
  std::string path(1, '/');
  path.append(UriEncode(key, true));
  return path;
}
}  // namespace

ObjectClient::ObjectClient(AwsContext context, IdentityClient& identity, std::string region)
    : context_(std::move(context)), identity_(identity), region_(std::move(region)) {}

ObjectClient::~ObjectClient() { *alive_ = false; }

std::string ObjectClient::BucketHost(std::string_view bucket, std::string_view region) {
  std::string host(bucket);
  host += ".s3";
  if (!region.empty() && !EqualsNoCase(region, "us-east-1")) {
    host += '.';
    host += region;
  }
  host += ".amazonaws.com";
  return host;
}

// False means the text does not parse, nests too deeply or has another root element. A listing
// without entries is valid and gives an empty list.
bool ObjectClient::ReadListing(std::string_view xml, ObjectListing& out) {
  pugi::xml_document doc;
  if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default & ~pugi::parse_doctype)) return false;
  if (!XmlDocument::DepthWithin(doc, XmlDocument::kMaxDepth)) return false;
  pugi::xml_node root = doc.child("ListBucketResult");
  if (!root) return false;
  out.keys.clear();
  for (pugi::xml_node c = root.child("Contents"); c; c = c.next_sibling("Contents")) {
    std::string key = c.child_value("Key");
    // An entry with an empty or oversized key is skipped and does not fail the whole listing.
    if (key.empty() || key.size() > kMaxKeyBytes) continue;
    // Checked before adding, so exactly 10000 usable keys do not set the flag here; the next
    // usable one does and ends the loop.
    if (out.keys.size() >= kMaxListedKeys) {
      out.truncated = true;
      break;
    }
    out.keys.push_back(std::move(key));
  }
  if (std::string_view(root.child_value("IsTruncated")) == "true") out.truncated = true;
  return true;
}

// Starts from the status, so a body that is empty or not XML still gives "HTTP 503". With a code
// and message it reads like "HTTP 404 NoSuchKey: text". Both parts are cut to fixed lengths, and
// elements that are absent read as empty strings.
std::string ObjectClient::ErrorText(int httpStatus, std::string_view xml) {
  std::string text = "HTTP " + std::to_string(httpStatus);
  pugi::xml_document doc;
  if (!xml.empty() && doc.load_buffer(xml.data(), xml.size(), pugi::parse_default & ~pugi::parse_doctype) &&
      XmlDocument::DepthWithin(doc, XmlDocument::kMaxDepth)) {
    pugi::xml_node e = doc.child("Error");
    std::string code = e.child_value("Code"), message = e.child_value("Message");
    if (code.size() > 64) code.resize(64);
    if (message.size() > 160) message.resize(160);
    if (!code.empty()) text += " " + code;
    if (!message.empty()) text += ": " + message;
  }
  return text;
}

void ObjectClient::Signed(const std::string& method, const std::string& bucket, const std::string& path,
                          SigQuery query, std::string body, std::size_t maxBody,
                          std::function<void(HttpResponse)> done) {
  std::weak_ptr<bool> alive = alive_;
  identity_.GetCredentials([this, alive, method, bucket, path, query = std::move(query), body = std::move(body),
                            maxBody, done = std::move(done)](const AwsCredentials* c, const std::string& error) {
    // Must come before any use of a member: the client may have been destroyed while the
    // credentials were being fetched.
    if (auto a = alive.lock(); !a || !*a) return;
    if (!c) {
      // Missing credentials are reported in the form of a response, so callers handle them in the
      // same callback as a failed request.
      HttpResponse none;
      none.error = "no credentials: " + error;
      return done(std::move(none));
    }
    // The region is read only now, so a SetRegion made while waiting for credentials applies, and
    // to host and signature alike.
    const std::string host = BucketHost(bucket, region_);
    ServiceRoute route = context_.config->Route("s3", host);
    SigningRequest s;
    s.method = method;
    s.path = path;
    s.query = query;
    // The hash covers the exact bytes sent as the body and is itself a signed header, so the body
    // must not change after this.
    s.payloadHash = body.empty() ? std::string(kEmptyPayloadHash) : HexSha256(body);
    s.headers = {{"host", host}, {"x-amz-content-sha256", s.payloadHash}};
    if (method == "PUT") {
      s.headers.emplace_back("content-length", std::to_string(body.size()));
      s.headers.emplace_back("content-type", "application/octet-stream");
    }
    SigV4Signer signer;
    HttpRequest r;
    r.method = method;
    // Path and query are the same ones given to the signer; a difference between what is signed
    // and what is sent would make the service reject the request.
    r.url = route.baseUrl + path + (query.empty() ? "" : "?" + QueryString(query));
    r.connectTo = std::move(route.connectTo);
    r.headers = signer.SignHeaders(s, *c, {region_, "s3", context_.clock(), false});
    r.body = std::move(body);
    r.timeoutSeconds = *context_.timeoutSeconds;
    r.maxBodyBytes = maxBody;
    // Checked a second time because the client may also go away while the request is under way.
    context_.http->Send(std::move(r), [alive, done](HttpResponse resp) {
      if (auto a = alive.lock(); a && *a) done(std::move(resp));
    });
  });
}

void ObjectClient::Get(const std::string& bucket, const std::string& key, GetDone done) {
  // Tested before Signed, so a missing configuration gives -1, while a credentials failure later
  // gives 0.
  if (!context_.config || !context_.config->configured) {
    context_.queue->Post([done] { done(ObjectAnswer{-1, 0, "", "cloud not configured"}); });
    return;
  }
  Signed("GET", bucket, ObjectPath(key), {}, "", kMaxObjectBytes, [done](HttpResponse resp) {
    ObjectAnswer a;
    a.httpStatus = resp.status;
    if (resp.ok()) {
      a.status = 1;
      a.bytes = std::move(resp.body);
    } else {
      a.status = 0;
      // Only a completed transfer has an answer to read a code from; otherwise the transport's own
      // error text is used.
      a.error = resp.transferred() ? ErrorText(resp.status, resp.body) : resp.error;
    }
    done(a);
  });
}

void ObjectClient::List(const std::string& bucket, const std::string& prefix, ListDone done) {
  if (!context_.config || !context_.config->configured) {
    context_.queue->Post([done] { done(ObjectListing{-1, {}, false, "cloud not configured"}); });
    return;
  }
  Signed("GET", bucket, "/", {{"list-type", "2"}, {"prefix", prefix}}, "", kMaxListingBytes, [done](HttpResponse resp) {
    ObjectListing l;
    // Both failure branches leave status at its default of 0; only a listing that was read sets 1.
    if (!resp.ok()) {
      l.error = resp.transferred() ? ErrorText(resp.status, resp.body) : resp.error;
    } else if (!ReadListing(resp.body, l)) {
      l.error = "answer is not a listing";
    } else {
      l.status = 1;
    }
    done(l);
  });
}

void ObjectClient::Put(const std::string& bucket, const std::string& key, std::string bytes, PutDone done) {
  if (!context_.config || !context_.config->configured) {
    context_.queue->Post([done] { done(-1, "Network Issue"); });
    return;
  }
  // The 64 KiB limit is for the service's answer, not for the bytes uploaded.
  Signed("PUT", bucket, ObjectPath(key), {}, std::move(bytes), 64 * 1024, [done](HttpResponse resp) {
    if (resp.ok()) return done(1, "Successful");
    done(0, resp.transferred() ? ErrorText(resp.status, resp.body) : resp.error);
  });
}

}  // namespace pel
