// The pieces the reply builders share: envelopes, lists, page info and the
// one-line text, checked by the text they write.

#include "tests/support/ReplyJson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ReplyJson, PageInfoOfAPage)
{
    EXPECT_EQ(ReplyJson::compact(ReplyJson::pageInfo(3, true, 4)),
              R"({"first":1,"hasNext":true,"hasPre":true,"nextPage":4,"pageNo":3,"pageSize":10,"prePage":2,)"
              R"("totalCount":0,"totalPages":0})");

    struct Case
    {
        int pageNo;
        bool hasNext;
        int nextPage;
        bool hasPre;
        int prePage;
    };
    const Case cases[] = {
        {0, false, 1, false, 1}, {1, false, 1, false, 1}, {1, true, 2, false, 1}, {2, false, 3, true, 1},
        {7, true, 8, true, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pageNo);
        const Json::Value info = ReplyJson::pageInfo(c.pageNo, c.hasNext, c.nextPage);
        EXPECT_EQ(info.getMemberNames().size(), 9u);
        EXPECT_EQ(info["pageNo"].asInt(), c.pageNo);
        EXPECT_EQ(info["hasNext"].asBool(), c.hasNext);
        EXPECT_EQ(info["nextPage"].asInt(), c.nextPage);
        EXPECT_EQ(info["hasPre"].asBool(), c.hasPre);
        EXPECT_EQ(info["prePage"].asInt(), c.prePage);
        EXPECT_EQ(info["first"].asInt(), 1);
        EXPECT_EQ(info["pageSize"].asInt(), 10);
        EXPECT_EQ(info["totalCount"].asInt(), 0);
        EXPECT_EQ(info["totalPages"].asInt(), 0);
    }
}

TEST(ReplyJson, ArraysKeepTheOrderOfTheirItems)
{
    const std::vector<std::string> words = {"奶粉", "b", "a"};
    EXPECT_EQ(ReplyJson::compact(ReplyJson::arrayOf(words), true), R"(["奶粉","b","a"])");
    EXPECT_EQ(ReplyJson::compact(ReplyJson::arrayOf(words)), R"(["\u5976\u7c89","b","a"])");
    EXPECT_EQ(ReplyJson::compact(ReplyJson::arrayOf(std::vector<std::string>())), "[]");

    const std::vector<int> numbers = {3, 1, 2};
    int calls = 0;
    const Json::Value squares = ReplyJson::arrayOf(numbers, [&calls](int n) {
        ++calls;
        Json::Value entry(Json::objectValue);
        entry["n"] = n * n;
        return entry;
    });
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(ReplyJson::compact(squares), R"([{"n":9},{"n":1},{"n":4}])");
    EXPECT_TRUE(ReplyJson::arrayOf(std::vector<int>(), [](int n) { return Json::Value(n); }).isArray());
}

TEST(ReplyJson, AListReplyIsAnAcceptedEnvelopeWithTheList)
{
    EXPECT_EQ(ReplyJson::compact(ReplyJson::withList("floorList", ReplyJson::arrayOf(std::vector<std::string>{"x"}))),
              R"({"errorCode":"y","errorText":"","floorList":["x"]})");
    EXPECT_EQ(ReplyJson::compact(ReplyJson::withList("rows", Json::Value(Json::arrayValue))),
              R"({"errorCode":"y","errorText":"","rows":[]})");
}

} // namespace
