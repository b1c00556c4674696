#include "app/shell/kit/ZJLoadFailure.h"

#include "CAKit/drawing/CAView.h"
#include "CAKit/widgets/CAButton.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/kit/ZJNoLoginHandler.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

const char* const ZJLoadFailure::kNoteText = "加载失败，点击重试";

namespace
{

const int kNoteFontSize = 30;
const float kNoteHeight = 80.0f;
// Room either side of the text, so a tap a little beside it still counts.
const float kNoteMargin = 30.0f;
const CAColorRGBA8 kNoteColor = {125, 125, 125, 255};
const CAColorRGBA8 kNotePressed = {205, 20, 28, 255};

} // namespace

CAButton* ZJLoadFailure::addNote(CAView* parent, const DPoint& centre, CAObject* target, SEL_CAControl retry)
{
    const float textWidth = ZJTextMetrics::width(kNoteText, kNoteFontSize);
    const float width = textWidth + 2 * kNoteMargin;
    CAButton* note = CAButton::createWithCenter(DRect(centre.x, centre.y, width, kNoteHeight), CAButtonTypeCustom);
    note->setTitleForState(CAControlStateAll, kNoteText);
    note->setTitleColorForState(CAControlStateNormal, kNoteColor);
    note->setTitleColorForState(CAControlStateHighlighted, kNotePressed);
    note->setTitleFontSize(kNoteFontSize);
    note->addTarget(target, retry, CAControlEventTouchUpInside);
    note->setVisible(false);
    if (parent != nullptr)
    {
        parent->addSubview(note);
    }
    return note;
}

std::string ZJLoadFailure::refusalText(const ZJDataStructure& record)
{
    return ZJReplyStatus::refusalText(record.errorText);
}

bool ZJLoadFailure::acceptRecord(const ZJDataStructure& record, CAView* toastParent)
{
    if (record.errorCode == "y")
    {
        return true;
    }
    if (record.errorCode == "NOLOGIN")
    {
        ZJNoLoginHandler::handle(record.errorText);
        return false;
    }
    ZJToastView::show(toastParent, refusalText(record));
    return false;
}

bool ZJLoadFailure::readEnvelope(const int* status, const char* body, CAView* toastParent,
                                 ZJDataStructure* envelope, ZJProgressHub* hub)
{
    if (!ZJReplyStatus::hasBody(status, body, toastParent, hub))
    {
        return false;
    }
    parseDataStructure(body, envelope);
    return acceptRecord(*envelope, toastParent);
}

bool ZJLoadFailure::readChangeReply(const int* status, const char* body, CAView* toastParent, bool* known)
{
    // Asked before the reading, whose refusal may call out.
    const bool notSent = ZJReplyStatus::wasNotSent(status);
    ZJDataStructure reply;
    const bool taken = readEnvelope(status, body, toastParent, &reply);
    *known = notSent || !reply.errorCode.empty();
    return taken;
}
