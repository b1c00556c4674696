#ifndef ZJ_TESTS_SUPPORT_REPLYBUILDERSFAULTS_H
#define ZJ_TESTS_SUPPORT_REPLYBUILDERSFAULTS_H

// The ways a screen's load can fail, made from the reply it should have had,
// for the tests of what a screen shows after a failed load.
//
//   using namespace ReplyFaults;
//   for (const FailedLoad& failure : failedLoads(cartReply({line(1001, "A", 10, 2, 50)}, 20, 20)))
//   {
//       SCOPED_TRACE(failure.name);
//       app.shop().on(ZJRequestShoppingCart, failure.reply);
//       ...
//       if (failure.toast != nullptr) EXPECT_TRUE(waitForToast(app, failure.toast));
//   }
//
// Compiled into zj_screenkit.

#include <string>
#include <vector>

#include "tests/support/TestServer.h"

namespace ReplyFaults {

// A reply that fails a load and the toast the screen owes for it (null:
// none, for an empty body).
struct FailedLoad
{
    const char* name;
    TestServer::Reply reply;
    const char* toast;
};

// good with every number below the envelope sent as text and every text as
// the number 7: each value of a type its field cannot take, "errorCode"
// still "y". good must hold at least one such value.
std::string withWrongTypes(const std::string& good);

// For a load whose sound reply is good (a JSON object with at least one
// value to spoil):
//   "empty body"     status 200 without a body (no toast)
//   "cut short"      the head announces good's length, half of it comes,
//                    then the connection closes
//   "broken off"     a whole answer holding the first half of good
//   "wrong types"    withWrongTypes(good)
//   "server error"   status 500
std::vector<FailedLoad> failedLoads(const std::string& good);

} // namespace ReplyFaults

#endif // ZJ_TESTS_SUPPORT_REPLYBUILDERSFAULTS_H
