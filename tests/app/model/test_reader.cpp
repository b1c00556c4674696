// The reading rules and the reply envelope.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <json/reader.h>
#include <json/value.h>

#include "app/model/ZJDataStructure.h"
#include "app/model/ZJJsonReader.h"
#include "app/model/ZJPageInfo.h"

namespace
{

// Parses {"v": <json>} with plain JsonCpp; "absent" gives {}.
Json::Value holder(const char* json)
{
    Json::Value root(Json::objectValue);
    // The "absent" root has no "v" key, so every rule below sees a missing value.
    if (std::string(json) == "absent")
        return root;
    const std::string text = std::string("{\"v\":") + json + "}";
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    // A row whose JSON text fails to parse is reported with that text.
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << json;
    return root;
}

// One row per JSON value: whether each value rule succeeds and what it writes. On failure the
// expected output is the absent value, "" or 0, so a failing rule must overwrite the seeded output
// rather than leave it.
struct RuleCase
{
    const char* json;
    bool stringOk;
    const char* stringValue;
    bool intOk;
    int intValue;
    bool floatOk;
    float floatValue;
    // Bool follows truthiness: a non-empty text, a non-zero number or a non-empty container gives
    // true.
    bool boolValue; // the bool rule never fails
};

// Worked rows: "3.9" gives int 3 and "-3.9" gives -3, cut toward zero; "2147483647.5" fails int as
// beyond its range while 2147483647.0 passes; float 2147483647 rounds to 2147483648.0f; "1e39"
// fails float as beyond its range; "1e-300" gives 0; texts never become numbers ("12" fails int),
// but true and false become "true"/"false", 1 and 0.
const RuleCase kRuleCases[] = {
    // json                    string            int                   float                     bool
    {"absent",                 true, "",         true, 0,              true, 0.0f,               false},
    {"null",                   true, "",         true, 0,              true, 0.0f,               false},
    {"\"abc\"",                true, "abc",      false, 0,             false, 0.0f,              true},
    {"\"\"",                   true, "",         false, 0,             false, 0.0f,              false},
    {"\"12\"",                 true, "12",       false, 0,             false, 0.0f,              true},
    {"\"\\u5976\\u7c89\"",     true, "奶粉",     false, 0,             false, 0.0f,              true},
    {"42",                     false, "",        true, 42,             true, 42.0f,              true},
    {"0",                      false, "",        true, 0,              true, 0.0f,               false},
    {"-2147483648",            false, "",        true, -2147483647 - 1, true, -2147483648.0f,    true},
    {"2147483647",             false, "",        true, 2147483647,     true, 2147483648.0f,      true},
    {"2147483648",             false, "",        false, 0,             true, 2147483648.0f,      true},
    {"-2147483649",            false, "",        false, 0,             true, -2147483648.0f,     true},
    {"18446744073709551615",   false, "",        false, 0,             true, 18446744073709551615.0f, true},
    {"3.9",                    false, "",        true, 3,              true, 3.9f,               true},
    {"-3.9",                   false, "",        true, -3,             true, -3.9f,              true},
    {"0.0",                    false, "",        true, 0,              true, 0.0f,               false},
    {"-0.5",                   false, "",        true, 0,              true, -0.5f,              true},
    {"2147483647.0",           false, "",        true, 2147483647,     true, 2147483648.0f,      true},
    {"2147483647.5",           false, "",        false, 0,             true, 2147483648.0f,      true},
    {"-2147483648.0",          false, "",        true, -2147483647 - 1, true, -2147483648.0f,    true},
    {"-2147483648.5",          false, "",        false, 0,             true, -2147483648.0f,     true},
    {"1e10",                   false, "",        false, 0,             true, 1e10f,              true},
    {"3.4e38",                 false, "",        false, 0,             true, 3.4e38f,            true},
    {"1e39",                   false, "",        false, 0,             false, 0.0f,              true},
    {"-1e300",                 false, "",        false, 0,             false, 0.0f,              true},
    {"1e-300",                 false, "",        true, 0,              true, 0.0f,               true},
    {"true",                   true, "true",     true, 1,              true, 1.0f,               true},
    {"false",                  true, "false",    true, 0,              true, 0.0f,               false},
    {"[1]",                    false, "",        false, 0,             false, 0.0f,              true},
    {"[]",                     false, "",        false, 0,             false, 0.0f,              false},
    {"{\"a\":1}",              false, "",        false, 0,             false, 0.0f,              true},
    {"{}",                     false, "",        false, 0,             false, 0.0f,              false},
};

TEST(ZJJsonReaderRules, EveryKindByEveryRule)
{
    for (const RuleCase& c : kRuleCases)
    {
        SCOPED_TRACE(c.json);
        const Json::Value root = holder(c.json);

        // The value-level rules.
        const Json::Value* value = root.find("v", "v" + 1);
        // The outputs are seeded with values that no row expects, so an assignment that is not
        // made would show.
        std::string text = "junk";
        int number = 99;
        float real = 99.0f;
        bool flag = true;
        EXPECT_EQ(ZJJsonReader::stringValue(value, &text), c.stringOk);
        EXPECT_EQ(text, c.stringValue);
        EXPECT_EQ(ZJJsonReader::intValue(value, &number), c.intOk);
        EXPECT_EQ(number, c.intValue);
        EXPECT_EQ(ZJJsonReader::floatValue(value, &real), c.floatOk);
        EXPECT_EQ(real, c.floatValue);
        EXPECT_TRUE(ZJJsonReader::boolValue(value, &flag));
        EXPECT_EQ(flag, c.boolValue);

        // The same through an object reader: a malformed value marks the
        // reply and reads as absent.
        bool sound = true;
        // The reader takes the root and a flag that a malformed read clears; the flag is reset
        // before each read so each read is checked on its own.
        const ZJJsonReader reader(&root, &sound);
        EXPECT_EQ(reader.readString("v"), c.stringValue);
        EXPECT_EQ(sound, c.stringOk);
        sound = true;
        EXPECT_EQ(reader.readInt("v"), c.intValue);
        EXPECT_EQ(sound, c.intOk);
        sound = true;
        EXPECT_EQ(reader.readFloat("v"), c.floatValue);
        EXPECT_EQ(sound, c.floatOk);
        sound = true;
        EXPECT_EQ(reader.readBool("v"), c.boolValue);
        EXPECT_TRUE(sound);
    }
}

// One row per value kind, read as a nested object and then as a list of records.
struct ShapeCase
{
    const char* json;
    bool objectOk;     // the value as a nested object
    bool listOk;       // the value as a list
    unsigned listSize; // elements the list yields
    bool elementsOk;   // its elements as records ({}/null only)
};

// Absent and null pass both shapes; a text, number or bool is an empty list but not an object; an
// object is not a list; a list whose element is neither an object nor null visits that element but
// marks the reply malformed.
const ShapeCase kShapeCases[] = {
    {"absent", true, true, 0, true},
    {"null", true, true, 0, true},
    {"\"\"", false, true, 0, true},
    {"\"abc\"", false, true, 0, true},
    {"0", false, true, 0, true},
    {"2.5", false, true, 0, true},
    {"true", false, true, 0, true},
    {"[]", false, true, 0, true},
    {"[{}, null, {\"k\":1}]", false, true, 3, true},
    {"[{}, 1]", false, true, 2, false},
    {"[\"a\"]", false, true, 1, false},
    {"[[]]", false, true, 1, false},
    {"{}", true, false, 0, true},
    {"{\"k\":\"x\"}", true, false, 0, true},
};

TEST(ZJJsonReaderRules, ObjectsListsAndElementsByEveryKind)
{
    for (const ShapeCase& c : kShapeCases)
    {
        SCOPED_TRACE(c.json);
        const Json::Value root = holder(c.json);

        bool sound = true;
        const ZJJsonReader reader(&root, &sound);
        const ZJJsonReader nested = reader.object("v");
        EXPECT_EQ(sound, c.objectOk);
        // A nested object that is not an object reads as empty.
        EXPECT_EQ(nested.readString("k"), c.objectOk && std::string(c.json).find("\"x\"") != std::string::npos ? "x" : "");

        sound = true;
        unsigned visited = 0;
        // Every element is visited even when it is not an object; readInt on such an element finds
        // nothing and reads 0.
        reader.forEach("v", [&visited](const ZJJsonReader& entry) {
            ++visited;
            entry.readInt("k");
        });
        EXPECT_EQ(visited, c.listSize);
        // The flag stays set only when the value is a list shape and each element is an object or
        // null.
        EXPECT_EQ(sound, c.listOk && c.elementsOk);
    }
}

TEST(ZJJsonReaderRules, StringListReadsEachElementByTheStringRule)
{
    const Json::Value ok = holder("[\"奶粉\", \"\", true, null]");
    bool sound = true;
    std::vector<std::string> words{"kept"};
    // The list is appended to, so "kept" stays first; true reads "true" and null reads "".
    ZJJsonReader(&ok, &sound).readStringList("v", &words);
    EXPECT_TRUE(sound);
    EXPECT_EQ(words, (std::vector<std::string>{"kept", "奶粉", "", "true", ""}));

    const Json::Value bad = holder("[\"a\", 3]");
    words.clear();
    // The number 3 fails the string rule and clears the flag.
    ZJJsonReader(&bad, &sound).readStringList("v", &words);
    EXPECT_FALSE(sound);
}

// A reader over a non-object is an empty object, and finds nothing.
TEST(ZJJsonReaderRules, ReaderOverNonObjectIsEmpty)
{
    const Json::Value array = holder("[1,2]")["v"];
    bool sound = true;
    const ZJJsonReader reader(&array, &sound);
    // Keys are looked up only in objects, so the key "0" finds nothing in an array.
    EXPECT_EQ(reader.find("0"), nullptr);
    EXPECT_EQ(reader.readInt("0"), 0);
    EXPECT_TRUE(sound);
}

struct BodyCase
{
    const char* name;
    std::string body;
    // parses records parseBody's result; the two texts are the envelope parseDataStructure should
    // leave.
    bool parses; // the text is JSON with an object (or null) root
    const char* errorCode;
    const char* errorText;
};

// nested(2, "1") gives "[[1]]": depth brackets on each side of inner.
std::string nested(int depth, const std::string& inner)
{
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

std::vector<BodyCase> bodyCases()
{
    // Comments before the root and text after the first object are allowed, and two objects keep
    // the first; non-object roots, single quotes, NaN, trailing commas, a byte-order mark, a plus
    // sign, 1e400 and 5000-deep nesting fail, while 200-deep nesting passes. A number code or a
    // non-text errorText parses but fails the envelope, so both texts read "".
    return {
        {"null", "null", true, "", ""},
        {"empty object", "{}", true, "", ""},
        {"plain", "{\"errorCode\":\"y\",\"errorText\":\"操作成功\"}", true, "y", "操作成功"},
        {"block comment first", "/* reply */ {\"errorCode\":\"y\"}", true, "y", ""},
        {"line comment first", "// reply\n{\"errorCode\":\"NOLOGIN\",\"errorText\":\"请登录\"}", true, "NOLOGIN", "请登录"},
        {"text after the object", "{\"errorCode\":\"y\"} <html>trailing</html>", true, "y", ""},
        {"two objects", "{\"errorCode\":\"y\"}{\"errorCode\":\"n\"}", true, "y", ""},
        {"bool code", "{\"errorCode\":true}", true, "true", ""},
        {"null code", "{\"errorCode\":null,\"errorText\":\"x\"}", true, "", "x"},
        {"other case", "{\"ErrorCode\":\"y\",\"errortext\":\"x\"}", true, "", ""},
        {"extra keys", "{\"errorCode\":\"y\",\"more\":{\"a\":[1,2,{}]}}", true, "y", ""},
        {"deep but within limits", "{\"errorCode\":\"y\",\"x\":" + nested(200, "1") + "}", true, "y", ""},
        {"empty body", "", false, "", ""},
        {"blank body", "  \n ", false, "", ""},
        {"html", "<html><body>502 Bad Gateway</body></html>", false, "", ""},
        {"truncated", "{\"errorCode\":\"y\",\"errorText\":\"操作", false, "", ""},
        {"truncated after value", "{\"errorCode\":\"y\",", false, "", ""},
        {"5000 brackets", nested(5000, ""), false, "", ""},
        {"5000 brackets inside", "{\"errorCode\":\"y\",\"x\":" + nested(5000, "") + "}", false, "", ""},
        {"array root", "[{\"errorCode\":\"y\"}]", false, "", ""},
        {"string root", "\"y\"", false, "", ""},
        {"number root", "200", false, "", ""},
        {"bool root", "true", false, "", ""},
        {"number code", "{\"errorCode\":1,\"errorText\":\"x\"}", true, "", ""},
        {"object text", "{\"errorCode\":\"y\",\"errorText\":{}}", true, "", ""},
        {"array text", "{\"errorCode\":\"y\",\"errorText\":[\"x\"]}", true, "", ""},
        {"single quotes", "{'errorCode':'y'}", false, "", ""},
        {"NaN", "{\"errorCode\":\"y\",\"x\":NaN}", false, "", ""},
        {"trailing comma in an object", "{\"errorCode\":\"y\",}", false, "", ""},
        {"trailing comma in a list", "{\"errorCode\":\"y\",\"x\":[1,]}", false, "", ""},
        {"byte-order mark", "\xEF\xBB\xBF{\"errorCode\":\"y\"}", false, "", ""},
        {"plus sign", "{\"errorCode\":\"y\",\"x\":+1}", false, "", ""},
        {"number beyond double", "{\"errorCode\":\"y\",\"x\":1e400}", false, "", ""},
    };
}

TEST(ZJDataStructureParse, BodiesOfEveryShape)
{
    for (const BodyCase& c : bodyCases())
    {
        SCOPED_TRACE(c.name);
        Json::Value root;
        // parseBody's result depends only on the text, not on the envelope keys.
        EXPECT_EQ(ZJJsonReader::parseBody(c.body.c_str(), &root), c.parses);

        // A record that held an earlier reply: a failed parse empties the
        // envelope, a sound one replaces it.
        ZJDataStructure record;
        record.errorCode = "y";
        record.errorText = "earlier";
        parseDataStructure(c.body.c_str(), &record);
        EXPECT_EQ(record.errorCode, c.errorCode);
        EXPECT_EQ(record.errorText, c.errorText);
    }
}

// The reader is kept between replies: one that is thrown out half-way (too
// deep) must leave nothing behind for the next.
TEST(ZJDataStructureParse, NextReplyReadsCleanlyAfterATooDeepOne)
{
    // In turn: 5000 bare brackets, 3000 levels inside an object, and a reply cut off after one
    // key.
    for (const std::string& bad : {nested(5000, ""), std::string("{\"a\":") + nested(3000, "{\"b\":1}"),
                                   std::string("{\"errorCode\":\"y\",")})
    {
        ZJDataStructure record;
        parseDataStructure(bad.c_str(), &record);
        EXPECT_EQ(record.errorCode, "");
        parseDataStructure("{\"errorCode\":\"NOLOGIN\",\"errorText\":\"请登录\"}", &record);
        EXPECT_EQ(record.errorCode, "NOLOGIN");
        EXPECT_EQ(record.errorText, "请登录");
    }
}

TEST(ZJDataStructureParse, NullArgumentsAreIgnored)
{
    ZJDataStructure record;
    record.errorCode = "y";
    // A null body is a failed parse and empties the envelope; a null record is skipped, and
    // parseBody rejects a null body.
    parseDataStructure(nullptr, &record);
    EXPECT_EQ(record.errorCode, "");
    parseDataStructure("{\"errorCode\":\"y\"}", nullptr);
    Json::Value root;
    EXPECT_FALSE(ZJJsonReader::parseBody(nullptr, &root));
}

// A failed parse keeps the caller's payload and reads nothing from the
// half-built tree; a sound one commits the whole reply.
struct Payload : ZJDataStructure
{
    // number starts at -1 so that an assignment of 0 from a later reply can be told apart from the
    // start value.
    int number = -1;
    std::vector<std::string> words;
};

void parsePayload(const char* json, Payload* out)
{
    // The callback reads the payload from the root reader; the checks below show the record is
    // changed only when the whole read, envelope included, stays sound.
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, Payload& data) {
        data.number = root.readInt("number");
        root.readStringList("words", &data.words);
    });
}

TEST(ZJJsonReaderParse, CommitsOnlyWholeReplies)
{
    Payload record;
    // A sound reply sets the envelope, the number and the first word.
    parsePayload("{\"errorCode\":\"y\",\"number\":7,\"words\":[\"a\"]}", &record);
    EXPECT_EQ(record.errorCode, "y");
    EXPECT_EQ(record.number, 7);
    EXPECT_EQ(record.words, std::vector<std::string>{"a"});

    // Malformed after good keys: nothing of it lands.
    parsePayload("{\"errorCode\":\"y\",\"number\":8,\"words\":[\"b\", {}]}", &record);
    EXPECT_EQ(record.errorCode, "");
    EXPECT_EQ(record.number, 7);
    EXPECT_EQ(record.words, std::vector<std::string>{"a"});

    // Truncated: the half-built tree is not read.
    record.errorCode = "y";
    parsePayload("{\"errorCode\":\"y\",\"number\":9,\"words\":[\"c\"", &record);
    EXPECT_EQ(record.errorCode, "");
    EXPECT_EQ(record.number, 7);

    // A sound reply appends to the lists and assigns every field, absent
    // ones included.
    parsePayload("{\"errorCode\":\"y\",\"words\":[\"d\"]}", &record);
    // The absent "number" is assigned 0, replacing 7, while "d" is appended after "a".
    EXPECT_EQ(record.number, 0);
    EXPECT_EQ(record.words, (std::vector<std::string>{"a", "d"}));
}

TEST(ZJPageInfoRead, DefaultsAndBothForms)
{
    // A fresh record starts on page 1 with next page 1, size 10 and first 1, and nothing before or
    // after it.
    const ZJPageInfo fresh;
    EXPECT_EQ(fresh.prePage, 0);
    EXPECT_FALSE(fresh.hasPre);
    EXPECT_EQ(fresh.nextPage, 1);
    EXPECT_EQ(fresh.totalCount, 0);
    EXPECT_FALSE(fresh.hasNext);
    EXPECT_EQ(fresh.pageNo, 1);
    EXPECT_EQ(fresh.pageSize, 10);
    EXPECT_EQ(fresh.first, 1);
    EXPECT_EQ(fresh.totalPages, 0);

    // Nine different values, so that no two keys can trade places unseen.
    Json::Value root;
    ASSERT_TRUE(ZJJsonReader::parseBody(
        "{\"pageInfo\":{\"first\":4,\"hasNext\":false,\"hasPre\":1,\"nextPage\":3,\"pageNo\":2,"
        "\"pageSize\":20,\"prePage\":1,\"totalCount\":45,\"totalPages\":5}}",
        &root));
    bool sound = true;
    ZJPageInfo page;
    // hasNext is preset to true so the reply's false must be assigned, not left unread.
    page.hasNext = true;
    readPageInfo(ZJJsonReader(&root, &sound), &page);
    EXPECT_TRUE(sound);
    EXPECT_EQ(page.first, 4);
    EXPECT_FALSE(page.hasNext);
    // hasPre is 1 in the reply and reads true by the bool rule.
    EXPECT_TRUE(page.hasPre);
    EXPECT_EQ(page.nextPage, 3);
    EXPECT_EQ(page.pageNo, 2);
    EXPECT_EQ(page.pageSize, 20);
    EXPECT_EQ(page.prePage, 1);
    EXPECT_EQ(page.totalCount, 45);
    EXPECT_EQ(page.totalPages, 5);

    // Absent: every field is assigned its absent value, not the default.
    ASSERT_TRUE(ZJJsonReader::parseBody("{}", &root));
    page = ZJPageInfo();
    readPageInfo(ZJJsonReader(&root, &sound), &page);
    EXPECT_EQ(page.nextPage, 0);
    EXPECT_EQ(page.pageNo, 0);
    EXPECT_EQ(page.pageSize, 0);
    EXPECT_EQ(page.first, 0);

    // Comments form: three fields, the other six keep what they held.
    ASSERT_TRUE(ZJJsonReader::parseBody("{\"page\":3,\"nextPage\":4,\"hasNextPage\":1}", &root));
    page = ZJPageInfo();
    // The comments form reads only "page", "nextPage" and "hasNextPage" into pageNo, nextPage and
    // hasNext.
    readEvaluatePageInfo(ZJJsonReader(&root, &sound), &page);
    EXPECT_EQ(page.pageNo, 3);
    EXPECT_EQ(page.nextPage, 4);
    EXPECT_TRUE(page.hasNext);
    // pageSize and first keep the defaults of the fresh record, since this form does not assign
    // them.
    EXPECT_EQ(page.pageSize, 10);
    EXPECT_EQ(page.first, 1);
    EXPECT_TRUE(sound);

    // A "pageInfo" that is not an object is malformed.
    ASSERT_TRUE(ZJJsonReader::parseBody("{\"pageInfo\":[]}", &root));
    // The flag is still set from the read before, so the cleared flag comes only from the array in
    // "pageInfo".
    readPageInfo(ZJJsonReader(&root, &sound), &page);
    EXPECT_FALSE(sound);
}

} // namespace
