#pragma once

#include <string>
#include <vector>

#include "CAKit/basics/CAObject.h"
#include "CAKit/http/CAHttpResponse.h"
#include "app/shell/kit/ZJOnceChange.h"
#include "app/shell/kit/ZJRecordKind.h"
#include "app/shell/requests/CommonHttpTypes.h"

class ZJProgressHub;

// The lock of one change sent once, by its name (ZJOnceChange): from the
// send until its answer has been read, and for as long as the app runs once
// its outcome was not known. The lock is the request's target, so the
// answer reaches it whatever became of the screen that sent it; the screen
// waiting for it (its gate) reads it:
//
//   the answer comes, and the screen that waits   the answer
//   is shown                                      handed to the gate's reply now
//   is not shown (another screen covers it)       held (Held); handed over on the
//                                                 frame after the screen appears
//                                                 again, or after another screen
//                                                 asks the same change
//   has gone, or the screen did not read it       read by its envelope alone and
//                                                 told on the screen shown: what
//                                                 was made (the gate's taken text),
//                                                 a refusal, "NOLOGIN" the shell's
//                                                 way, the notice's text (its one
//                                                 button leads nowhere)
//
// The lock remembers the member who sent the change. Its answer is told to
// that member alone:
//
//   signed in as it is read   the answer
//   the member who sent it    read and told as above
//   another member            read for the sender alone: it settles the lock,
//                             nothing shows (ZJOnceChange::OtherMember)
//   nobody                    held for the sender (waitsForMember), whatever it
//                             says: its screen, which read it (ForMember), shows
//                             no hub for it and may go; once a member signs in
//                             it is read again as above (told if that is the
//                             sender, settled if not)
//
// Read, a taken or refused change leaves (its name may go again); one not
// known stays (Unknown) until the shopper has seen what the shop holds: a
// load of the records where what it makes shows (the first of its kinds),
// sent for its member after the outcome was lost and read, lets it go, for
// a change sent after that is no longer blind (recordsRead). The kit keeps
// every lock that matters under its name; a gate keeps no pointer to one.
// Main thread only.
class ZJOnceChangeLock : public CAKit::CAObject
{
public:
    enum State
    {
        Out,      // on its way, or its answer being read
        Held,     // answered while the screen waiting was not shown, or
                  // while nobody was signed in
        Unknown,  // its outcome was not known: not sent again until its
                  // records have been read anew
    };

    // The lock of name, or null.
    static ZJOnceChangeLock* find(const std::string& name);
    // Sends request for gate under name through the screen kit, counted as
    // a change of each of kinds (hub shows when the request manager takes
    // it), for the member signed in, with the gate's taken and notice
    // texts; the new lock, or null when the request was not taken.
    static ZJOnceChangeLock* send(const std::string& name, ZJOnceChange* gate, const std::vector<ZJRecordKind>& kinds,
                                  ZJProgressHub* hub, const CommonHttpRequestInfo& request);
    // The locks gate waits for.
    static std::vector<ZJOnceChangeLock*> waitedForBy(const ZJOnceChange* gate);
    // Whether a lock that is out (its request still with the request
    // manager, or its answer being read) or held is waited for by a gate of
    // screen.
    static bool isAwaitedBy(const CAKit::CAObject* screen);
    // The lock whose answer is being read now, or null.
    static ZJOnceChangeLock* answering();
    // A screen's load of kind, request as it went, was read and shown: every
    // lock of an outcome not known whose records those are, of the member
    // it was sent for, and lost before that load went, lets its name go.
    static void recordsRead(ZJRecordKind kind, const CommonHttpRequestInfo& request);
    // Forgets every lock (their answers, should any come, are dropped).
    static void forgetAll();

    ZJOnceChangeLock(const std::string& name, ZJOnceChange* gate);
    virtual ~ZJOnceChangeLock();

    const std::string& getName() const { return m_sName; }
    State getState() const { return m_eState; }
    // The gate of the screen that waits for the answer (null: none).
    ZJOnceChange* getGate() const { return m_pGate; }
    // Another screen waits for the answer now (null: none, the gate goes).
    // A held answer goes to it on the next frame.
    void setGate(ZJOnceChange* gate);
    // Out, and its request is still with the request manager (it answers).
    bool mayStillAnswer();
    // The member who sent the change is the one signed in now.
    bool isOfMemberSignedIn() const;
    // Its answer was read while nobody was signed in, and waits until a
    // member signs in (nobody is).
    bool waitsForMember() const;

    // The answer was read as outcome (ZJOnceChange::readReply).
    void settle(ZJOnceChange::Outcome outcome);
    // The answer being read was read while nobody is signed in: held for the
    // member who sent it.
    void holdForMember();
    // The answer never comes: the outcome is not known.
    void lost();

    // The request's reply.
    void onAnswer(int* status, const char* body);
    // A held answer handed to the gate's screen, when it shows.
    void handOverHeld(float dt);
    // Each frame while the answer waits for a member: handed over once one
    // is signed in.
    void waitForMember(float dt);

private:
    ZJOnceChangeLock(const ZJOnceChangeLock&) = delete;
    ZJOnceChangeLock& operator=(const ZJOnceChangeLock&) = delete;

    bool isRegistered() const;
    void unregister();
    void unscheduleAll();
    // Waits, frame by frame, for a member to sign in.
    void awaitMember();
    // The answer to the gate's reply, read there (read alone when the
    // screen does not read it).
    void handOver(const int* status, const char* body);
    // The answer read by its envelope, with no screen.
    void readAlone(const int* status, const char* body);
    // The held answer handed over on the next frame.
    void handOverSoon();

    std::string m_sName;
    State m_eState;
    // The member signed in as it went (empty: none).
    std::string m_sMemberId;
    // The kind of records where what it makes shows (the first of its
    // kinds), when it has one; and the number of the request sent last when
    // its outcome was lost.
    bool m_bShows;
    ZJRecordKind m_eShowsIn;
    unsigned long m_uLostAfter;
    // What is told when it is read alone: taken, and not known.
    std::string m_sTakenText;
    std::string m_sNoticeText;
    ZJOnceChange* m_pGate;  // not retained: the screen holds it
    CommonHttpRequestInfo m_request;
    // The request as it went (stamps included), once answered.
    CommonHttpRequestInfo m_answered;
    bool m_bRead;
    // Read while nobody was signed in: held for the member who sent it.
    bool m_bForMember;
    // The answer as it came, kept until the lock settles: held, or read
    // again once a member signs in.
    int m_nHeldStatus;
    bool m_bHeldBody;
    std::string m_sHeldBody;
    // How the answer's transfer ended (the request manager's word).
    CAKit::CAHttpResponse::Ending m_eHeldEnding;
};
