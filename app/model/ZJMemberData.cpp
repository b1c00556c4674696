#include "app/model/ZJMemberData.h"

#include <string>
#include <utility>

#include <json/value.h>

#include "app/common/ZJUtils.h"
#include "app/model/ZJJsonReader.h"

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
        // Nor is a member without an id or a token: every request about the
        // member would be refused.
        const Json::Value* id = fields.find("memberId");
        if (id == nullptr || id->isNull())
        {
            root.markMalformed();
            return;
        }
        const int memberId = fields.readInt("memberId");
        const float vir = fields.readFloat("vir");
        const int cou = fields.readInt("cou");
        std::string token = fields.readString("token");
        // Member 0 is no member: the id a shop gives for nobody.
        if (token.empty() || memberId == 0)
            root.markMalformed();
        if (!root.sound())
            return;
        member.memberId = intToString(memberId);
        member.vir = floatToString(2, vir);
        member.cou = intToString(cou);
        member.token = std::move(token);
    });
}
