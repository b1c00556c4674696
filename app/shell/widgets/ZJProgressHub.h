#pragma once

#include "CAKit/drawing/CAView.h"

namespace CAKit {
class CAActivityIndicatorView;
}

// A screen's loading overlay: a clear layer over the screen's view below its
// top 88 points (the bar stays usable), with an 80 x 80 spinner card in its
// middle. Made hidden, above the parent's other subviews:
//
//   m_pHub = ZJProgressHub::create(getView());   // the view owns it
//   m_pHub->show();                              // on an accepted send
//   m_pHub->hide();                              // in the reply callback
//
// While hidden it draws nothing and asks for no redraw, even when the
// spinner started by itself on entering the window. Main thread only.
class ZJProgressHub : public CAKit::CAView
{
public:
    // The hub inserted into parent (z order 65535), hidden; autoreleased.
    // Null parent: null.
    static ZJProgressHub* create(CAKit::CAView* parent);

    ZJProgressHub();
    virtual ~ZJProgressHub();

    // Builds the spinner in the middle of the hub's frame.
    void initHubView();

    // Shows the hub and (re)starts the spinner.
    void show();
    // Hides the hub and stops the spinner.
    void hide();

    CAKit::CAActivityIndicatorView* getIndicator() const { return m_pIndicator; }

private:
    ZJProgressHub(const ZJProgressHub&) = delete;
    ZJProgressHub& operator=(const ZJProgressHub&) = delete;

    CAKit::CAActivityIndicatorView* m_pIndicator;
};
