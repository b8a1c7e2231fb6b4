// The lobby filter: a recursive-descent parser into a small tree (OR of AND of NOT of comparisons) and
// its evaluation against a property table. Depth and length are bounded, so an outside filter text can
// neither recurse without end nor take long.
#include "platform/relay/sql_filter.h"

#include <cctype>

#include "platform/base/numtext.h"

namespace pel {

// Turns filter text into a small tree and tests a room's properties against it. Parse runs a
// Parser whose methods call each other from loosest to tightest binding: Or, And, Not, Primary,
// and back to Or inside parentheses. They share one cursor and one depth count, and a null node
// means failure and travels up to Parse. Matches walks the finished tree with Eval, while
// AsEqualities walks it with Equalities to see whether it flattens to plain pairs. A filter
// without a root stands for blank text.
struct SqlFilter::Node {
  enum class Op { Or, And, Not, Compare } op = Op::Compare;
  std::shared_ptr<const Node> a, b;
  std::string key;
  std::string cmp;  // "=", "<>", "<", ">", "<=", ">="
  bool literalIsText = false;
  std::int64_t number = 0;
  std::string text;
};

namespace {

constexpr std::size_t kMaxFilterLength = 512;
// Parentheses and NOT draw on the same count, and the outermost Or already takes one level, so 15
// nested parentheses pass and a 16th fails.
constexpr int kMaxDepth = 16;

struct Parser {
  std::string_view s;
  std::size_t i = 0;
  int depth = 0;
  std::string error;

  void Skip() {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  }
  // Takes a keyword at the cursor without regard to case. Only the input is upper-cased, so w must
  // be given in capitals. On a miss the skipped blanks stay consumed but the word itself does not.
  bool Word(std::string_view w) {
    Skip();
    if (s.size() - i < w.size()) return false;
    for (std::size_t k = 0; k < w.size(); ++k)
      if (std::toupper(static_cast<unsigned char>(s[i + k])) != w[k]) return false;
    const std::size_t end = i + w.size();
    // The keyword must end here, so a property such as ORDER or NOT_X is not cut into OR or NOT
    // plus a remainder.
    if (end < s.size() && (std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '_')) return false;
    i = end;
    return true;
  }
  using NodeP = std::shared_ptr<SqlFilter::Node>;
  NodeP Fail(std::string why) {
    // The first reason is kept because it comes from the innermost failure.
    if (error.empty()) error = std::move(why);
    return nullptr;
  }
  NodeP Or() {
    if (++depth > kMaxDepth) return Fail("filter nested too deeply");
    NodeP left = And();
    // Looping instead of recursing makes chains group to the left and cost no depth: a=1 OR b=2 OR
    // c=3 becomes (a OR b) OR c.
    while (left && Word("OR")) {
      NodeP right = And();
      // Failure paths leave depth as it is, which does no harm because a null result ends the
      // whole parse.
      if (!right) return nullptr;
      auto n = std::make_shared<SqlFilter::Node>();
      n->op = SqlFilter::Node::Op::Or;
      n->a = left;
      n->b = right;
      left = n;
    }
    --depth;
    return left;
  }
  NodeP And() {
    NodeP left = Not();
    while (left && Word("AND")) {
      NodeP right = Not();
      if (!right) return nullptr;
      auto n = std::make_shared<SqlFilter::Node>();
      n->op = SqlFilter::Node::Op::And;
      n->a = left;
      n->b = right;
      left = n;
    }
    return left;
  }
  // NOT applies to the next NOT or primary only, so NOT a=1 AND b=2 reads as (NOT a=1) AND b=2.
  NodeP Not() {
    if (Word("NOT")) {
      if (++depth > kMaxDepth) return Fail("filter nested too deeply");
      NodeP inner = Not();
      --depth;
      if (!inner) return nullptr;
      auto n = std::make_shared<SqlFilter::Node>();
      n->op = SqlFilter::Node::Op::Not;
      n->a = inner;
      return n;
    }
    return Primary();
  }
  NodeP Primary() {
    Skip();
    if (i < s.size() && s[i] == '(') {
      ++i;
      NodeP inner = Or();
      Skip();
      if (!inner) return nullptr;
      if (i >= s.size() || s[i] != ')') return Fail("missing )");
      ++i;
      return inner;
    }
    auto n = std::make_shared<SqlFilter::Node>();
    const std::size_t start = i;
    while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
    if (i == start || std::isdigit(static_cast<unsigned char>(s[start]))) return Fail("expected a property name");
    n->key = std::string(s.substr(start, i - start));
    Skip();
    // Two-character operators come first. If < were tried before <=, the text C0<=5 would leave =5
    // to be read as a literal, and fail.
    static constexpr std::string_view kOps[] = {"<>", "!=", "<=", ">=", "=", "<", ">"};
    for (std::string_view op : kOps)
      if (s.substr(i, op.size()) == op) {
        // Both spellings of inequality are stored as <>, so Compare has one form to test.
        n->cmp = op == "!=" ? "<>" : std::string(op);
        i += op.size();
        break;
      }
    if (n->cmp.empty()) return Fail("expected a comparison after " + n->key);
    Skip();
    if (i < s.size() && s[i] == '\'') {
      ++i;
      // Text runs to the next quote with no escape form, so a literal cannot contain a quote.
      const std::size_t t = i;
      while (i < s.size() && s[i] != '\'') ++i;
      if (i >= s.size()) return Fail("unterminated text");
      n->literalIsText = true;
      n->text = std::string(s.substr(t, i - t));
      ++i;
      return n;
    }
    const std::size_t t = i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    auto v = ParseInt64(s.substr(t, i - t));
    if (!v) return Fail("expected a number or a quoted text");
    n->number = *v;
    return n;
  }
};

bool Compare(const std::string& cmp, int order) {
  if (cmp == "=") return order == 0;
  if (cmp == "<>") return order != 0;
  if (cmp == "<") return order < 0;
  if (cmp == ">") return order > 0;
  if (cmp == "<=") return order <= 0;
  return order >= 0;
}

bool Eval(const SqlFilter::Node& n, const RelayTable& props) {
  using Op = SqlFilter::Node::Op;
  switch (n.op) {
    case Op::Or: return Eval(*n.a, props) || Eval(*n.b, props);
    case Op::And: return Eval(*n.a, props) && Eval(*n.b, props);
    case Op::Not: return !Eval(*n.a, props);
    case Op::Compare: break;
  }
  const RelayValue* v = props.Find(n.key);
  // False applies to the comparison, not the filter: without C0, C0<>1 is false but NOT C0=1 is
  // true.
  if (!v) return false;
  if (n.literalIsText) {
    const std::string* t = v->AsText();
    if (!t) return false;
    return Compare(n.cmp, t->compare(n.text) < 0 ? -1 : (t->compare(n.text) > 0 ? 1 : 0));
  }
  // Integers are compared as integers first, since a double cannot hold each 64-bit value exactly.
  if (auto i = v->AsInteger()) return Compare(n.cmp, *i < n.number ? -1 : (*i > n.number ? 1 : 0));
  if (auto d = v->AsNumber()) {
    const double x = static_cast<double>(n.number);
    return Compare(n.cmp, *d < x ? -1 : (*d > x ? 1 : 0));
  }
  return false;
}

// Collects pairs left to right, so C0=0 AND C1=2 gives (C0,0), (C1,2). Once ok turns false, out
// may hold a partial list, and the caller must discard it.
void Equalities(const SqlFilter::Node& n, std::vector<std::pair<std::string, std::int64_t>>& out, bool& ok) {
  using Op = SqlFilter::Node::Op;
  if (n.op == Op::And) {
    Equalities(*n.a, out, ok);
    Equalities(*n.b, out, ok);
  } else if (n.op == Op::Compare && n.cmp == "=" && !n.literalIsText) {
    out.emplace_back(n.key, n.number);
  } else {
    ok = false;
  }
}

}  // namespace

Result<SqlFilter> SqlFilter::Parse(std::string_view text) {
  if (text.size() > kMaxFilterLength) return Result<SqlFilter>::Fail("filter too long");
  SqlFilter f;
  Parser p{text};
  p.Skip();
  if (p.i == text.size()) return f;
  auto root = p.Or();
  if (!root) return Result<SqlFilter>::Fail("filter: " + p.error);
  p.Skip();
  // The grammar can stop early: C0=1 C1=2 parses its first comparison and is refused at position
  // 5.
  if (p.i != text.size()) return Result<SqlFilter>::Fail("filter: unexpected text at " + std::to_string(p.i));
  f.root_ = std::move(root);
  return f;
}

bool SqlFilter::Matches(const RelayTable& properties) const { return !root_ || Eval(*root_, properties); }

std::optional<std::vector<std::pair<std::string, std::int64_t>>> SqlFilter::AsEqualities() const {
  std::vector<std::pair<std::string, std::int64_t>> out;
  // A blank filter yields an empty list, not nullopt, because no conditions is still a
  // conjunction.
  if (!root_) return out;
  bool ok = true;
  Equalities(*root_, out, ok);
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace pel
