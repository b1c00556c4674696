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
// read); sent again then, the shop makes a second order or address, or
// refuses a code it has already credited, which would read as if nothing
// had been credited. So such a change goes through this gate, one per
// screen that sends it:
//
//   outcome of the change           what follows
//   taken ("y")                     the screen's: it shows what was made
//   refused (a readable errorCode,  shown as every refusal ("NOLOGIN" the
//   under any HTTP status)          shell's one way); it may be asked again
//   never reached the shop          not taken: "网络请求超时!" shows; it may
//   (nothing sent: no connection)   be asked again
//   not known                       not sent again blindly: the shopper is
//                                   told that it may have been made (the
//                                   notice: an alert whose one button leads
//                                   to where it shows); asked again, the
//                                   notice again, until a load of the records
//                                   where it shows has been read since
//
// Taken or refused is read from the reply's envelope alone; the record
// that tells what was made is parsed only when taken (a refusal with fields
// of other types than the record's is still a refusal), and a taken change
// whose record does not read is of unknown outcome as well.
//
// A change is locked by its name, what it changes, from the send until its
// outcome is read, and once that outcome was not known until the shopper has
// seen what the shop holds (a load of the first of its kinds, sent after the
// outcome was lost, read and shown): what it acts on, which a screen opened again, or another screen,
// may ask as well (an order by the member and what it orders, an evaluation
// by the member and its order, a new address by the member and what it
// holds, a points code by the member and the code: nameOf). Changes of
// other names go side by side, each answered on its own. The answer comes
// to the change's lock (ZJOnceChangeLock), whatever became of the screen:
// the screen that waits for it reads it (reply) while it is shown, and when
// it shows again if it came while another screen covered it; a screen that
// asks a change of that name while it is out waits for that answer instead
// of sending (its hub shows until it comes). The screen stays on the stack
// meanwhile (ZJScreenStay); should it go all the same, the lock reads the
// answer alone and tells it on the screen shown: what was made (the taken
// text), a refusal, or the notice's text. What goes is counted as a change
// of the member's records like every other (ZJRecordFreshness::sendChange),
// so the screens' loads of its kinds are weighed against it, its unknown
// outcome included.
//
// An answer is told only to the member who sent the change. Read while
// another member is signed in, it settles the lock as it reads (a change not
// known stays locked under its name, which names that member) and shows
// nothing (OtherMember). Read while nobody is signed in, it is held for the
// member who sent it (ForMember), its name locked: the screen shows no hub
// for it and may go, and once a member signs in it is read again, told to
// the sender (on the change's screen if it is still there, else on the
// screen shown) or settled for another member. A "NOLOGIN" of the login the
// change went under, read once its member has signed in again, tells that
// the change was not made (ZJLoadFreshness::kNotMadeText).
//
//   ZJMyScreen::ZJMyScreen() : m_once(this, commonhttpdata_selector(ZJMyScreen::onReply)) {}
//   viewDidLoad:    m_once.setNotice("...可能已...", "查看订单", this,
//                                    alertbutton_selector(ZJMyScreen::onNoticePressed));
//                   m_once.setTakenText("...已提交成功，请到...中查看");
//   viewDidAppear:  m_once.appear(hub);  // an answer that came meanwhile is read
//   a tap:          if (!m_once.maySend(name, hub)) return;
//                   m_once.send({ZJRecordKind::Orders}, hub, ZJScreenRequest::post(url, params), name);
//   onReply:        if (m_once.readReply(status, body, getView(), &parseX, &record, hub) != ZJOnceChange::Taken)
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
        NotOut,     // the reply answers no change the screen waits for
        NotSent,    // it never reached the shop: not taken ("网络请求超时!"
                    // shows)
        OtherMember,  // the answer of a change another member sent
                      // (another signed in since): its lock settled as it
                      // read, nothing shown
        ForMember,    // read while nobody is signed in: held for the member
                      // who sent it, nothing shown; read again once a
                      // member signs in
    };

    // The gate of screen's changes (not retained: the screen holds this).
    // reply is the screen's callback of their answers (read with readReply),
    // of the changes it sent and of those it waits for.
    ZJOnceChange(CAKit::CAObject* screen, CommonHttpDataCallback reply);
    // The screen goes: its changes out stay locked under their names, and
    // their answers, when they come, are read by their locks alone (or by a
    // screen that asked the same change meanwhile). The notice's target
    // forgets its alerts.
    ~ZJOnceChange();

    // The notice of an outcome not known: message (that it may have been
    // made, and where to see it) over one button, whose press calls
    // pressed on target (index 0). The alert carries the popup text tag, so
    // the back key leaves it alone.
    void setNotice(const std::string& message, const std::string& button, CAKit::CAObject* target,
                   CAKit::SEL_CAAlertBtnEvent pressed);

    // What the shopper is told of a change taken whose screen has gone
    // (what was made, and where it shows); its lock is given it, and the
    // notice's message, as the change goes.
    void setTakenText(const std::string& text);

    // Before a change the shopper asked: true when it may go now. False
    // while one of that name is out, from this screen or another: this
    // screen then waits for its answer, which comes to reply (hub, when
    // given, shows until it does; nothing else is shown); false while its
    // answer waits for its member to sign in (kNotSignedInText shows, and
    // the answer comes to reply once the member has); and false when the
    // outcome of one of that name was not known: the notice shows again.
    bool maySend(const std::string& name, ZJProgressHub* hub = nullptr);
    // Sends the change (when maySend) through the screen kit, counted as a
    // change of each of kinds (the first: the records where what it makes
    // shows), its answer to reply; hub shows when the request manager takes
    // it. True when it went.
    bool send(const std::vector<ZJRecordKind>& kinds, ZJProgressHub* hub, const CommonHttpRequestInfo& request,
              const std::string& name);

    // The reply of the change out, read: hub (when given) hidden first;
    // a body whose envelope's errorCode reads is taken ("y", *record parsed)
    // or refused (its envelope in *record, shown on toastParent as
    // ZJLoadFailure::acceptRecord shows it); a change that never reached the
    // shop is NotSent ("网络请求超时!" on toastParent); a failed transfer that
    // may have reached it, an empty body, one whose errorCode does not read
    // or a taken one whose record does not read is Unknown, and the notice
    // shows instead of "网络请求超时!". The answer of a change another
    // member sent is OtherMember: settled as it read, nothing shown; read
    // while nobody is signed in it is ForMember: held, nothing shown.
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

    // The screen appears: an answer that came while it was away is read
    // now (handed to reply on the next frame, once the screen shows; once a
    // member signs in, while nobody is), and hub (when given) shows while a
    // change of the screen is out. True when
    // a change of the screen out never answers (the request manager that
    // had it has gone): its outcome is not known, and the notice shows
    // (when the member who sent it is the one signed in).
    bool appear(ZJProgressHub* hub = nullptr);

    // A change the screen sent or waits for is on its way, or its answer
    // came and has not been read yet (not one that waits for its member).
    bool isOut() const;
    // The answer being handed to reply is of a change the screen waits for
    // (readReply reads it).
    bool isAnswering() const;
    // The outcome of the change of that name was not known.
    bool isUnknown(const std::string& name) const;
    // Shows the notice, unless it shows already.
    void showNotice();

    CAKit::CAObject* screen() const { return m_pScreen; }
    CommonHttpDataCallback reply() const { return m_pReply; }
    const std::string& takenText() const { return m_sTakenText; }
    const std::string& noticeText() const { return m_sNoticeText; }

    // Whether a change that screen sent or waits for is on its way, or its
    // answer has not been read yet (its hub stays up meanwhile).
    static bool isOutFor(const CAKit::CAObject* screen);
    // The name of a change of what by the values of by (the member's id
    // among them, say): no other what and values give the same name.
    static std::string nameOf(const std::string& what, const CommonHttpParams& by);
    // Forgets every change out and every outcome not known (the app that
    // sent them has ended; its screens are gone).
    static void forgetAll();

private:
    ZJOnceChange(const ZJOnceChange&) = delete;
    ZJOnceChange& operator=(const ZJOnceChange&) = delete;

    // The reply being answered, read as far as its envelope (into
    // *envelope): Taken for "y", whose record is still to be read. Nothing
    // is settled or shown.
    Outcome readEnvelope(const int* status, const char* body, ZJProgressHub* hub, ZJDataStructure* envelope);
    // The reply being answered was read as outcome: its lock settled so,
    // then shown (a refusal as every refusal, NotSent's failure, Unknown's
    // notice).
    Outcome settle(Outcome outcome, const ZJDataStructure& envelope, CAKit::CAView* toastParent);
    // The answer being read was read as outcome: its lock settles so.
    Outcome answered(Outcome outcome);

    CAKit::CAObject* m_pScreen;
    CommonHttpDataCallback m_pReply;
    std::string m_sTakenText;
    std::string m_sNoticeText;
    std::string m_sNoticeButton;
    CAKit::CAObject* m_pNoticeTarget;  // not retained: the screen
    CAKit::SEL_CAAlertBtnEvent m_pNoticePressed;
};
