#pragma once

#include <string>
#include <vector>

#include "CAKit/widgets/CAAlertView.h"
#include "app/shell/kit/ZJLoadFailure.h"
#include "app/shell/kit/ZJRecordKind.h"
#include "app/shell/kit/ZJReplyStatus.h"
#include "app/shell/requests/CommonHttpTypes.h"
#include "app/shell/widgets/ZJProgressHub.h"

namespace CAKit {
class CAObject;
class CAView;
} // namespace CAKit

// A change the shopper asks whose repeat is not harmless: an order made, an
// evaluation saved, a points code exchanged, a new address saved. Its
// answer may be lost after the shop has taken it (the connection dropped,
// the client's time limit ended the transfer, the body was empty or did not
// read, or the reply was withheld from the screen while it was not shown);
// sent again then, the shop makes a second order or address, or refuses a
// code it has already credited, which would read as if nothing had been
// credited. So such a change goes through this gate, one per screen that
// sends it:
//
//   outcome of the change           what follows
//   taken ("y")                     the screen's: it shows what was made
//   refused (a readable errorCode,  shown as every refusal ("NOLOGIN" the
//   under any HTTP status)          shell's one way); it may be asked again
//   never reached the shop          not taken: "网络请求超时!" shows; it may
//   (nothing sent: no connection)   be asked again
//   not known                       never sent again: the shopper is told
//                                   that it may have been made (the notice:
//                                   an alert whose one button leads to where
//                                   it shows); asked again, the notice again
//
// Taken or refused is read from the reply's envelope alone; the record
// that tells what was made is parsed only when taken (a refusal with fields
// of other types than the record's is still a refusal), and a taken change
// whose record does not read is of unknown outcome as well.
//
// A change has a name: the screen's one change (the empty name: a form
// sends one order, whatever it holds by then) or what it acts on, which
// another screen may send as well (a points code, scanned from either
// tab). One change of a screen is out at a time; a change whose name is out
// from another screen does not go, nor one whose outcome was not known,
// from any screen, for as long as the app runs. What goes is counted as a
// change of the member's records like every other
// (ZJRecordFreshness::sendChange), so the screens' loads of its kinds are
// weighed against it, its unknown outcome included.
//
//   ZJMyScreen::ZJMyScreen() : m_once(this) {}
//   viewDidLoad:    m_once.setNotice("...可能已...", "查看订单", this,
//                                    alertbutton_selector(ZJMyScreen::onNoticePressed));
//   viewDidAppear:  m_once.appear();    // a reply withheld meanwhile: not known
//   a tap:          if (!m_once.maySend()) return;
//                   m_once.send({ZJRecordKind::Orders}, hub, ZJScreenRequest::post(url, params), callback);
//   its reply:      if (m_once.readReply(status, body, getView(), &parseX, &record, hub) != ZJOnceChange::Taken)
//                       return;    // what was to be shown is shown
//
// Main thread only.
class ZJOnceChange
{
public:
    // How the reply of the change out read.
    enum Outcome
    {
        Taken = 0,  // errorCode "y"
        Refused,    // another errorCode: the shop did not take it (shown)
        Unknown,    // a failed transfer that may have reached the shop, no
                    // body or one that does not read: the shop may or may
                    // not have taken it (the notice shows)
        NotOut,     // no change of the screen's is out: nothing to read
        NotSent,    // it never reached the shop: not taken ("网络请求超时!"
                    // shows)
    };

    // The gate of screen's change (not retained: the screen holds this).
    explicit ZJOnceChange(CAKit::CAObject* screen);
    // A change still out is of unknown outcome from now on: nobody reads its
    // answer. The notice's target forgets its alerts (the screen goes).
    ~ZJOnceChange();

    // The notice of an outcome not known: message (that it may have been
    // made, and where to see it) over one button, whose press calls
    // pressed on target (index 0). The alert carries the popup text tag, so
    // the back key leaves it alone.
    void setNotice(const std::string& message, const std::string& button, CAKit::CAObject* target,
                   CAKit::SEL_CAAlertBtnEvent pressed);

    // Before a change the shopper asked: true when it may go now. False
    // while one of the screen's is out or one of that name is out from
    // another screen (its answer decides; nothing is shown), and when the
    // outcome of one of that name was not known: the notice shows again.
    bool maySend(const std::string& name = std::string());
    // Sends the change (when maySend) through the screen kit for the screen
    // to callback, counted as a change of each of kinds; hub shows when the
    // request manager takes it. True when it went.
    bool send(const std::vector<ZJRecordKind>& kinds, ZJProgressHub* hub, const CommonHttpRequestInfo& request,
              CommonHttpDataCallback callback, const std::string& name = std::string());

    // The reply of the change out, read: hub (when given) hidden first;
    // a body whose envelope's errorCode reads is taken ("y", *record parsed)
    // or refused (its envelope in *record, shown on toastParent as
    // ZJLoadFailure::acceptRecord shows it); a change that never reached the
    // shop is NotSent ("网络请求超时!" on toastParent); a failed transfer that
    // may have reached it, an empty body, one whose errorCode does not read
    // or a taken one whose record does not read is Unknown, and the notice
    // shows instead of "网络请求超时!".
    template <class Record>
    Outcome readReply(const int* status, const char* body, CAKit::CAView* toastParent,
                      void (*parse)(const char*, Record*), Record* record, ZJProgressHub* hub = nullptr)
    {
        Outcome outcome = readEnvelope(status, body, hub, record);
        if (outcome == Taken)
        {
            parse(body, record);
            if (record->errorCode != "y")
            {
                outcome = Unknown;
            }
        }
        return settle(outcome, *record, toastParent);
    }

    // The screen appears: a change out whose reply was withheld while it
    // was away never answers: its outcome is not known, and the notice
    // shows. True then.
    bool appear();

    // One of the screen's changes is on its way.
    bool isOut() const { return m_bOut; }
    // The outcome of the change of that name (of the screen's one change,
    // by default) was not known.
    bool isUnknown(const std::string& name = std::string()) const;
    // Shows the notice, unless it shows already.
    void showNotice();

    // Forgets every change out and every outcome not known (the app that
    // sent them has ended; its screens are gone).
    static void forgetAll();

private:
    ZJOnceChange(const ZJOnceChange&) = delete;
    ZJOnceChange& operator=(const ZJOnceChange&) = delete;

    // The name as the app knows it: the screen's one change by the screen.
    std::string fullName(const std::string& name) const;
    // The change out is still on its way (its reply neither delivered nor
    // withheld).
    bool stillOut() const;
    // The change out left without its reply being read: not known.
    void lost();
    // The reply of the change out, read as far as its envelope (into
    // *envelope): Taken for "y", whose record is still to be read. Nothing
    // is settled or shown.
    Outcome readEnvelope(const int* status, const char* body, ZJProgressHub* hub, ZJDataStructure* envelope);
    // The reply of the change out was read as outcome: settled, then shown
    // (a refusal as every refusal, NotSent's failure, Unknown's notice).
    Outcome settle(Outcome outcome, const ZJDataStructure& envelope, CAKit::CAView* toastParent);
    // The reply of the change out was read as outcome.
    Outcome answered(Outcome outcome);

    CAKit::CAObject* m_pScreen;
    bool m_bOut;
    std::string m_sOutName;
    CommonHttpRequestInfo m_request;
    std::string m_sNoticeText;
    std::string m_sNoticeButton;
    CAKit::CAObject* m_pNoticeTarget;  // not retained: the screen
    CAKit::SEL_CAAlertBtnEvent m_pNoticePressed;
};
