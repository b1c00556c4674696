#pragma once

#include <vector>

#include "app/shell/kit/ZJRecordKind.h"
#include "app/shell/requests/CommonHttpTypes.h"

namespace CAKit {
class CAObject;
}

class ZJLoadFreshness;
class ZJProgressHub;

// One freshness per kind of record, shared by every screen that loads or
// changes that kind: the changes of the kind out, whichever screen sent
// them, and each screen's load of the kind (a ZJLoadFreshness per screen
// that loads it, which attaches itself here).
//
// The request manager runs two data requests at once, so the shop may read
// a screen's load before it takes a change sent earlier, or sent while the
// load is out, from that screen or another. So a change sent by any screen
// turns every load of its kind out stale (dropped when it answers, asked
// again once no change of the kind is out), and it leaves every other
// screen's records of the kind due: they do not hold it. Once the reply of a
// change has been handled and no change of the kind is out, each screen
// whose load is due and to be asked again is asked for it (a screen that is
// shown; another loads when it appears).
//
// The request manager tells it of every reply handled: a change whose reply
// no screen took (withheld from a screen that was not shown, or dropped by
// the screen) is of unknown outcome; a load whose reply its screen did not
// take is lost; a load's answer taken and not settled is the screen's
// fault, logged and settled as not read (ZJLoadFreshness). Main thread
// only.
class ZJRecordFreshness
{
public:
    // A change of kind sent through the screen kit for target, a screen
    // that loads nothing of the kind (the goods page adding to the cart, the
    // address editor saving; the calls of each shape of screen are listed in
    // ZJLoadFreshness.h). hub shows when the change is taken. True when
    // taken. A screen that loads the kind sends through its ZJLoadFreshness;
    // sent here for such a screen all the same, the change counts as that
    // screen's own, never as another's (and, its answer not taken through
    // the screen's freshness, as one of unknown outcome).
    static bool sendChange(ZJRecordKind kind, ZJProgressHub* hub, const CommonHttpRequestInfo& request,
                           CAKit::CAObject* target, CommonHttpDataCallback callback);
    // The same for a change of several kinds at once (an order made of the
    // cart's lines changes the orders and the lines): counted for each.
    static bool sendChange(const std::vector<ZJRecordKind>& kinds, ZJProgressHub* hub,
                           const CommonHttpRequestInfo& request, CAKit::CAObject* target,
                           CommonHttpDataCallback callback);

    // Whether a change of kind, from any screen, is out.
    static bool isChangeOut(ZJRecordKind kind);
    // Whether a screen's changes of kind go one at a time: each carries what
    // the screen shows of the others (a quantity change of the cart names
    // the counts of every marked line), so one sent before the answer of the
    // last would send what that answer is about to change.
    static bool changesGoOneAtATime(ZJRecordKind kind);

    // The request manager's word that the reply of request to target has
    // been handled (set as its reply observer on first use).
    static void replyHandled(const CommonHttpRequestInfo& request, CAKit::CAObject* target);
    // Forgets every change out, unanswered as they are (the request manager
    // that had them has gone); the screens' loads are left as they are.
    static void forgetChangesOut();

private:
    ZJRecordFreshness() = delete;

    friend class ZJLoadFreshness;

    struct Change
    {
        ZJRecordKind kind;
        // The screen that sent it, by object id; and its load of the kind
        // (null for a screen that loads none, or one that has gone).
        unsigned int target;
        ZJLoadFreshness* sender;
        CommonHttpRequestInfo request;
    };

    static void attach(ZJLoadFreshness* reader);
    // target's load of kind (null: it loads none).
    static ZJLoadFreshness* readerOf(CAKit::CAObject* target, ZJRecordKind kind);
    static void detach(ZJLoadFreshness* reader);
    // Counts sent (as the sender stamped it) as a change of kind out.
    static void changeSent(ZJRecordKind kind, CAKit::CAObject* target, ZJLoadFreshness* sender,
                           const CommonHttpRequestInfo& sent);
    // Takes sender's change that answered (a reply's request) answers off
    // the changes out (null answered: its oldest); false when none does.
    static bool takeChange(ZJLoadFreshness* sender, const CommonHttpRequestInfo* answered);
    // Sender's changes out, oldest first; every change out of sender (null:
    // none) taken off, unanswered.
    static std::vector<CommonHttpRequestInfo> changesOutOf(const ZJLoadFreshness* sender);
    static void dropChangesOf(ZJLoadFreshness* sender);
    // A change of kind is out no more: when none is, each screen's load due
    // is asked for again where it may be.
    static void changeLeft(ZJRecordKind kind);
    static void observeReplies();

    static std::vector<Change>& changes();
    static std::vector<ZJLoadFreshness*>& readers();
};
