// The read-only dictionary view: reads pass through (and follow later changes of the dictionary),
// changes fail with the read-only message and leave the dictionary alone.
#include "state/core/read_only_dictionary.h"

#include <gtest/gtest.h>

#include <string>

namespace pel {
namespace {

TEST(ReadOnlyDictionary, ReadsPassThroughAndChangesFail) {
  std::map<std::string, int> dict{{"a", 1}, {"b", 2}};
  ReadOnlyDictionary<std::string, int> view(dict);
  EXPECT_TRUE(view.IsReadOnly());
  EXPECT_TRUE(view.ContainsKey("a"));
  EXPECT_FALSE(view.ContainsKey("z"));
  int v = -1;
  EXPECT_TRUE(view.TryGetValue("b", v));
  EXPECT_EQ(v, 2);
  EXPECT_FALSE(view.TryGetValue("z", v));
  EXPECT_EQ(v, 2);
  EXPECT_EQ(view["a"], 1);
  EXPECT_THROW(view["z"], std::out_of_range);
  EXPECT_EQ(view.Keys(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(view.Values(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(view.Contains({"a", 1}));
  EXPECT_FALSE(view.Contains({"a", 2}));
  int sum = 0;
  for (const auto& [k, val] : view) sum += val;
  EXPECT_EQ(sum, 3);

  std::vector<std::pair<std::string, int>> arr(3);
  EXPECT_TRUE(view.CopyTo(arr, 1).ok());
  EXPECT_EQ(arr[1], (std::pair<std::string, int>{"a", 1}));
  EXPECT_EQ(arr[2], (std::pair<std::string, int>{"b", 2}));
  EXPECT_FALSE(view.CopyTo(arr, 2).ok());

  using Pair = std::pair<std::string, int>;
  const std::vector<Status> changes{view.Add("c", 3), view.Add(Pair{"c", 3}), view.Remove("a"),
                                    view.Remove(Pair{"a", 1}), view.Set("a", 9), view.Clear()};
  for (const Status& st : changes) {
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error(), "This dictionary is read-only");
  }
  EXPECT_EQ(dict, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));

  // A view, not a copy: it shows what the dictionary holds now.
  dict["c"] = 3;
  EXPECT_EQ(view.Count(), 3u);
}

}  // namespace
}  // namespace pel
