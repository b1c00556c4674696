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
// The load's state:
//
//   state          the load                            its answer
//   NothingOut     none out; the records shown are     -
//                  the shop's as last read
//   LoadOut        out, and no change of the kind      shown: loadRead (NothingOut), or
//                  was out when it went or went since  loadNotRead (LoadDue)
//   LoadOutStale   out, and the shop may have read it  dropped (takeLoadAnswer is false):
//                  before a change of the kind         LoadDue, and asked again once no
//                                                      change of the kind is out
//   LoadDue        none out; the records shown may     -
//                  be older than the shop's
//
//   event                                   NothingOut    LoadOut       LoadOutStale  LoadDue
//   loadSent, no change of the kind out     LoadOut       LoadOut       LoadOut       LoadOut
//   loadSent, a change of the kind out      LoadOutStale  LoadOutStale  LoadOutStale  LoadOutStale
//   a change of the kind sent: this screen  NothingOut    LoadOutStale  LoadOutStale  LoadDue
//                              another one  LoadDue       LoadOutStale  LoadOutStale  LoadDue
//   this screen's change of unknown outcome LoadDue       -             LoadOutStale  LoadDue
//   the load's reply taken by nobody (lost) -             LoadDue       LoadDue       -
//
// A change's outcome is unknown when its transfer failed or its reply could
// not be read (takeChangeAnswer(false)), or when no screen took its reply
// (withheld from a screen that was not shown). Due (isLoadDue) tells
// whether the records shown are not known to be the shop's: in LoadDue, and
// while the load sent from LoadDue is out; a load that is read (loadRead)
// ends it, and a load that is not read (failed, refused, lost) leaves it or
// makes it so. Nothing is read at first: a screen starts in LoadDue.
//
// The gate, one call before each change the shopper asks (mayChange): while
// the records are the shop's the change is made now; while a load is due
// it waits for that load (sent now, or once no change of the kind is out),
// and is made once the load has been read (the screen then looks again
// whether what it names is still there) or given up, with kNotMadeText to
// the shopper, when the load is not read or the screen goes. A second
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
//   load reply:       if (!m_freshness.answersLoad()) return;      // an earlier load's
//                     if (!m_freshness.takeLoadAnswer()) return;   // stale: asked again
//                     read ? (show the records, m_freshness.loadRead()) : m_freshness.loadNotRead();
//   a change asked:   if (!m_freshness.mayChange(getView(), [this, id] { remove(id); })) return;
//                     if (what it names is gone) { tell the shopper; return; }
//                     m_freshness.sendChange(hub, ZJScreenRequest::post(url, params), callback);
//   change reply:     if (!m_freshness.takeChangeAnswer(known)) return;   // not one of this screen's
//   hub:              hidden once !m_freshness.isBusy()
//
// Calls that change the state are named for what happened (loadSent,
// takeLoadAnswer, loadRead, ...); calls that only ask are questions (is...,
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
    // What sendLoad and sendChange count: the request as it went.
    void loadSent(const CommonHttpRequestInfo& sent);
    void changeSent(const CommonHttpRequestInfo& sent);

    // ------------------------------------------------ the gate

    // Before a change the shopper asked: true when it is to be made now.
    // False when it waits for the load (change is called again once the
    // load has been read) or was refused; the shopper is told on toastParent
    // when it is refused or given up.
    bool mayChange(CAKit::CAView* toastParent, const std::function<void()>& change);

    // ------------------------------------------------ replies

    // Only asks: whether the reply being delivered (answered, a reply's
    // request) answers the load sent last; a reply to an earlier load does
    // not. True outside a delivery, so a direct call is never dropped.
    bool answersLoad() const;
    bool answersLoad(const CommonHttpRequestInfo* answered) const;
    // The load's reply is being delivered: the load is out no more. True
    // when its answer may be shown; false when it is stale (the shop may have
    // read it before a change): it goes, the load is due and asked again
    // once no change of the kind is out.
    bool takeLoadAnswer();
    // The load's answer was read and shown: the records are the shop's; a
    // change that waited for it is called now. Call it once what was read
    // shows.
    void loadRead();
    // The load's answer could not be read or was refused: a load is due; a
    // change that waited for it is given up, and the shopper told.
    void loadNotRead();
    // A reply being delivered may answer one of the screen's changes out:
    // that one is out no more. known: the shop's answer was read (taken or
    // refused); false when it may or may not have taken it: a load is due,
    // asked once no change of the kind is out. False when the reply answers
    // none of them (nothing changes). Outside a delivery it answers the
    // oldest.
    bool takeChangeAnswer(bool known);
    bool takeChangeAnswer(const CommonHttpRequestInfo* answered, bool known);

    // The reply of the screen's load, read the kit's way: nothing for the
    // answer of an earlier load (sent for another login); an answer the
    // shop may have read before a change is dropped (takeLoadAnswer).
    // Otherwise read as ZJLoadFailure::readReply does, with parse: accepted,
    // show(record) shows it and loadRead follows; anything else is shown
    // and loadNotRead follows. hub (when given) is hidden once the screen is
    // not busy. True when the record showed.
    template <class Record, class Show>
    bool readLoadReply(const int* status, const char* body, CAKit::CAView* toastParent,
                       void (*parse)(const char*, Record*), ZJProgressHub* hub, const Show& show)
    {
        if (!answersLoad())
        {
            return false;
        }
        bool shown = false;
        if (takeLoadAnswer())
        {
            Record record;
            shown = ZJLoadFailure::readReply(status, body, toastParent, parse, &record);
            if (shown)
            {
                show(record);
                loadRead();
            }
            else
            {
                loadNotRead();
            }
        }
        hideHubWhenIdle(hub);
        return shown;
    }
    // The reply of one of the screen's changes, read as
    // ZJLoadFailure::readChangeReply does and taken off the changes out
    // (takeChangeAnswer: an answer that did not read leaves a load due);
    // hub (when given) hidden once the screen is not busy. True when it
    // answers one of the screen's changes and the shop took it.
    bool readChangeReply(const int* status, const char* body, CAKit::CAView* toastParent, ZJProgressHub* hub);
    // hub (when given) hidden once the screen is not busy.
    void hideHubWhenIdle(ZJProgressHub* hub) const;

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
    // The screen has something on its way: its load or a change out, or a
    // load that goes once the changes of the kind out are answered (a change
    // waiting waits for one of those). Its hub stays up meanwhile.
    bool isBusy() const;
    // The load sent last (empty before any): the screen's load as it
    // appears again.
    const CommonHttpRequestInfo& loadRequest() const { return m_load; }
    // This screen's changes out, oldest first, as they went.
    std::vector<CommonHttpRequestInfo> changesOut() const;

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
    // A change of the kind was sent, by this screen (own) or another.
    void changeOfKindSent(bool own);
    // One of this screen's changes left without its answer being taken.
    void ownChangeUnsure();
    // The load's reply was taken by nobody.
    void loadLost();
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
    std::function<void()> m_fnWaiting;
};
