#include "app/shell/kit/ZJRecordFreshness.h"

#include <algorithm>

#include "CAKit/basics/CAObject.h"
#include "app/shell/kit/ZJLoadFreshness.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/requests/CommonHttpManager.h"

using namespace CAKit;

std::vector<ZJRecordFreshness::Change>& ZJRecordFreshness::changes()
{
    static std::vector<Change> changesOut;
    return changesOut;
}

std::vector<ZJLoadFreshness*>& ZJRecordFreshness::readers()
{
    static std::vector<ZJLoadFreshness*> attached;
    return attached;
}

void ZJRecordFreshness::observeReplies()
{
    // Set each time: whoever set another observer meanwhile (a test of the
    // request manager) does not leave the kit deaf.
    CommonHttpManager::setReplyObserver(&ZJRecordFreshness::replyHandled);
}

bool ZJRecordFreshness::sendChange(ZJRecordKind kind, ZJProgressHub* hub, const CommonHttpRequestInfo& request,
                                   CAObject* target, CommonHttpDataCallback callback)
{
    return sendChange(std::vector<ZJRecordKind>{kind}, hub, request, target, callback);
}

bool ZJRecordFreshness::sendChange(const std::vector<ZJRecordKind>& kinds, ZJProgressHub* hub,
                                   const CommonHttpRequestInfo& request, CAObject* target,
                                   CommonHttpDataCallback callback)
{
    CommonHttpRequestInfo sent;
    if (!ZJScreenRequest::send(hub, request, target, callback, &sent))
    {
        return false;
    }
    for (ZJRecordKind kind : kinds)
    {
        changeSent(kind, target, readerOf(target, kind), sent);
    }
    return true;
}

ZJLoadFreshness* ZJRecordFreshness::readerOf(CAObject* target, ZJRecordKind kind)
{
    if (target == nullptr)
    {
        return nullptr;
    }
    for (ZJLoadFreshness* reader : readers())
    {
        if (reader->kind() == kind && reader->screenId() == target->getObjectId())
        {
            return reader;
        }
    }
    return nullptr;
}

bool ZJRecordFreshness::isChangeOut(ZJRecordKind kind)
{
    const std::vector<Change>& out = changes();
    return std::any_of(out.begin(), out.end(), [kind](const Change& change) { return change.kind == kind; });
}

bool ZJRecordFreshness::changesGoOneAtATime(ZJRecordKind kind)
{
    return kind == ZJRecordKind::CartLines;
}

void ZJRecordFreshness::attach(ZJLoadFreshness* reader)
{
    observeReplies();
    readers().push_back(reader);
}

void ZJRecordFreshness::detach(ZJLoadFreshness* reader)
{
    std::vector<ZJLoadFreshness*>& attached = readers();
    attached.erase(std::remove(attached.begin(), attached.end(), reader), attached.end());
    // Its changes stay out: the shop may still take them.
    for (Change& change : changes())
    {
        if (change.sender == reader)
        {
            change.sender = nullptr;
        }
    }
}

void ZJRecordFreshness::changeSent(ZJRecordKind kind, CAObject* target, ZJLoadFreshness* sender,
                                   const CommonHttpRequestInfo& sent)
{
    observeReplies();
    changes().push_back(Change{kind, target != nullptr ? target->getObjectId() : 0u, sender, sent});
    for (ZJLoadFreshness* reader : readers())
    {
        if (reader->kind() == kind)
        {
            reader->changeOfKindSent(reader == sender);
        }
    }
}

bool ZJRecordFreshness::takeChange(ZJLoadFreshness* sender, const CommonHttpRequestInfo* answered)
{
    std::vector<Change>& out = changes();
    for (std::vector<Change>::iterator it = out.begin(); it != out.end(); ++it)
    {
        if (it->sender == sender && ZJScreenRequest::answers(answered, it->request))
        {
            out.erase(it);
            return true;
        }
    }
    return false;
}

std::vector<CommonHttpRequestInfo> ZJRecordFreshness::changesOutOf(const ZJLoadFreshness* sender)
{
    std::vector<CommonHttpRequestInfo> result;
    for (const Change& change : changes())
    {
        if (change.sender == sender)
        {
            result.push_back(change.request);
        }
    }
    return result;
}

void ZJRecordFreshness::dropChangesOf(ZJLoadFreshness* sender)
{
    std::vector<Change>& out = changes();
    out.erase(std::remove_if(out.begin(), out.end(),
                             [sender](const Change& change) { return change.sender == sender; }),
              out.end());
    changeLeft(sender->kind());
}

void ZJRecordFreshness::changeLeft(ZJRecordKind kind)
{
    if (isChangeOut(kind))
    {
        return;
    }
    // A copy: a load sent may make or end screens.
    const std::vector<ZJLoadFreshness*> attached = readers();
    for (ZJLoadFreshness* reader : attached)
    {
        const std::vector<ZJLoadFreshness*>& now = readers();
        if (reader->kind() == kind && std::find(now.begin(), now.end(), reader) != now.end())
        {
            reader->askAgainIfMay();
        }
    }
}

void ZJRecordFreshness::replyHandled(const CommonHttpRequestInfo& request, CAObject* target)
{
    if (request.sequence == 0 || target == nullptr)
    {
        return;
    }
    const unsigned int targetId = target->getObjectId();
    // A load's answer taken and not settled: the screen forgot to say how it
    // read. A copy: a change given up on settling may end screens.
    {
        const std::vector<ZJLoadFreshness*> attached = readers();
        for (ZJLoadFreshness* reader : attached)
        {
            const std::vector<ZJLoadFreshness*>& now = readers();
            if (reader->screenId() == targetId && std::find(now.begin(), now.end(), reader) != now.end())
            {
                reader->deliveryEnded(request);
            }
        }
    }
    std::vector<Change>& out = changes();
    // No screen took its answer: the shop may or may not have taken it (for
    // each kind it changes).
    std::vector<Change> left;
    for (std::vector<Change>::iterator it = out.begin(); it != out.end();)
    {
        if (it->target == targetId && it->request.sequence == request.sequence)
        {
            left.push_back(*it);
            it = out.erase(it);
        }
        else
        {
            ++it;
        }
    }
    for (const Change& change : left)
    {
        if (change.sender != nullptr)
        {
            change.sender->ownChangeUnsure();
        }
    }
    for (const Change& change : left)
    {
        changeLeft(change.kind);
    }
    if (!left.empty())
    {
        return;
    }
    const std::vector<ZJLoadFreshness*> attached = readers();
    for (ZJLoadFreshness* reader : attached)
    {
        if (reader->isLoadOut() && reader->screenId() == targetId && reader->loadRequest().sequence == request.sequence)
        {
            reader->loadLost();
        }
    }
}

void ZJRecordFreshness::forgetChangesOut()
{
    changes().clear();
}
