#include "app/model/ZJMemberData.h"

#include <cstdio>
#include <string>
#include <utility>

#include <json/value.h>

#include "app/model/ZJJsonReader.h"

ZJMemberData g_memberData;

namespace
{

std::string decimalText(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

// Two decimals, rounded by printf. Every finite float fits the buffer.
std::string twoDecimalText(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

} // namespace

void parseMemberData(const char* json, ZJMemberData* out)
{
    if (out == nullptr)
        return;
    // A stale "y" from an earlier login must not survive a reply that cannot
    // be read.
    out->errorCode.clear();
    out->errorText.clear();
    ZJJsonReader::parse(json, out, [](const ZJJsonReader& root, ZJMemberData& member) {
        if (member.errorCode != "y")
            return;   // refused: the member stays as it was
        const Json::Value* result = root.find("result");
        if (result == nullptr || result->type() != Json::objectValue)
        {
            // Success without a member is not success.
            root.markMalformed();
            return;
        }
        const ZJJsonReader fields = root.object("result");
        const int memberId = fields.readInt("memberId");
        const float vir = fields.readFloat("vir");
        const int cou = fields.readInt("cou");
        std::string token = fields.readString("token");
        if (!root.sound())
            return;
        member.memberId = decimalText(memberId);
        member.vir = twoDecimalText(vir);
        member.cou = decimalText(cou);
        member.token = std::move(token);
    });
}
