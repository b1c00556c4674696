// libFuzzer target: every reply parser on every input. A parser must never
// throw or crash; a reply that cannot be read leaves an empty envelope; a
// reply read soundly leaves the envelope the reply carries; parsing the same
// reply again into the result gives the same envelope; and the login reply
// changes the signed-in member only when it is a sound "y". What counts as a
// reply at all must match JsonCpp's classic reader with its default
// features.
// Built and run by scripts/fuzz.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <json/reader.h>
#include <json/value.h>

#include "app/model/ZJJsonReader.h"
#include "app/model/ZJMemberData.h"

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

// What the input is: whether it reads as a reply at all, and the envelope a
// sound parse of it must give.
struct Input
{
    const char* body = nullptr;
    bool parsed = false;
    bool envelopeSound = false;
    ZJDataStructure envelope;
};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// A failed parse empties the envelope; a sound one gives the reply's.
void checkEnvelope(const Input& input, const ZJDataStructure& got)
{
    const bool failed = got.errorCode.empty() && got.errorText.empty();
    const bool sound = input.parsed && input.envelopeSound && got.errorCode == input.envelope.errorCode &&
                       got.errorText == input.envelope.errorText;
    check(failed || sound);
}

using Runner = void (*)(const Input& input);

// Parses into a fresh record, then again into a record that already holds
// the first result.
#define ZJ_PARSER(file, Record, parser)                                         \
    [](const Input& input) {                                                     \
        Record record;                                                           \
        parser(input.body, &record);                                             \
        checkEnvelope(input, record);                                            \
        Record again = record;                                                   \
        parser(input.body, &again);                                              \
        check(again.errorCode == record.errorCode && again.errorText == record.errorText); \
    },
#define ZJ_PARSER_LOOSE(file, Record, parser) ZJ_PARSER(file, Record, parser)

const Runner kRunners[] = {
#include "tests/app/model/parsers_a.inc"
#include "tests/app/model/parsers_b.inc"
};

// The login reply goes into a member that is already signed in: only a
// sound "y" reply may replace who it is, and uname is never touched.
void runMemberParser(const Input& input)
{
    ZJMemberData member;
    member.errorCode = "y";
    member.errorText = "earlier";
    member.memberId = "77";
    member.uname = "13800138000";
    member.vir = "1.50";
    member.cou = "4";
    member.token = "old-token";
    const ZJMemberData before = member;
    parseMemberData(input.body, &member);

    check(member.uname == before.uname);
    checkEnvelope(input, member);
    const bool same = member.memberId == before.memberId && member.vir == before.vir &&
                      member.cou == before.cou && member.token == before.token;
    if (member.errorCode != "y")
        check(same);
    else
        check(!member.memberId.empty() && !member.vir.empty() && !member.cou.empty());
}

// The classic reader: comments allowed, any root, text after the value
// ignored. A reply is one it reads with an object (or null) at the root.
bool classicReaderAccepts(const std::string& body)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    try
    {
        Json::Reader reader;
        Json::Value root;
        if (!reader.parse(body, root, true))
            return false;
        return root.isObject() || root.isNull();
    }
    catch (...)
    {
        return false;
    }
#pragma GCC diagnostic pop
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The parsers take NUL-terminated text: an input with a NUL in it is read
    // up to that NUL, as it would be from a reply body.
    const std::string body(reinterpret_cast<const char*>(data), size);
    Input input;
    input.body = body.c_str();
    Json::Value root;
    input.parsed = ZJJsonReader::parseBody(input.body, &root);
    check(input.parsed == classicReaderAccepts(std::string(input.body)));
    if (input.parsed)
    {
        bool sound = true;
        const ZJJsonReader reader(&root, &sound);
        input.envelope.errorCode = reader.readString("errorCode");
        input.envelope.errorText = reader.readString("errorText");
        input.envelopeSound = sound;
    }
    for (Runner run : kRunners)
        run(input);
    runMemberParser(input);
    return 0;
}
