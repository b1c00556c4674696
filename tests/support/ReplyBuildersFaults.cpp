/*
 * Derives failing variants of a sound JSON reply for the tests of load failures. withWrongTypes
 * parses the reply and walks every top-level member except errorCode and errorText. The recursive
 * spoil turns each number into its text and each text into the number 7. failedLoads pairs that
 * result, an empty body, a truncated transfer, a half body and a 500 status with the toast each
 * case should produce.
 */
#include "tests/support/ReplyBuildersFaults.h"

#include <memory>
#include <stdexcept>

#include <json/reader.h>
#include <json/value.h>

#include "tests/support/ReplyJson.h"

namespace ReplyFaults {

namespace {

const char* const kTimeout = "网络请求超时!";

// Spoils every number and text under value; the count of spoiled values.
int spoil(Json::Value& value)
{
    int spoiled = 0;
    if (value.isObject())
    {
        // getMemberNames returns a copy of the keys, so assigning through value[key] does not
        // disturb the loop.
        for (const std::string& key : value.getMemberNames())
        {
            spoiled += spoil(value[key]);
        }
    }
    else if (value.isArray())
    {
        for (Json::Value& element : value)
        {
            spoiled += spoil(element);
        }
    }
    else if (value.isNumeric() && !value.isBool())
    {
        value = value.asString();
        ++spoiled;
    }
    else if (value.isString())
    {
        value = 7;
        ++spoiled;
    }
    return spoiled;
}

} // namespace

std::string withWrongTypes(const std::string& good)
{
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(good.data(), good.data() + good.size(), &root, &errors) || !root.isObject())
    {
        // Thrown when parsing fails or when the top level is not an object, for example an array
        // reply.
        throw std::invalid_argument("withWrongTypes: not a JSON object: " + good);
    }
    int spoiled = 0;
    for (const std::string& key : root.getMemberNames())
    {
        // Only the top-level envelope keys are skipped, so the reply still reads as a success; an
        // errorCode nested deeper is still spoiled.
        if (key != "errorCode" && key != "errorText")
        {
            spoiled += spoil(root[key]);
        }
    }
    // A reply holding only errorCode and errorText would come back unchanged, so the "wrong types"
    // case would not fail; this is refused with an exception.
    if (spoiled == 0)
    {
        throw std::invalid_argument("withWrongTypes: nothing to spoil in " + good);
    }
    return ReplyJson::compact(root);
}

std::vector<FailedLoad> failedLoads(const std::string& good)
{
    // Both halves are good.size() / 2 bytes, so a 41-byte reply sends 20 bytes. Only the empty
    // body expects no toast. withWrongTypes runs here, so failedLoads throws for the same inputs
    // it does.
    return {
        {"empty body", TestServer::Reply::empty(200), nullptr},
        {"cut short", TestServer::Reply::cutShort(good, good.size() / 2, "application/json; charset=UTF-8"),
         kTimeout},
        {"broken off", TestServer::Reply::json(good.substr(0, good.size() / 2)), kTimeout},
        {"wrong types", TestServer::Reply::json(withWrongTypes(good)), kTimeout},
        {"server error", TestServer::Reply::text("boom", 500), kTimeout},
    };
}

} // namespace ReplyFaults
