#pragma once

#include <string>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/widgets/CAControl.h"
#include "app/model/ZJDataStructure.h"
#include "app/shell/kit/ZJReplyStatus.h"

namespace CAKit {
class CAButton;
class CAObject;
class CAView;
} // namespace CAKit

class ZJProgressHub;

// How a screen whose list did not load says so. A load that failed is never
// shown as an empty list ("购物车还是空的", "暂无订单" and their kin say
// that the list was read and holds nothing): the screen keeps the rows it
// showed, or, with none, shows the note "加载失败，点击重试" where its list
// would be, and a tap on the note asks again, as a pull (where the list
// has one) and the next appearance do.
//
//   m_pFailedNote = ZJLoadFailure::addNote(getView(), DPoint(w / 2, h / 2), this,
//                                         control_selector(ZJSomeList::onRetryClicked));
//
//   void ZJSomeList::onListReply(int* status, const char* body)
//   {
//       ZJSomeListData reply;
//       if (!ZJLoadFailure::readReply(status, body, getView(), &parseSomeListData, &reply))
//       {
//           m_pFailedNote->setVisible(m_list.rows.empty());   // rows shown stay
//           return;
//       }
//       m_pFailedNote->setVisible(false);
//       ...
//   }
//
// Main thread only.
class ZJLoadFailure
{
public:
    // The note's text.
    static const char* const kNoteText;

    // A hidden note button centred at centre in parent, showing kNoteText;
    // a tap calls retry on target. Owned by parent.
    static CAKit::CAButton* addNote(CAKit::CAView* parent, const CAKit::DPoint& centre, CAKit::CAObject* target,
                                    CAKit::SEL_CAControl retry);

    // What a refused reply says: its errorText, or "网络请求超时!" when it
    // has none (a body that is not JSON, or holds a value of a type its
    // field cannot take, leaves the record with an empty envelope).
    static std::string refusalText(const ZJDataStructure& record);

    // A record's errorCode read the shell's way: true for "y"; "NOLOGIN"
    // goes through ZJNoLoginHandler; any other code shows refusalText as a
    // plain toast on toastParent.
    static bool acceptRecord(const ZJDataStructure& record, CAKit::CAView* toastParent);

    // The reading of a reply that carries a record: true when the body held
    // a record whose errorCode is "y" (parsed into *record). Every other
    // outcome is shown here and answers false:
    //   status 4, or status 0 without a body     nothing
    //   any other status (or none)               "网络请求超时!"
    //   an errorCode that is not "y"             as acceptRecord
    //   "y" with a record that does not read     "网络请求超时!"
    // Taken or refused is read from the envelope alone (readEnvelope): the
    // record is parsed only when taken, so a refusal whose other fields are
    // of other types than the record's is shown as the refusal it is (its
    // envelope left in *record). The hub shown for the request (when given)
    // is hidden first. A reply that only says whether it was taken is read
    // into a ZJDataStructure with parseDataStructure.
    template <class Record>
    static bool readReply(const int* status, const char* body, CAKit::CAView* toastParent,
                          void (*parse)(const char*, Record*), Record* record, ZJProgressHub* hub = nullptr)
    {
        if (!readEnvelope(status, body, toastParent, record, hub))
        {
            return false;
        }
        parse(body, record);
        return acceptRecord(*record, toastParent);
    }

    // The first half of readReply: whether the reply is the shop's "y",
    // read from its envelope alone into *envelope. Every other outcome is
    // shown as readReply shows it and answers false.
    static bool readEnvelope(const int* status, const char* body, CAKit::CAView* toastParent,
                             ZJDataStructure* envelope, ZJProgressHub* hub = nullptr);

    // The reply of a change (a ZJDataStructure that says whether it was
    // taken), read as readReply does; *known says whether the shop's answer
    // was read, taken or refused, or the change never reached the shop
    // (nothing sent: not taken): false for a failed transfer that may have
    // reached it, an empty body or one that does not read, which may come
    // from a shop that took it.
    static bool readChangeReply(const int* status, const char* body, CAKit::CAView* toastParent, bool* known);
};
