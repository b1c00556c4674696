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

// The one member record of the process; main thread only.
extern ZJMemberData g_memberData;
