// The login/registration reply into the live member record, and the mine
// page, account and referral replies.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include "app/model/ZJJsonReader.h"
#include "app/model/ZJMemberData.h"
#include "app/model/ZJMineInfoData.h"
#include "tests/app/model/ModelFixtures.h"

namespace
{

// A member signed in by an earlier login, as the login screen finds it.
ZJMemberData signedInMember()
{
    // Every field of this member is non-empty and distinct, so a test can tell a field the parser
    // wrote from one it left alone: the failure cases expect memberId "77", vir "1.50", cou "4",
    // token "old-token" and uname "13800138000" to come through unchanged.
    ZJMemberData member;
    member.errorCode = "y";
    member.errorText = "登录成功";
    member.memberId = "77";
    member.uname = "13800138000";
    member.vir = "1.50";
    member.cou = "4";
    member.token = "old-token";
    return member;
}

TEST(MemberParser, LoginFixtureFillsTheMemberAndLeavesUname)
{
    ZJMemberData member = signedInMember();
    // Clearing errorCode first means the "y" checked below can only have come from the fixture,
    // not from the signed-in record.
    member.errorCode.clear();
    parseMemberData(replyFixture("login.json").c_str(), &member);
    EXPECT_EQ(member.errorCode, "y");
    EXPECT_EQ(member.errorText, "登录成功");
    EXPECT_EQ(member.memberId, "315");
    EXPECT_EQ(member.vir, "5.00");
    EXPECT_EQ(member.cou, "2");
    EXPECT_EQ(member.token, "9f2c1e7a44b0d3e8");
    // uname keeps the earlier value, so the login parser is expected to leave it as the login
    // screen set it.
    EXPECT_EQ(member.uname, "13800138000");
}

TEST(MemberParser, NumbersAreWrittenAsText)
{
    // Each case gives only the "result" object and the texts the member fields must hold; the "y"
    // envelope is wrapped around it below.
    struct Case
    {
        const char* result;
        const char* memberId;
        const char* vir;
        const char* cou;
    };
    // Worked numbers: vir always shows two decimals, so 19.9 gives "19.90", -3 gives "-3.00" and
    // 0.125 gives "0.12". A fractional memberId is cut, so 3.9 gives "3", not "4". A bool cou true
    // reads as "1". The largest 32-bit id, 2147483647, still reads. Absent vir and cou give "0.00"
    // and "0".
    const Case cases[] = {
        {"{\"memberId\":315,\"vir\":19.9,\"cou\":0,\"token\":\"t\"}", "315", "19.90", "0"},
        {"{\"memberId\":3.9,\"vir\":-3,\"cou\":-5,\"token\":\"t\"}", "3", "-3.00", "-5"},
        {"{\"memberId\":2147483647,\"vir\":0.125,\"cou\":true,\"token\":\"t\"}", "2147483647", "0.12", "1"},
        {"{\"memberId\":1,\"token\":\"t\"}", "1", "0.00", "0"},   // the rest absent: the absent values
    };
    for (const Case& c : cases)
    {
        ZJMemberData member;
        // The token is always "t", so every case carries the memberId and token a "y" needs to
        // sign someone in.
        const std::string body = std::string("{\"errorCode\":\"y\",\"result\":") + c.result + "}";
        parseMemberData(body.c_str(), &member);
        EXPECT_EQ(member.errorCode, "y") << c.result;
        EXPECT_EQ(member.memberId, c.memberId) << c.result;
        EXPECT_EQ(member.vir, c.vir) << c.result;
        EXPECT_EQ(member.cou, c.cou) << c.result;
        EXPECT_EQ(member.token, "t") << c.result;
    }
}

// Replies that must not change who is signed in. Each starts from a member
// signed in by an earlier "y", whose stale envelope must not survive.
TEST(MemberParser, FailedRepliesKeepTheMemberAndClearTheStaleEnvelope)
{
    struct Case
    {
        const char* name;
        std::string body;
        const char* errorCode;
        const char* errorText;
    };
    // The whole fixture is kept so the cut-off case can take its first half, which is not complete
    // JSON.
    const std::string fixture = replyFixture("login.json");
    // Three groups: bodies that are not a JSON object; "y" replies whose result is missing, of the
    // wrong kind or lacking a usable memberId or token, including member 0; and replies that are
    // not "y". The first two empty the envelope. The last keep their own. A bool errorCode reads
    // as the text "true", which is not "y", so the member stays.
    const Case cases[] = {
        {"empty body", "", "", ""},
        {"html error page", "<html><body>502 Bad Gateway</body></html>", "", ""},
        {"cut-off body", fixture.substr(0, fixture.size() / 2), "", ""},
        {"root is an array", "[{\"errorCode\":\"y\"}]", "", ""},
        {"null root", "null", "", ""},
        {"y without result", "{\"errorCode\":\"y\",\"errorText\":\"ok\"}", "", ""},
        {"y with null result", "{\"errorCode\":\"y\",\"result\":null}", "", ""},
        {"y with result array", "{\"errorCode\":\"y\",\"result\":[{\"memberId\":1}]}", "", ""},
        {"y with text result", "{\"errorCode\":\"y\",\"result\":\"315\"}", "", ""},
        {"memberId as text", "{\"errorCode\":\"y\",\"result\":{\"memberId\":\"315\",\"token\":\"t\"}}", "", ""},
        {"memberId beyond 32 bits", "{\"errorCode\":\"y\",\"result\":{\"memberId\":4294967611,\"token\":\"t\"}}",
         "", ""},
        {"vir beyond float range", "{\"errorCode\":\"y\",\"result\":{\"memberId\":1,\"vir\":1e39,\"token\":\"t\"}}",
         "", ""},
        {"token as number", "{\"errorCode\":\"y\",\"result\":{\"memberId\":1,\"token\":12345}}", "", ""},
        // A member no request could be made for.
        {"y with empty result", "{\"errorCode\":\"y\",\"result\":{}}", "", ""},
        {"no memberId", "{\"errorCode\":\"y\",\"result\":{\"vir\":1,\"token\":\"t\"}}", "", ""},
        {"null memberId", "{\"errorCode\":\"y\",\"result\":{\"memberId\":null,\"token\":\"t\"}}", "", ""},
        {"no token", "{\"errorCode\":\"y\",\"result\":{\"memberId\":315}}", "", ""},
        {"empty token", "{\"errorCode\":\"y\",\"result\":{\"memberId\":315,\"token\":\"\"}}", "", ""},
        // Member 0 is the shop's word for nobody, however it is written.
        {"member 0", "{\"errorCode\":\"y\",\"result\":{\"memberId\":0,\"token\":\"t\"}}", "", ""},
        {"member 0 as a fraction", "{\"errorCode\":\"y\",\"result\":{\"memberId\":0.5,\"token\":\"t\"}}", "",
         ""},
        {"member false", "{\"errorCode\":\"y\",\"result\":{\"memberId\":false,\"token\":\"t\"}}", "", ""},
        {"errorCode as number", "{\"errorCode\":1,\"result\":{\"memberId\":1}}", "", ""},
        {"errorText as object", "{\"errorCode\":\"y\",\"errorText\":{},\"result\":{\"memberId\":1}}", "", ""},
        // Refused logins keep their envelope for the toast, but even a
        // "result" that comes with them is not copied.
        {"refused", "{\"errorCode\":\"n\",\"errorText\":\"密码错误\",\"result\":{\"memberId\":0,\"token\":\"\"}}",
         "n", "密码错误"},
        {"refused without result", "{\"errorCode\":\"n\",\"errorText\":\"用户不存在\"}", "n", "用户不存在"},
        {"no login", "{\"errorCode\":\"NOLOGIN\",\"errorText\":\"请登录\"}", "NOLOGIN", "请登录"},
        {"errorCode true", "{\"errorCode\":true,\"result\":{\"memberId\":9}}", "true", ""},
    };
    // Each case starts from a fresh signed-in record, so one case's result cannot carry into the
    // next.
    for (const Case& c : cases)
    {
        ZJMemberData member = signedInMember();
        parseMemberData(c.body.c_str(), &member);
        EXPECT_EQ(member.errorCode, c.errorCode) << c.name;
        EXPECT_EQ(member.errorText, c.errorText) << c.name;
        // Whatever the envelope ends as, no member field may change: only a sound "y" with a
        // complete result replaces them.
        EXPECT_EQ(member.memberId, "77") << c.name;
        EXPECT_EQ(member.vir, "1.50") << c.name;
        EXPECT_EQ(member.cou, "4") << c.name;
        EXPECT_EQ(member.token, "old-token") << c.name;
        EXPECT_EQ(member.uname, "13800138000") << c.name;
    }
}

TEST(MemberParser, RefusedLoginDoesNotSignInMemberZero)
{
    // After logout memberId is empty; a refused login must keep it so.
    ZJMemberData member;
    member.uname = "13800138000";
    // A refused reply fills the envelope but must not write memberId or token, so they stay empty
    // and no member 0 is created.
    parseMemberData("{\"errorCode\":\"n\",\"errorText\":\"密码错误\"}", &member);
    EXPECT_EQ(member.errorCode, "n");
    EXPECT_TRUE(member.memberId.empty());
    EXPECT_TRUE(member.token.empty());

    // A "y" with no result counts as unreadable, so the envelope is emptied ("n" becomes "") and
    // memberId stays empty.
    parseMemberData("{\"errorCode\":\"y\"}", &member);
    EXPECT_EQ(member.errorCode, "");
    EXPECT_TRUE(member.memberId.empty());
    EXPECT_EQ(member.uname, "13800138000");
}

TEST(MemberParser, ParsesIntoTheProcessWideMember)
{
    // g_memberData is shared by the whole process, so it is saved here and restored at the end,
    // leaving other tests the member they expect.
    const ZJMemberData saved = g_memberData;
    g_memberData = signedInMember();
    parseMemberData("{\"errorCode\":\"y\",\"result\":{\"memberId\":400,\"vir\":2.5,\"cou\":1,\"token\":\"t4\"}}",
                    &g_memberData);
    EXPECT_EQ(g_memberData.memberId, "400");
    EXPECT_EQ(g_memberData.vir, "2.50");
    EXPECT_EQ(g_memberData.token, "t4");
    EXPECT_EQ(g_memberData.uname, "13800138000");
    parseMemberData(nullptr, nullptr);   // no record: nothing happens
    g_memberData = saved;
}

// Every value of the login fixture replaced by every JSON kind. The member
// fields change only on a sound "y" reply with a "result" object; anything
// else leaves them, and a reply that cannot be read empties the envelope.
TEST(MemberParser, EveryValueOfTheLoginReplyByEveryKind)
{
    const std::string text = replyFixture("login.json");
    // The fixture is parsed once; each mutation below works on a copy of this tree.
    Json::Value original;
    {
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        ASSERT_TRUE(reader->parse(text.data(), text.data() + text.size(), &original, nullptr));
    }
    // Rule names which JSON kinds a place may take before the reply as a whole counts as
    // unreadable.
    enum Rule { Root, Text, Number, Result };
    struct Place
    {
        std::vector<const char*> path;
        Rule rule;
        bool required;   // a "y" without it (null) signs nobody in
    };
    // The empty path stands for the whole reply. Only result, memberId and token are required.
    const Place places[] = {
        {{}, Root, false},
        {{"errorCode"}, Text, false},
        {{"errorText"}, Text, false},
        {{"result"}, Result, true},
        {{"result", "memberId"}, Number, true},
        {{"result", "vir"}, Number, false},
        {{"result", "cou"}, Number, false},
        {{"result", "token"}, Text, true},
    };
    // Every kind once: null, text, integer, real, bool, an empty array and an empty object.
    const Json::Value kinds[] = {Json::Value(), Json::Value("x"), Json::Value(7), Json::Value(2.5),
                                 Json::Value(true), Json::Value(Json::arrayValue), Json::Value(Json::objectValue)};
    Json::StreamWriterBuilder writer;
    // An empty indentation writes the mutated reply on a single line.
    writer["indentation"] = "";

    for (const Place& place : places)
    {
        for (const Json::Value& kind : kinds)
        {
            // The path is walked by key from the root, so the value at that place, or the whole
            // reply for the empty path, is replaced by the kind.
            Json::Value mutated = original;
            Json::Value* value = &mutated;
            for (const char* key : place.path)
                value = &(*value)[key];
            *value = kind;
            const std::string body = Json::writeString(writer, mutated);

            bool readable = true;
            switch (place.rule)
            {
            case Root:
                readable = kind.isNull() || kind.isObject();
                break;
            case Text:
                // A bool is accepted where text is expected, as in the errorCode true case above,
                // which reads as "true".
                readable = kind.isNull() || kind.isString() || kind.isBool();
                break;
            case Number:
                // A bool is accepted where a number is expected; the earlier cou true case reads
                // it as 1.
                readable = kind.isNull() || kind.isNumeric() || kind.isBool();
                break;
            case Result:
                // "y" needs a result object with the member's id and token.
                readable = kind.isObject() && kind.isMember("memberId") && kind.isMember("token");
                break;
            }
            // Null passes the Text and Number rules, but in a required place it stands for a
            // member with no id or token. Such a reply is unreadable, matching the "null memberId"
            // case above.
            if (place.required && kind.isNull())
            {
                readable = false;
            }
            ZJMemberData member = signedInMember();
            parseMemberData(body.c_str(), &member);
            SCOPED_TRACE(body);

            // An unreadable reply must empty the envelope and keep the signed-in member.
            if (!readable)
            {
                EXPECT_EQ(member.errorCode, "");
                EXPECT_EQ(member.errorText, "");
                EXPECT_EQ(member.memberId, "77");
                EXPECT_EQ(member.token, "old-token");
                continue;
            }
            bool sound = true;
            // For a readable reply, the expected values come from reading the mutated tree with
            // ZJJsonReader itself, so each one is compared with what that reader yields for the
            // same place.
            const ZJJsonReader reply(&mutated, &sound);
            EXPECT_EQ(member.errorCode, reply.readString("errorCode"));
            EXPECT_EQ(member.errorText, reply.readString("errorText"));
            // Only a "y" writes the member fields; for any other code, such as "x" or "true", they
            // must hold their earlier values.
            if (member.errorCode == "y")
            {
                const ZJJsonReader result = reply.object("result");
                EXPECT_EQ(member.memberId, std::to_string(result.readInt("memberId")));
                EXPECT_EQ(member.cou, std::to_string(result.readInt("cou")));
                EXPECT_EQ(member.token, result.readString("token"));
            }
            else
            {
                EXPECT_EQ(member.memberId, "77");
                EXPECT_EQ(member.vir, "1.50");
                EXPECT_EQ(member.token, "old-token");
            }
            // uname is left alone in both branches.
            EXPECT_EQ(member.uname, "13800138000");
        }
    }
}

TEST(AccountParsers, MineInfoFromFixtureAndAbsentCounts)
{
    ZJMineInfoData info;
    parseMineInfoData(replyFixture("mine_info.json").c_str(), &info);
    EXPECT_EQ(info.errorCode, "y");
    EXPECT_EQ(info.jfcount, 120);
    EXPECT_EQ(info.waitPay, 5);
    EXPECT_EQ(info.waitDelivery, 2);
    EXPECT_EQ(info.waitReceipt, 3);
    EXPECT_EQ(info.waitEvaluate, 4);
    EXPECT_EQ(info.level, "金卡会员");
    EXPECT_EQ(info.isShop, 1);
    EXPECT_EQ(info.headImg, "http://img.example.com/head/315.jpg");
    EXPECT_EQ(info.nickname, "小豆妈妈");

    // Counts that are missing read 0 even in a record that held others.
    parseMineInfoData("{\"errorCode\":\"y\",\"nickname\":\"糖糖\"}", &info);
    EXPECT_EQ(info.jfcount, 0);
    EXPECT_EQ(info.waitPay, 0);
    EXPECT_EQ(info.waitEvaluate, 0);
    EXPECT_EQ(info.isShop, 0);
    EXPECT_EQ(info.level, "");
    EXPECT_EQ(info.nickname, "糖糖");

    // A malformed count fails the whole reply and keeps the record.
    parseMineInfoData("{\"errorCode\":\"y\",\"nickname\":\"新\",\"waitPay\":\"3\"}", &info);
    EXPECT_EQ(info.errorCode, "");
    EXPECT_EQ(info.nickname, "糖糖");
}

TEST(AccountParsers, BasicInfoAndReferralFromFixtures)
{
    ZJMineBasicInfo basic;
    parseMineBasicInfo(replyFixture("my_account.json").c_str(), &basic);
    EXPECT_EQ(basic.errorCode, "y");
    EXPECT_EQ(basic.headImg, "http://img.example.com/head/315.jpg");
    EXPECT_EQ(basic.nickname, "小豆妈妈");
    EXPECT_EQ(basic.uname, "13800138000");
    EXPECT_EQ(basic.sex, 2);
    EXPECT_EQ(basic.birth, "1990-05-01");

    ZJMyRecInfoData rec;
    parseMyRecInfoData(replyFixture("spread.json").c_str(), &rec);
    EXPECT_EQ(rec.errorCode, "y");
    // refereeNum is kept as text, so "000315" does not lose its zeros as it would if read as the
    // number 315.
    EXPECT_EQ(rec.refereeNum, "000315");   // a text: leading zeros stay
    EXPECT_EQ(rec.refereeUrl, "http://shop.example.com/reg.html?ref=000315");
    EXPECT_EQ(rec.logoUrl, "zj/logo.png");

    // The referral number is a text field: a JSON number is malformed.
    parseMyRecInfoData("{\"errorCode\":\"y\",\"refereeNum\":315}", &rec);
    EXPECT_EQ(rec.errorCode, "");
    EXPECT_EQ(rec.refereeNum, "000315");
}

} // namespace
