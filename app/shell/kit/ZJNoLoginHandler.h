#pragma once

#include <string>

class ZJLoginViewController;

// The one answer to a reply whose errorCode is "NOLOGIN" (the server no
// longer accepts the member's login). A screen whose reply says so calls
//
//   ZJNoLoginHandler::handle(record.errorText);
//
// and stops handling the reply. What happens, however many replies say it:
//   1. a signed-in member is signed out (clearMemberData: the stored member
//      id and token go; the account name stays), once: later calls find
//      nobody signed in;
//   2. unless a login screen is already on the root navigation stack, a new
//      ZJLoginViewController is pushed (animated) on it;
//   3. errorText (when not empty) shows as a toast on the login screen, or
//      on the top screen when the login screen is covered.
// A reply to a request that carried a token other than the one of the
// member signed in now (who signed in again after it left) refuses a login
// that is gone: nothing of the above happens.
// Main thread only.
class ZJNoLoginHandler
{
public:
    // The login screen the member is sent to (not retained for the caller);
    // null when there is no root navigation controller to push it on, or
    // when the reply refuses a login that is gone.
    static ZJLoginViewController* handle(const std::string& errorText);
};
