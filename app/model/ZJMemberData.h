#pragma once

#include <string>

#include "app/model/ZJDataStructure.h"

// The signed-in member. errorCode/errorText hold the envelope of the last
// login or registration reply. A member is signed in exactly when memberId
// is not empty.
struct ZJMemberData : public ZJDataStructure
{
    std::string memberId;
    std::string uname;
    std::string vir;
    std::string cou;
    std::string token;
};

// The one member record of the process, kept with its store
// (app/common/ZJMemberStore); main thread only.
extern ZJMemberData g_memberData;

// Reads a login or registration reply into the live member record (callers
// pass &g_memberData). The envelope is cleared first; memberId, vir, cou and
// token are replaced only by a "y" reply that carries a "result" object with
// a "memberId" other than 0 and a token that is not empty, so a refused,
// garbled or incomplete reply never signs anybody in. A "y" reply without such a
// "result", or one that cannot be read, leaves errorCode empty. uname is
// never touched.
void parseMemberData(const char* json, ZJMemberData* out);
