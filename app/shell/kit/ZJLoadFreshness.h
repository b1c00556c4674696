#pragma once

#include <functional>
#include <string>
#include <vector>

#include "CAKit/basics/CAObject.h"
#include "app/shell/kit/ZJLoadFailure.h"
#include "app/shell/kit/ZJRecordKind.h"
#include "app/shell/requests/CommonHttpTypes.h"

namespace CAKit {
class CAView;
}

class ZJProgressHub;

// A screen's load of one kind of record, weighed against every change of
// that kind, whichever screen sent it (ZJRecordFreshness keeps them), and
// the gate of the screen's own changes of it.
//
// The calls a screen makes, by its shape (the kit's senders count what goes;
// a screen never counts a request itself):
//
//   the screen                     sends                              reads the reply with
//   loads a kind (and may change   m_freshness.sendLoad,              m_freshness.readLoadReply or readLoad;
//   it)                            m_freshness.sendChange             m_freshness.readChangeReply or
//                                                                     takeChangeAnswer
//   loads several kinds with one   ZJLoadFreshness::sendLoad(         ZJLoadFreshness::readLoad(
//   request (the mine tab's        {&m_account, &m_orders}, ...)      {&m_account, &m_orders}, ...)
//   summary)
//   only changes a kind (loads     ZJRecordFreshness::sendChange      its own reading (ZJLoadFailure)
//   none of it: the goods page's
//   "加入购物车")
//   makes a change whose repeat    ZJOnceChange::send                 ZJOnceChange::readReply
//   is not harmless (an order)
//
// The load's state:
//
//   state          the load                            its answer
//   NothingOut     none out; the records shown are     -
//                  the shop's as last read
//   LoadOut        out, and no change of the kind      read: Read (NothingOut), NotRead
//                  was out when it went or went since  (LoadDue), MoreNotRead (as before)
//   LoadOutStale   out, and the shop may have read it  dropped (readLoad is Dropped):
//                  before a change of the kind         LoadDue, and asked again once no
//                                                      change of the kind is out
//   LoadDue        none out; the records shown may     -
//                  be older than the shop's
//
//   event                                   NothingOut    LoadOut       LoadOutStale  LoadDue
//   load sent, no change of the kind out    LoadOut       LoadOut       LoadOut       LoadOut
//   load sent, a change of the kind out     LoadOutStale  LoadOutStale  LoadOutStale  LoadOutStale
//   a change of the kind sent: this screen  NothingOut    LoadOutStale  LoadOutStale  LoadDue
//                              another one  LoadDue       LoadOutStale  LoadOutStale  LoadDue
//   this screen's change of unknown outcome LoadDue       -             LoadOutStale  LoadDue
//   the load's reply taken by nobody (lost) -             LoadDue       LoadDue       -
//
// A change's outcome is unknown when its transfer failed after it may have
// reached the shop or its reply could not be read (takeChangeAnswer(false)),
// or when no screen took its reply (withheld from a screen that was not
// shown); one that never reached the shop (nothing sent) is known. Due
// (isLoadDue) tells whether the records shown are not known to be the
// shop's: in LoadDue, and while the load sent from LoadDue is out; a load
// that is read ends it, and a load that is not read (failed, refused, lost)
// leaves it or makes it so.
// Nothing is read at first: a screen starts in LoadDue.
//
// A load's answer is taken and settled in one call (readLoad): the screen
// reads and shows it inside that call and says how it read, and the kit
// settles the load on it. An answer taken and left unsettled would leave a
// change that waits for it hanging until the screen goes: when a delivery
// ends with one (the request manager tells the kit of every reply handled),
// the kit logs it, counts it (unsettledAnswers; the screen tests fail on
// it) and settles it as not read, so the change waiting is given up with
// the shopper told.
//
// The gate, one call before each change the shopper asks (mayChange): while
// the records are the shop's the change is made now; while a load is due
// it waits for that load (sent now, or once no change of the kind is out),
// and is made once the load has been read (the screen then looks again
// whether what it names is still there) or given up, with kNotMadeText to
// the shopper, when the load is not read or the screen goes; the screen's
// hub, given, shows from the ask on, and stays up while what the change
// sends is out (a change sent once included: ZJOnceChange). A second
// change asked while one waits, or a change of a kind whose changes go one
// at a time while the screen's last one is out, is refused with that text.
// The other call, when a load is due and may go (no change of the kind out,
// the screen shown) after a stale load was dropped or a change's outcome is
// unknown, is the kit's: it calls the screen's load.
//
//   ZJMyScreen::ZJMyScreen()
//       : m_freshness(ZJRecordKind::Addresses, this, schedule_selector(ZJMyScreen::load)) {}
//   appearing:        ZJScreenLoad::appear(this, schedule_selector(ZJMyScreen::load), hub, m_freshness);
//   going:            ZJScreenLoad::cancel(this, schedule_selector(ZJMyScreen::load), hub, m_freshness);
//   load:             m_freshness.sendLoad(hub, ZJScreenRequest::post(url, params), callback);
//   load reply:       m_freshness.readLoadReply(status, body, getView(), &parseX, hub,
//                                               [this](const X& record) { show(record); });
//                     // or, read by the screen's own rules:
//                     m_freshness.readLoad(hub, [&] {
//                         if (!read) return ZJLoadFreshness::Reading::NotRead;
//                         show(...);
//                         return ZJLoadFreshness::Reading::Read;
//                     });
//   a change asked:   if (!m_freshness.mayChange(getView(), [this, id] { remove(id); })) return;
//                     if (what it names is gone) { tell the shopper; return; }
//                     m_freshness.sendChange(hub, ZJScreenRequest::post(url, params), callback);
//   change reply:     if (!m_freshness.takeChangeAnswer(known)) return;   // not one of this screen's
//   hub:              hidden once !m_freshness.isBusy()
//
// Calls that change the state are named for what happened (sendLoad,
// readLoad, readElsewhere, ...); calls that only ask are questions (is...,
// answersLoad, mayLoadNow). Not copyable: the kind's freshness holds it
// from construction to destruction. Main thread only.
class ZJLoadFreshness
{
public:
    enum class State
    {
        NothingOut,
        LoadOut,
        LoadOutStale,
        LoadDue,
    };

    // How a load's answer read. The screen's reading says one of the first
    // three; Dropped is the kit's alone.
    enum class Reading
    {
        // Read and shown: the records shown are the shop's; a change that
        // waited for them is made.
        Read,
        // Not read: the transfer failed, the body did not read, the shop
        // refused it, or it was another login's. A load is due; a change
        // that waited for it is given up, and the shopper told.
        NotRead,
        // A further page of records already read did not read: the records
        // shown stay what they were (the shop's, when they were), and a
        // change that waited for a load is given up as for NotRead.
        MoreNotRead,
        // Not the screen's to read: the answer of a load sent before the
        // last, or one the shop may have read before a change of the kind
        // (the load is due, and asked again once no change of it is out).
        Dropped,
    };

    // What the shopper is told of a change that was not made.
    static const char* const kNotMadeText;  // "操作未完成，请重试"

    // The load of kind by screen; load is the screen's load (called with 0
    // when a load is due and may go).
    ZJLoadFreshness(ZJRecordKind kind, CAKit::CAObject* screen, CAKit::SEL_SCHEDULE load);
    ~ZJLoadFreshness();

    ZJRecordKind kind() const { return m_eKind; }

    // ------------------------------------------------ sending (changes the state)

    // The screen's load or a change of the kind, sent through the screen kit
    // (ZJScreenRequest::send) for the screen: hub shows when the request
    // manager takes it; true then, and it is counted.
    bool sendLoad(ZJProgressHub* hub, const CommonHttpRequestInfo& request, CommonHttpDataCallback callback);
    bool sendChange(ZJProgressHub* hub, const CommonHttpRequestInfo& request, CommonHttpDataCallback callback);
    // One load that brings records of several kinds (the mine tab's summary:
    // the account and the orders' counts), sent once for the screen of
    // loads (one screen, a freshness per kind) and counted as the load of
    // each. True when taken.
    static bool sendLoad(const std::vector<ZJLoadFreshness*>& loads, ZJProgressHub* hub,
                         const CommonHttpRequestInfo& request, CommonHttpDataCallback callback);

    // ------------------------------------------------ the gate

    // Before a change the shopper asked: true when it is to be made now.
    // False when it waits for the load (change is called again once the
    // load has been read) or was refused; the shopper is told on toastParent
    // when it is refused or given up. hub (when given) shows while the
    // change waits.
    bool mayChange(CAKit::CAView* toastParent, const std::function<void()>& change, ZJProgressHub* hub = nullptr);

    // ------------------------------------------------ replies

    // Only asks: whether the reply being delivered (answered, a reply's
    // request) answers the load sent last; a reply to an earlier load does
    // not. True outside a delivery, so a direct call is never dropped.
    bool answersLoad() const;
    bool answersLoad(const CommonHttpRequestInfo* answered) const;

    // The reply of the screen's load, taken and settled in one call. Dropped
    // without calling read for the answer of an earlier load and for one the
    // shop may have read before a change (asked again). Otherwise read reads
    // and shows it and says how (Read, NotRead or MoreNotRead; Dropped counts
    // as NotRead), and the load is settled so: a change that waited for it is
    // made or given up. hub (when given) is hidden once the screen is not
    // busy. Answers the reading. The form with answered reads the reply to
    // that request (null: outside a delivery, the load sent last).
    Reading readLoad(ZJProgressHub* hub, const std::function<Reading()>& read);
    Reading readLoad(const CommonHttpRequestInfo* answered, ZJProgressHub* hub, const std::function<Reading()>& read);
    // The reply of a load sent with the static sendLoad, for each of loads:
    // Dropped when it does not answer the load sent last of every one of
    // them, or when the shop may have read it before a change of any of
    // their kinds (each is then due, and the load asked again once, when
    // it may go); otherwise read as above and each settled so. hub (when
    // given) hidden once none of them is busy.
    static Reading readLoad(const std::vector<ZJLoadFreshness*>& loads, ZJProgressHub* hub,
                            const std::function<Reading()>& read);

    // The reply of the screen's load, read the kit's way (readLoad) as
    // ZJLoadFailure::readReply does, with parse: accepted, show(record)
    // shows it (Read); anything else is shown (NotRead). True when the
    // record showed.
    template <class Record, class Show>
    bool readLoadReply(const int* status, const char* body, CAKit::CAView* toastParent,
                       void (*parse)(const char*, Record*), ZJProgressHub* hub, const Show& show)
    {
        return readLoad(hub, [&]() {
                   Record record;
                   if (!ZJLoadFailure::readReply(status, body, toastParent, parse, &record))
                   {
                       return Reading::NotRead;
                   }
                   show(record);
                   return Reading::Read;
               }) == Reading::Read;
    }

    // A reply being delivered may answer one of the screen's changes out:
    // that one is out no more. known: the shop's answer was read (taken or
    // refused); false when it may or may not have taken it: a load is due,
    // asked once no change of the kind is out. False when the reply answers
    // none of them (nothing changes). Outside a delivery it answers the
    // oldest.
    bool takeChangeAnswer(bool known);
    bool takeChangeAnswer(const CommonHttpRequestInfo* answered, bool known);
    // The reply of one of the screen's changes, read as
    // ZJLoadFailure::readChangeReply does and taken off the changes out
    // (takeChangeAnswer: an answer that did not read leaves a load due);
    // hub (when given) hidden once the screen is not busy. True when it
    // answers one of the screen's changes and the shop took it.
    bool readChangeReply(const int* status, const char* body, CAKit::CAView* toastParent, ZJProgressHub* hub);
    // hub (when given) hidden once the screen is not busy.
    void hideHubWhenIdle(ZJProgressHub* hub) const;

    // The records shown were read from the shop by another request (the
    // fill-order form's address comes with the checkout's answer): as a
    // load read, they are the shop's, and a change that waited is made.
    void readElsewhere();
    // The records shown are known to be older than the shop's (a change
    // answered that the screen cannot show by itself): a load is due, and is
    // asked for now, or once no change of the kind is out (by the kit).
    void requestLoad();

    // ------------------------------------------------ the screen

    // The screen goes from view: a change waiting for the load is given up,
    // and the shopper told on the root navigation's view.
    void screenLeft();
    // The records shown are let go (they were another member's): the load
    // and the screen's changes out are forgotten (their replies answer
    // nothing), a change waiting is dropped, and a load is due.
    void forgetAll();

    // ------------------------------------------------ questions

    State state() const;
    // The records shown are not known to be the shop's: a change waits for
    // a load.
    bool isLoadDue() const { return m_bDue; }
    bool isLoadOut() const { return m_eLoad != LoadNone; }
    // A load is due and may go now: none is out and no change of the kind
    // is, from any screen.
    bool mayLoadNow() const;
    // One of this screen's changes is out.
    bool isChangeOut() const;
    // A change waits for the load.
    bool isChangeWaiting() const { return static_cast<bool>(m_fnWaiting); }
    // A change of screen's, of any kind, waits for its load (the gate of
    // one of the screen's freshnesses holds it).
    static bool isChangeWaitingFor(const CAKit::CAObject* screen);
    // The screen has something on its way: its load or a change out (of
    // this kind, or one it sent once of any kind: ZJOnceChange::isOutFor),
    // or a load that goes once the changes of the kind out are answered (a
    // change waiting waits for one of those). Its hub stays up meanwhile.
    bool isBusy() const;
    // The load sent last (empty before any): the screen's load as it
    // appears again.
    const CommonHttpRequestInfo& loadRequest() const { return m_load; }
    // This screen's changes out, oldest first, as they went.
    std::vector<CommonHttpRequestInfo> changesOut() const;

    // How many load answers, of every screen since the start, were taken
    // and left unsettled at the end of their delivery (each logged and
    // settled as not read): a screen's fault.
    static unsigned long unsettledAnswers();

protected:
    // The steps the kit's senders and readLoad are made of, for a model of
    // the request manager (the kit's own tests) and nothing else: the
    // counting of a request as it went (stamps included), and the taking
    // and settling of a load's answer by hand. takeLoadAnswer is true when
    // the answer may be shown (then settled with loadRead, loadNotRead or
    // loadMoreNotRead before the delivery ends); false when it is stale: it
    // goes, the load is due and asked again once no change of the kind is
    // out.
    void loadSent(const CommonHttpRequestInfo& sent);
    void changeSent(const CommonHttpRequestInfo& sent);
    bool takeLoadAnswer();
    void loadRead();
    void loadNotRead();
    void loadMoreNotRead();

private:
    ZJLoadFreshness(const ZJLoadFreshness&) = delete;
    ZJLoadFreshness& operator=(const ZJLoadFreshness&) = delete;

    friend class ZJRecordFreshness;

    enum Load
    {
        LoadNone,
        LoadFresh,
        LoadStale,
    };

    unsigned int screenId() const;
    // The load is out no more; its answer is fresh (true) or stale, and
    // nothing is asked yet.
    bool takeAnswerQuietly();
    // The stale answer went: due, and asked again once it may go.
    void staleAnswerDropped();
    // A taken answer settled as reading says (Dropped: as NotRead); nothing
    // when none is taken (forgotten meanwhile).
    void settle(Reading reading);
    // A change of the kind was sent, by this screen (own) or another.
    void changeOfKindSent(bool own);
    // One of this screen's changes left without its answer being taken.
    void ownChangeUnsure();
    // The load's reply was taken by nobody.
    void loadLost();
    // The delivery of request has ended: an answer of it taken and not
    // settled is logged, counted and settled as not read.
    void deliveryEnded(const CommonHttpRequestInfo& request);
    // The load, when one is to be asked again and may go, and the screen is
    // shown.
    void askAgainIfMay();
    void callLoad();
    // The waiting change given up; the shopper told on parent.
    void giveUpWaiting(CAKit::CAView* parent);

    ZJRecordKind m_eKind;
    CAKit::CAObject* m_pScreen;  // not retained: the screen holds this
    CAKit::SEL_SCHEDULE m_pLoad;
    CommonHttpRequestInfo m_load;
    Load m_eLoad;
    bool m_bDue;
    // The load is to be asked for by the kit as soon as it may go.
    bool m_bAskAgain;
    // A fresh answer was taken and is not settled yet: the number of the
    // send it answered.
    bool m_bTaken;
    unsigned long m_uTakenSequence;
    std::function<void()> m_fnWaiting;
    // The hub shown while it waits (null: none given).
    ZJProgressHub* m_pWaitingHub;
};
