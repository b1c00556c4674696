#pragma once

#include <string>

#include "CAKit/basics/CAObject.h"
#include "app/shell/requests/CommonHttpTypes.h"

class ZJProgressHub;

// The requests an order screen has out, and its hub, which shows while any
// is: an order screen sends its load and its actions side by side, and
// the hub goes only when the last of them is answered. Main thread only.
class ZJRequestCount
{
public:
    ZJRequestCount();

    // The hub (null once the screen's views are gone: only the count then).
    void setHub(ZJProgressHub* hub) { m_pHub = hub; }
    ZJProgressHub* getHub() const { return m_pHub; }
    // The requests out now.
    int getOut() const { return m_nOut; }

    // A send: taken, one more out and the hub shown; refused, the hub
    // hidden when nothing else is out.
    void sent(bool taken);
    // A reply came: one fewer out; the hub hidden when none is left.
    void answered();

    // The screen appears (ZJScreenLoad::appear: load scheduled, its load
    // being the request to url with params). A reply withheld while it was
    // not shown never comes: of what was counted, only the load, when still
    // on its way, is out then. The hub shows while anything counted is out.
    // True when the load is still out.
    bool appear(CAKit::CAObject* screen, CAKit::SEL_SCHEDULE load, const std::string& url,
                const CommonHttpParams& params);

private:
    ZJProgressHub* m_pHub;
    int m_nOut;
};
