#ifndef ZJ_TESTS_SUPPORT_REPLYJSON_H
#define ZJ_TESTS_SUPPORT_REPLYJSON_H

// What the reply builders (ReplyBuilders<Area>) share: the envelope every
// reply of the shop starts from, its lists and page info, and the one-line
// text of a reply.
//
//   Json::Value root = ReplyJson::envelope();           // "y", ""
//   root["orderList"] = list;
//   return ReplyJson::compact(root);
//
//   ReplyJson::arrayOf(words)                           // ["a","b"]
//   ReplyJson::arrayOf(lines, lineJson)                 // [lineJson(l), ...]
//   ReplyJson::withList("floorList", array)             // "y" reply with one list
//   ReplyJson::pageInfo(2, true, 3)                     // the "pageInfo" object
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

    // An accepted envelope with array under key.
    static Json::Value withList(const std::string& key, const Json::Value& array)
    {
        Json::Value root = envelope();
        root[key] = array;
        return root;
    }

    // An array of the items in their order, each as make turns it into a
    // value.
    template <class Items, class Make>
    static Json::Value arrayOf(const Items& items, Make make)
    {
        Json::Value array(Json::arrayValue);
        for (const auto& item : items)
        {
            array.append(make(item));
        }
        return array;
    }

    // An array of the items as they stand (texts, values).
    template <class Items>
    static Json::Value arrayOf(const Items& items)
    {
        return arrayOf(items, [](const typename Items::value_type& item) { return Json::Value(item); });
    }

    // The page info of a paged list: page pageNo of 10 rows, the one before
    // it (1 on the first page), hasNext and nextPage as given, no totals.
    static Json::Value pageInfo(int pageNo, bool hasNext, int nextPage)
    {
        Json::Value info(Json::objectValue);
        info["first"] = 1;
        info["hasNext"] = hasNext;
        info["hasPre"] = pageNo > 1;
        info["nextPage"] = nextPage;
        info["pageNo"] = pageNo;
        info["pageSize"] = 10;
        info["prePage"] = pageNo > 1 ? pageNo - 1 : 1;
        info["totalCount"] = 0;
        info["totalPages"] = 0;
        return info;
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
