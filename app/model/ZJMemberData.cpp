#include "app/model/ZJMemberData.h"

ZJMemberData g_memberData;
