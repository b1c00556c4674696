/*
 * Implements the reading rules of ZJJsonReader over JsonCpp values. Each reader holds a pointer to
 * an object value, or null for an empty object, plus a pointer to a flag shared by every reader
 * made during one parse. A malformed read clears that flag, and parse then drops the copy it
 * filled. Each typed read looks the key up with find, applies the static rule function and calls
 * markMalformed when the rule returns false, so the caller always gets the rule's absent value on
 * bad input.
 */
#include "app/model/ZJJsonReader.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <json/reader.h>

namespace
{

bool isNull(const Json::Value* value)
{
    return value == nullptr || value->type() == Json::nullValue;
}

} // namespace

ZJJsonReader::ZJJsonReader(const Json::Value* object, bool* sound)
    : m_object(object != nullptr && object->type() == Json::objectValue ? object : nullptr),
      m_sound(sound)
{
}

const Json::Value* ZJJsonReader::find(const char* key) const
{
    if (m_object == nullptr || key == nullptr)
        return nullptr;
    return m_object->find(key, key + std::strlen(key));
}

std::string ZJJsonReader::readString(const char* key) const
{
    std::string result;
    if (!stringValue(find(key), &result))
        markMalformed();
    return result;
}

int ZJJsonReader::readInt(const char* key) const
{
    int result = 0;
    if (!intValue(find(key), &result))
        markMalformed();
    return result;
}

float ZJJsonReader::readFloat(const char* key) const
{
    float result = 0.0f;
    if (!floatValue(find(key), &result))
        markMalformed();
    return result;
}

bool ZJJsonReader::readBool(const char* key) const
{
    bool result = false;
    if (!boolValue(find(key), &result))
        markMalformed();
    return result;
}

ZJJsonReader ZJJsonReader::object(const char* key) const
{
    const Json::Value* value = find(key);
    if (isNull(value))
        return ZJJsonReader(nullptr, m_sound);
    if (value->type() != Json::objectValue)
    {
        markMalformed();
        return ZJJsonReader(nullptr, m_sound);
    }
    return ZJJsonReader(value, m_sound);
}

unsigned int ZJJsonReader::listSize(const char* key, const Json::Value** list) const
{
    const Json::Value* value = find(key);
    // Only an absent key returns this early; a present null falls to the default case. *list is
    // set only for an array, which is why callers loop on the count alone.
    if (value == nullptr)
        return 0;
    switch (value->type())
    {
    case Json::arrayValue:
        *list = value;
        return value->size();
    case Json::objectValue:
        markMalformed();
        return 0;
    default:
        return 0;
    }
}

ZJJsonReader ZJJsonReader::element(const Json::Value& value) const
{
    if (value.type() == Json::objectValue)
        return ZJJsonReader(&value, m_sound);
    // A null element reads as an empty object. A string or number among records marks the reply
    // failed but still visits an empty reader, so the visit count matches the array length.
    if (value.type() != Json::nullValue)
        markMalformed();
    return ZJJsonReader(nullptr, m_sound);
}

void ZJJsonReader::readStringList(const char* key, std::vector<std::string>* out) const
{
    const Json::Value* list = nullptr;
    const unsigned int count = listSize(key, &list);
    for (unsigned int i = 0; i < count; ++i)
    {
        std::string text;
        // A malformed element still appends the empty text, keeping one entry per array element.
        if (!stringValue(&(*list)[i], &text))
            markMalformed();
        if (out != nullptr)
            out->push_back(std::move(text));
    }
}

bool ZJJsonReader::parseBody(const char* body, Json::Value* root)
{
    if (body == nullptr || root == nullptr)
        return false;
    try
    {
        // JsonCpp's classic reader with its default features: comments
        // allowed, any value at the top, text after the first value ignored.
        // Nothing else is taken for JSON: no trailing commas, no byte-order
        // mark, no "+1", no special floats. Comments are not kept.
        // One reader per thread; every parse starts from a clean state.
        thread_local Json::Reader reader;
        const std::size_t length = std::strlen(body);
        if (!reader.parse(body, body + length, *root, false))
            return false;
    }
    catch (...)
    {
        // Too deep, or out of memory. The half-built root is never read.
        return false;
    }
    const Json::ValueType type = root->type();
    // A body such as 42 or [1] is valid JSON but is refused here; a "null" body passes and reads
    // as an empty object with an empty envelope.
    return type == Json::objectValue || type == Json::nullValue;
}

bool ZJJsonReader::stringValue(const Json::Value* value, std::string* out)
{
    out->clear();
    if (isNull(value))
        return true;
    switch (value->type())
    {
    case Json::stringValue:
    {
        const char* begin = nullptr;
        const char* end = nullptr;
        // When getString fails or yields no buffer, the result stays the empty string.
        if (value->getString(&begin, &end) && begin != nullptr)
            out->assign(begin, end);
        return true;
    }
    case Json::booleanValue:
        *out = value->asBool() ? "true" : "false";
        return true;
    default:
        return false;
    }
}

bool ZJJsonReader::intValue(const Json::Value* value, int* out)
{
    *out = 0;
    if (isNull(value))
        return true;
    switch (value->type())
    {
    case Json::intValue:
    {
        const Json::Int64 v = value->asInt64();
        // An integer such as -3000000000 fails here and leaves 0.
        if (v < INT32_MIN || v > INT32_MAX)
            return false;
        *out = static_cast<int>(v);
        return true;
    }
    case Json::uintValue:
    {
        const Json::UInt64 v = value->asUInt64();
        if (v > static_cast<Json::UInt64>(INT32_MAX))
            return false;
        *out = static_cast<int>(v);
        return true;
    }
    case Json::realValue:
    {
        const double v = value->asDouble();
        // NaN fails both comparisons.
        if (!(v >= -2147483648.0 && v <= 2147483647.0))
            return false;
        *out = static_cast<int>(v);
        return true;
    }
    case Json::booleanValue:
        *out = value->asBool() ? 1 : 0;
        return true;
    default:
        return false;
    }
}

bool ZJJsonReader::floatValue(const Json::Value* value, float* out)
{
    *out = 0.0f;
    if (isNull(value))
        return true;
    switch (value->type())
    {
    case Json::intValue:
        *out = static_cast<float>(value->asInt64());
        return true;
    case Json::uintValue:
        *out = static_cast<float>(value->asUInt64());
        return true;
    case Json::realValue:
    {
        const double v = value->asDouble();
        // Converting a value beyond the float range is undefined.
        if (!(std::fabs(v) <= static_cast<double>(FLT_MAX)))
            return false;
        *out = static_cast<float>(v);
        return true;
    }
    case Json::booleanValue:
        *out = value->asBool() ? 1.0f : 0.0f;
        return true;
    default:
        return false;
    }
}

bool ZJJsonReader::boolValue(const Json::Value* value, bool* out)
{
    *out = false;
    if (isNull(value))
        return true;
    switch (value->type())
    {
    case Json::stringValue:
    {
        const char* begin = nullptr;
        const char* end = nullptr;
        *out = value->getString(&begin, &end) && begin != end;
        return true;
    }
    case Json::intValue:
        *out = value->asInt64() != 0;
        return true;
    case Json::uintValue:
        *out = value->asUInt64() != 0;
        return true;
    case Json::realValue:
        *out = value->asDouble() != 0.0;
        return true;
    case Json::booleanValue:
        *out = value->asBool();
        return true;
    case Json::arrayValue:
    case Json::objectValue:
        *out = value->size() > 0;
        return true;
    default:
        // boolValue never returns false, so readBool can never fail a reply.
        return true;
    }
}

void ZJJsonReader::clearEnvelope(ZJDataStructure* out)
{
    out->errorCode.clear();
    out->errorText.clear();
}

bool ZJJsonReader::readEnvelope(const ZJJsonReader& root, ZJDataStructure* out)
{
    out->errorCode = root.readString("errorCode");
    out->errorText = root.readString("errorText");
    // The result reflects only the reads made so far; parse ignores it and checks the flag after
    // its reading function has run.
    return root.sound();
}
