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
// A reply refusing a login that is gone since its request left leaves the
// member signed in now alone: nothing of the above happens. That is a
// request sent under another login than the one of now (the request manager
// notes memberLoginSerial() on each; so a request sent while nobody was
// signed in, or with the member id alone, counts too), or one that carried
// a token other than the member's of now.
// Main thread only.
class ZJNoLoginHandler
{
public:
    // The login screen the member is sent to (not retained for the caller);
    // null when there is no root navigation controller to push it on, or
    // when the reply refuses a login that is gone.
    static ZJLoginViewController* handle(const std::string& errorText);
    // The reply being answered refuses a login that is gone since its
    // request left (handle leaves the member of now alone).
    static bool refusesLoginGone();
};
