#include "app/shell/kit/ZJLoadFreshness.h"

#include "app/shell/kit/ZJScreenRequest.h"

void ZJLoadFreshness::loadSent(const std::string& url, const CommonHttpParams& params)
{
    m_load = Request{url, params};
    m_bLoadOut = true;
    // A change still out may be taken after the shop read this load.
    m_bLoadStale = !m_vChangesOut.empty();
}

bool ZJLoadFreshness::isLoadAnswer() const
{
    return isLoadAnswer(ZJScreenRequest::answeredRequest());
}

bool ZJLoadFreshness::isLoadAnswer(const CommonHttpRequestInfo* answered) const
{
    return answered == nullptr || answers(*answered, m_load);
}

bool ZJLoadFreshness::loadAnswered()
{
    m_bLoadOut = false;
    if (m_bLoadStale)
    {
        m_bLoadStale = false;
        m_bLoadDue = true;
        return false;
    }
    // Shown, it is read after every change before it was answered and
    // before none since; "due" goes once it could be read (loadRead).
    return true;
}

void ZJLoadFreshness::loadRead()
{
    m_bLoadDue = false;
}

void ZJLoadFreshness::loadLost()
{
    m_bLoadOut = false;
    m_bLoadStale = false;
}

void ZJLoadFreshness::changeSent(const std::string& url, const CommonHttpParams& params)
{
    m_vChangesOut.push_back(Request{url, params});
    if (m_bLoadOut)
    {
        m_bLoadStale = true;
    }
}

bool ZJLoadFreshness::changeAnswered(bool known)
{
    return changeAnswered(ZJScreenRequest::answeredRequest(), known);
}

bool ZJLoadFreshness::changeAnswered(const CommonHttpRequestInfo* answered, bool known)
{
    for (std::vector<Request>::iterator it = m_vChangesOut.begin(); it != m_vChangesOut.end(); ++it)
    {
        if (answered == nullptr || answers(*answered, *it))
        {
            m_vChangesOut.erase(it);
            if (!known)
            {
                m_bLoadDue = true;
            }
            return true;
        }
    }
    return false;
}

void ZJLoadFreshness::settle(CAKit::CAObject* target)
{
    settle([target](const std::string& url, const CommonHttpParams& params) {
        return ZJScreenRequest::isOut(target, url, params);
    });
}

void ZJLoadFreshness::settle(const IsOut& isOut)
{
    for (std::size_t i = m_vChangesOut.size(); i-- > 0;)
    {
        if (!isOut(m_vChangesOut[i].url, m_vChangesOut[i].params))
        {
            m_vChangesOut.erase(m_vChangesOut.begin() + static_cast<std::ptrdiff_t>(i));
            m_bLoadDue = true;
        }
    }
    if (m_bLoadOut && !isOut(m_load.url, m_load.params))
    {
        loadLost();
    }
}

bool ZJLoadFreshness::answers(const CommonHttpRequestInfo& answered, const Request& request)
{
    return answered.url == request.url && answered.params == request.params;
}
