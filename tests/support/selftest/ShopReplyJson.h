#ifndef ZJ_TESTS_SUPPORT_SELFTEST_SHOPREPLYJSON_H
#define ZJ_TESTS_SUPPORT_SELFTEST_SHOPREPLYJSON_H

// Reading the demo shop's replies in its own tests: a JSON text into a
// value, and every string of a value.

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

namespace ShopReplyJson {

inline bool parseJson(const std::string& text, Json::Value& out)
{
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    return reader->parse(text.data(), text.data() + text.size(), &out, &errors);
}

// Every string value of a JSON document, depth first.
inline void collectStrings(const Json::Value& value, std::vector<std::string>& out)
{
    if (value.isString())
    {
        out.push_back(value.asString());
    }
    else if (value.isArray() || value.isObject())
    {
        for (const Json::Value& child : value)
        {
            collectStrings(child, out);
        }
    }
}

} // namespace ShopReplyJson

#endif
