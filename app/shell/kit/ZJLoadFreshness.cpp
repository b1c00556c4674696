#include "app/shell/kit/ZJLoadFreshness.h"

void ZJLoadFreshness::loadSent()
{
    m_bLoadOut = true;
    // A change still out may be taken after the shop read this load.
    m_bLoadStale = m_nChangesOut > 0;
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
    // Read after every change before it was answered, and before none since.
    m_bLoadDue = false;
    return true;
}

void ZJLoadFreshness::loadLost()
{
    m_bLoadOut = false;
    m_bLoadStale = false;
}

void ZJLoadFreshness::changeSent()
{
    ++m_nChangesOut;
    if (m_bLoadOut)
    {
        m_bLoadStale = true;
    }
}

void ZJLoadFreshness::changeAnswered(bool known)
{
    if (m_nChangesOut > 0)
    {
        --m_nChangesOut;
    }
    if (!known)
    {
        m_bLoadDue = true;
    }
}

void ZJLoadFreshness::changesLost()
{
    if (m_nChangesOut > 0)
    {
        m_nChangesOut = 0;
        m_bLoadDue = true;
    }
}
