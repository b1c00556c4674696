#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/requests/CommonHttpTypes.h"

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
// before it sends the next one. Until a load's reply has been read, a load
// stays due: one that failed leaves the records as unsure as before.
//
// It remembers the requests it counts (the load sent last, each change out)
// by URL and parameters, so it tells which of them the reply being delivered
// answers, and on appearing it settles what the request manager no longer
// has out: those replies were withheld from the hidden screen.
//
//   appearing:                   ZJScreenLoad::appear(this, load, hub, freshness);
//   taken = send(url, params);   if (taken) freshness.loadSent(url, params);
//   load reply:                  if (!freshness.isLoadAnswer()) return;       // an earlier load's
//                                if (!freshness.loadAnswered()) { ask again when mayLoadNow(); return; }
//                                if (read) freshness.loadRead();
//   taken = send(url, params);   if (taken) freshness.changeSent(url, params);
//   change reply:                if (!freshness.changeAnswered(known)) return; // not one counted
//                                if (freshness.mayLoadNow()) load;
//   before the next change:      if (freshness.isLoadDue()) load instead.
//
// A plain value, main thread only. The forms taking the answered request or
// a question about what is out are the same without the request manager.
class ZJLoadFreshness
{
public:
    // Whether the request to url with exactly params is still out.
    using IsOut = std::function<bool(const std::string& url, const CommonHttpParams& params)>;

    // The screen's load, url with params, was taken by the request manager.
    void loadSent(const std::string& url, const CommonHttpParams& params);
    // The load sent last (empty before any): the screen's load as it
    // appears again, and what a reply must answer to be the load's.
    const std::string& loadUrl() const { return m_load.url; }
    const CommonHttpParams& loadParams() const { return m_load.params; }
    // Whether the reply being delivered answers the load sent last; a
    // reply to an earlier one (sent for another login, say) does not. True
    // outside a delivery, so a direct call is never dropped.
    bool isLoadAnswer() const;
    bool isLoadAnswer(const CommonHttpRequestInfo* answered) const;
    // The load's reply (any status) is being delivered: true when it may be
    // shown; false when the shop may have read it before a change (one was
    // out when it went, or went while it was out): the reply goes, and a
    // load is due. A load due stays due until one is read (loadRead).
    bool loadAnswered();
    // The load's reply that may be shown was read: the records are the
    // shop's, no load is due. One that could not be read leaves it due.
    void loadRead();
    // The load out will not be answered (its reply was withheld from the
    // hidden screen): nothing is out any more.
    void loadLost();

    // A change, url with params, was taken by the request manager.
    void changeSent(const std::string& url, const CommonHttpParams& params);
    // The reply being delivered may answer a change out: that change is
    // out no more. known: the shop's answer was read (taken or refused);
    // false when it may or may not have taken the change: a load is due.
    // False when the reply answers none of the changes out (nothing
    // changes). Outside a delivery it answers the oldest change out.
    bool changeAnswered(bool known);
    bool changeAnswered(const CommonHttpRequestInfo* answered, bool known);

    // The screen appears again: the load and the changes that target no
    // longer has out at the request manager had their replies withheld
    // while it was hidden. The load is lost, the changes' outcome unknown.
    void settle(CAKit::CAObject* target);
    void settle(const IsOut& isOut);

    // The records shown may be older than the shop's: a load must answer
    // before the next change goes.
    bool isLoadDue() const { return m_bLoadDue; }
    // A load is due and may go now: none is out and no change is.
    bool mayLoadNow() const { return m_bLoadDue && !m_bLoadOut && m_vChangesOut.empty(); }
    bool isLoadOut() const { return m_bLoadOut; }
    bool isChangeOut() const { return !m_vChangesOut.empty(); }
    // A load is due (the records shown are not known to be the shop's).
    void markLoadDue() { m_bLoadDue = true; }

    // Forget everything (the records shown are let go, for another member).
    void reset() { *this = ZJLoadFreshness(); }

private:
    struct Request
    {
        std::string url;
        CommonHttpParams params;
    };

    static bool answers(const CommonHttpRequestInfo& answered, const Request& request);

    Request m_load;
    bool m_bLoadOut = false;
    // The load out may have been read before a change.
    bool m_bLoadStale = false;
    bool m_bLoadDue = false;
    // Oldest first.
    std::vector<Request> m_vChangesOut;
};
