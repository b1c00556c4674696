// Every value of every reply fixture replaced by every other JSON kind: each
// parser returns without throwing and leaves either a failed record (empty
// envelope) or a sound one (the envelope the mutated reply carries). For the
// fixtures whose values carry exactly the kinds of their fields, the kind of
// the replacement also tells which of the two it must be.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include "app/model/ZJJsonReader.h"
#include "tests/app/model/ModelFixtures.h"

#define ZJ_PARSER_HEADERS
#include "tests/app/model/parsers_a.inc"
#include "tests/app/model/parsers_b.inc"
#undef ZJ_PARSER_HEADERS

namespace
{

// The hot-word reply fills an envelope and a separate list; one record here.
struct ZJHotSearchReply : ZJDataStructure
{
    std::vector<std::string> words;
};

void parseHotSearchReply(const char* json, ZJHotSearchReply* out)
{
    parseHotSearchWords(json, out, &out->words);
}

struct Envelope
{
    std::string errorCode;
    std::string errorText;
};

struct ParserEntry
{
    const char* fixture;
    const char* parser;
    bool strict;
    std::function<Envelope(const char*)> run;
};

#define ZJ_PARSER_ENTRY(file, Record, parser, strict)                                                          \
    ParserEntry{file, #parser, strict, [](const char* body) {                                                  \
                    Record record;                                                                              \
                    parser(body, &record);                                                                      \
                    return Envelope{record.errorCode, record.errorText};                                        \
                }},
#define ZJ_PARSER(file, Record, parser) ZJ_PARSER_ENTRY(file, Record, parser, true)
#define ZJ_PARSER_LOOSE(file, Record, parser) ZJ_PARSER_ENTRY(file, Record, parser, false)

std::vector<ParserEntry> parserEntries()
{
    return {
#include "tests/app/model/parsers_a.inc"
#include "tests/app/model/parsers_b.inc"
    };
}

enum class Kind
{
    Null,
    String,
    Number,
    Bool,
    Array,
    Object
};

Kind kindOf(const Json::Value& value)
{
    switch (value.type())
    {
    case Json::nullValue:
        return Kind::Null;
    case Json::stringValue:
        return Kind::String;
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
        return Kind::Number;
    case Json::booleanValue:
        return Kind::Bool;
    case Json::arrayValue:
        return Kind::Array;
    default:
        return Kind::Object;
    }
}

struct Replacement
{
    const char* name;
    Json::Value value;
};

const Replacement kReplacements[] = {
    {"null", Json::Value()},
    {"string", Json::Value("x")},
    {"integer", Json::Value(7)},
    {"real", Json::Value(2.5)},
    {"bool", Json::Value(true)},
    {"array", Json::Value(Json::arrayValue)},
    {"object", Json::Value(Json::objectValue)},
};

enum class Expect
{
    Sound,
    Failed,
    Either
};

// What replacing a value of the given kind must give, when the kind is the
// one its field's rule takes.
Expect expected(Kind original, Kind replacement)
{
    if (replacement == Kind::Null)
        return Expect::Sound;
    switch (original)
    {
    case Kind::String: // the string rule
        return replacement == Kind::String || replacement == Kind::Bool ? Expect::Sound : Expect::Failed;
    case Kind::Number: // the int and float rules
        return replacement == Kind::Number || replacement == Kind::Bool ? Expect::Sound : Expect::Failed;
    case Kind::Bool: // the bool rule takes anything
        return Expect::Sound;
    case Kind::Array: // a list: everything but an object yields a (maybe empty) list
        return replacement == Kind::Object ? Expect::Failed : Expect::Sound;
    case Kind::Object: // a nested object, a list entry or the root
        return replacement == Kind::Object ? Expect::Sound : Expect::Failed;
    case Kind::Null:
        break;
    }
    return Expect::Either;
}

// A path to a value: object keys and array indices.
struct Step
{
    std::string key;
    Json::ArrayIndex index = 0;
    bool isKey = true;
};
using Path = std::vector<Step>;

void collectPaths(const Json::Value& value, Path& path, std::vector<Path>* out)
{
    out->push_back(path);
    if (value.type() == Json::objectValue)
    {
        for (const std::string& key : value.getMemberNames())
        {
            path.push_back(Step{key, 0, true});
            collectPaths(value[key], path, out);
            path.pop_back();
        }
    }
    else if (value.type() == Json::arrayValue)
    {
        for (Json::ArrayIndex i = 0; i < value.size(); ++i)
        {
            path.push_back(Step{std::string(), i, false});
            collectPaths(value[i], path, out);
            path.pop_back();
        }
    }
}

Json::Value& at(Json::Value& root, const Path& path)
{
    Json::Value* value = &root;
    for (const Step& step : path)
        value = step.isKey ? &(*value)[step.key] : &(*value)[step.index];
    return *value;
}

std::string describe(const Path& path)
{
    std::string text = "$";
    for (const Step& step : path)
        text += step.isKey ? "." + step.key : "[" + std::to_string(step.index) + "]";
    return text;
}

std::string write(const Json::Value& value)
{
    static const std::unique_ptr<Json::StreamWriter> writer = [] {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        builder["emitUTF8"] = true;
        return std::unique_ptr<Json::StreamWriter>(builder.newStreamWriter());
    }();
    std::ostringstream text;
    writer->write(value, &text);
    return text.str();
}

// The envelope a sound parse of the mutated reply must give.
bool soundEnvelope(const Json::Value& root, Envelope* out)
{
    bool sound = true;
    const ZJJsonReader reader(&root, &sound);
    out->errorCode = reader.readString("errorCode");
    out->errorText = reader.readString("errorText");
    return sound;
}

Envelope runParser(const ParserEntry& entry, const std::string& body)
{
    try
    {
        return entry.run(body.c_str());
    }
    catch (...)
    {
        ADD_FAILURE() << entry.parser << " threw on " << body;
        return Envelope{"<threw>", ""};
    }
}

TEST(ReplyMutation, EveryValueByEveryKind)
{
    for (const ParserEntry& entry : parserEntries())
    {
        SCOPED_TRACE(std::string(entry.parser) + " on " + entry.fixture);
        const std::string text = replyFixture(entry.fixture);

        Json::Value original;
        {
            Json::CharReaderBuilder builder;
            std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
            std::string errors;
            ASSERT_TRUE(reader->parse(text.data(), text.data() + text.size(), &original, &errors)) << errors;
        }
        const Envelope plain = runParser(entry, text);
        ASSERT_EQ(plain.errorCode, original["errorCode"].asString()) << "the fixture must read soundly";
        ASSERT_FALSE(plain.errorCode.empty()) << "the fixture needs an errorCode";

        std::vector<Path> paths;
        Path scratch;
        collectPaths(original, scratch, &paths);

        // Each value is replaced in place and put back afterwards, so the tree
        // is never copied.
        Json::Value mutated = original;
        for (const Path& path : paths)
        {
            Json::Value& slot = at(mutated, path);
            const Json::Value saved = slot;
            const Kind originalKind = kindOf(saved);
            for (const Replacement& replacement : kReplacements)
            {
                slot = replacement.value;
                const std::string body = write(mutated);
                const Envelope got = runParser(entry, body);

                Envelope sound;
                const bool canBeSound =
                    (mutated.isObject() || mutated.isNull()) && soundEnvelope(mutated, &sound);
                const bool isFailed = got.errorCode.empty() && got.errorText.empty();
                const bool isSound = canBeSound && got.errorCode == sound.errorCode && got.errorText == sound.errorText;
                EXPECT_TRUE(isFailed || isSound) << describe(path) << " := " << replacement.name << ": envelope \"" << got.errorCode << "\"";

                Expect want = expected(originalKind, kindOf(replacement.value));
                if (!entry.strict && kindOf(replacement.value) != Kind::Null)
                    want = Expect::Either;
                if (want == Expect::Sound)
                {
                    EXPECT_TRUE(isSound) << describe(path) << " := " << replacement.name << " must read soundly";
                }
                else if (want == Expect::Failed)
                {
                    EXPECT_TRUE(isFailed) << describe(path) << " := " << replacement.name << " must fail";
                }
            }
            slot = saved;
        }
    }
}

} // namespace
