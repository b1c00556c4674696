#ifndef ZJ_TESTS_SUPPORT_REPLYJSON_H
#define ZJ_TESTS_SUPPORT_REPLYJSON_H

// What the reply builders (ReplyBuilders<Area>) share: the envelope every
// reply of the shop starts from and the one-line text of a reply.
//
//   Json::Value root = ReplyJson::envelope();           // "y", ""
//   root["orderList"] = list;
//   return ReplyJson::compact(root);
//
// Header only: some builders are compiled into programs (benchmarks) that
// link nothing else of the test kit.

#include <string>

#include <json/value.h>
#include <json/writer.h>

class ReplyJson
{
public:
    // {"errorCode": code, "errorText": text}.
    static Json::Value envelope(const std::string& code = "y", const std::string& text = "")
    {
        Json::Value root(Json::objectValue);
        root["errorCode"] = code;
        root["errorText"] = text;
        return root;
    }

    // The value on one line, without indentation; text beyond ASCII as
    // \u escapes, or as it stands with utf8.
    static std::string compact(const Json::Value& value, bool utf8 = false)
    {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        if (utf8)
        {
            builder["emitUTF8"] = true;
        }
        return Json::writeString(builder, value);
    }
};

#endif
