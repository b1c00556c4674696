#pragma once

// Reading server replies.
//
// Every reply parser goes through ZJJsonReader::parse: it parses the body,
// reads "errorCode" and "errorText" into a copy of the caller's record, hands
// the root object and the copy to the parser's own reading function, and
// commits the copy only when the whole reply was read soundly. A reply that
// is not JSON, whose root is not an object (nor null), or that carries a
// value of a type its field cannot take is a failed parse: the caller's
// record keeps everything it held, except errorCode and errorText, which
// are emptied. Nothing here throws.
//
//     void parseHomeKillData(const char* json, ZJHomeKillData* out)
//     {
//         ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJHomeKillData& data) {
//             data.secPic = root.readString("secPic");
//
//             ZJJsonReader goods = root.object("goods");      // absent/null: empty object
//             data.goodsId = goods.readInt("goodsId");
//
//             root.forEach("floorList", [&](const ZJJsonReader& entry) {
//                 ZJHomeFloorData floor;                       // element record
//                 floor.id = entry.readInt("id");
//                 entry.readStringList("params", &floor.params);
//                 data.floorList.push_back(floor);            // lists are appended to
//             });
//         });
//     }
//
// Reading rules, whatever JsonCpp's own conversions do:
//   readString: absent/null "", string its text, true/false "true"/"false";
//               numbers, arrays and objects are malformed.
//   readInt:    absent/null 0, integers within 32 bits, other numbers truncated
//               toward zero within [-2147483648.0, 2147483647.0], true/false 1/0;
//               strings, arrays, objects and out-of-range numbers are malformed.
//   readFloat:  absent/null 0, numbers the nearest float, true/false 1/0;
//               strings, arrays, objects and numbers beyond the float range are
//               malformed.
//   readBool:   absent/null false, strings when not empty, numbers when not 0,
//               booleans as they are, arrays and objects when not empty.
//   object:     absent/null an empty object, an object its members; anything
//               else is malformed.
//   forEach / readStringList: an array yields its elements in order; absent,
//               null, strings, numbers and booleans yield nothing; an object is
//               malformed. An element of a list of records must be an object or
//               null (null reads as an empty object); list-of-strings elements
//               follow readString.
// A malformed value reads as absent and marks the whole reply failed.

#include <string>
#include <utility>
#include <vector>

#include <json/value.h>

#include "app/model/ZJDataStructure.h"

class ZJJsonReader
{
public:
    // A reader over an object value; a null pointer (or a null value) is an
    // empty object. Malformed reads clear *sound, which must outlive the
    // reader and every reader made from it.
    ZJJsonReader(const Json::Value* object, bool* sound);

    std::string readString(const char* key) const;
    int readInt(const char* key) const;
    float readFloat(const char* key) const;
    bool readBool(const char* key) const;

    // The nested object under key.
    ZJJsonReader object(const char* key) const;

    // Calls visit(const ZJJsonReader& entry) for each element of the list of
    // records under key, in array order.
    template <class Visit>
    void forEach(const char* key, Visit&& visit) const;

    // Appends each element of the list of strings under key.
    void readStringList(const char* key, std::vector<std::string>* out) const;

    // The raw value under key, or null when absent (or when this reader is an
    // empty object).
    const Json::Value* find(const char* key) const;

    bool sound() const { return *m_sound; }
    void markMalformed() const { *m_sound = false; }

    // Parses a body into root. Fails (false) on text that is not JSON,
    // including nesting too deep for the reader, and on a root that is neither
    // an object nor null. After a failure root holds nothing useful.
    static bool parseBody(const char* body, Json::Value* root);

    // The four reading rules on one value; null stands for an absent key.
    // Each stores the rule's result (the absent value when malformed) and
    // returns false when the value is malformed.
    static bool stringValue(const Json::Value* value, std::string* out);
    static bool intValue(const Json::Value* value, int* out);
    static bool floatValue(const Json::Value* value, float* out);
    static bool boolValue(const Json::Value* value, bool* out);

    // The reply entry point: see the comment at the top of this file.
    // Record derives from ZJDataStructure and is copyable.
    template <class Record, class Fill>
    static void parse(const char* body, Record* out, Fill&& fill);

private:
    // The number of elements of the list under key, 0 when it yields nothing;
    // sets *list to the array when there is one.
    unsigned int listSize(const char* key, const Json::Value** list) const;
    // A reader over one element of a list of records.
    ZJJsonReader element(const Json::Value& value) const;

    static void clearEnvelope(ZJDataStructure* out);
    static bool readEnvelope(const ZJJsonReader& root, ZJDataStructure* out);

    const Json::Value* m_object;
    bool* m_sound;
};

template <class Visit>
void ZJJsonReader::forEach(const char* key, Visit&& visit) const
{
    const Json::Value* list = nullptr;
    const unsigned int count = listSize(key, &list);
    for (unsigned int i = 0; i < count; ++i)
    {
        const ZJJsonReader entry = element((*list)[i]);
        visit(entry);
    }
}

template <class Record, class Fill>
void ZJJsonReader::parse(const char* body, Record* out, Fill&& fill)
{
    if (out == nullptr)
        return;
    try
    {
        Json::Value root;
        if (parseBody(body, &root))
        {
            bool sound = true;
            const ZJJsonReader reader(&root, &sound);
            Record temp(*out);
            readEnvelope(reader, &temp);
            fill(reader, temp);
            if (sound)
            {
                *out = std::move(temp);
                return;
            }
        }
    }
    catch (...)
    {
        // Out of memory or a library fault: the reply counts as failed.
    }
    clearEnvelope(out);
}
