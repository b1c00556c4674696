#pragma once

// Whether a screen's load still tells what the shop holds, against the
// changes the same screen sends about the same records (a cart's counts and
// marks, the addresses, a goods item's follow, the account's fields).
//
// The request manager runs two data requests at once, so the shop may read
// a load before it takes a change sent earlier, or sent while the load is
// out. Such a load may undo the change when it is shown: it is dropped, and
// the screen asks again once no change is out. A change whose outcome is not
// known (its transfer failed, its reply could not be read or was withheld
// from the hidden screen) may have been taken or not: the screen loads again
// before it sends the next one.
//
//   taken = send(load);          if (taken) freshness.loadSent();
//   load reply:                  if (!freshness.loadAnswered()) { ask again when mayLoadNow(); return; }
//   taken = send(change);        if (taken) freshness.changeSent();
//   change reply:                freshness.changeAnswered(known); if (freshness.mayLoadNow()) load;
//   before the next change:      if (freshness.isLoadDue()) load instead.
//
// A plain value, main thread only.
class ZJLoadFreshness
{
public:
    // The screen's load was taken by the request manager.
    void loadSent();
    // The load's reply (any status) is being delivered: true when it may be
    // shown; false when the shop may have read it before a change (one was
    // out when it went, or went while it was out): the reply goes, and a
    // load is due.
    bool loadAnswered();
    // The load out will not be answered (its reply was withheld from the
    // hidden screen): nothing is out any more.
    void loadLost();

    // A change was taken by the request manager.
    void changeSent();
    // A change's reply is being delivered. known: the shop's answer was read
    // (taken or refused); false when it may or may not have taken the change:
    // a load is due.
    void changeAnswered(bool known);
    // Every change out will not be answered (their replies were withheld):
    // none is out, and their outcome is unknown.
    void changesLost();

    // The records shown may be older than the shop's: a load must answer
    // before the next change goes.
    bool isLoadDue() const { return m_bLoadDue; }
    // A load is due and may go now: none is out and no change is.
    bool mayLoadNow() const { return m_bLoadDue && !m_bLoadOut && m_nChangesOut == 0; }
    bool isLoadOut() const { return m_bLoadOut; }
    bool isChangeOut() const { return m_nChangesOut > 0; }
    // A load is due (the records shown are not known to be the shop's).
    void markLoadDue() { m_bLoadDue = true; }

    // Forget everything (the records shown are let go, for another member).
    void reset() { *this = ZJLoadFreshness(); }

private:
    bool m_bLoadOut = false;
    // The load out may have been read before a change.
    bool m_bLoadStale = false;
    bool m_bLoadDue = false;
    int m_nChangesOut = 0;
};
