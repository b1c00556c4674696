#ifndef CAKIT_WIDGETS_CAPULLTOREFRESHVIEW_H
#define CAKIT_WIDGETS_CAPULLTOREFRESHVIEW_H

#include <string>

#include "CAKit/basics/CAColor.h"
#include "CAKit/drawing/CAView.h"

namespace CAKit {

class CAActivityIndicatorView;
class CAImage;
class CAImageView;
class CALabel;

// The strip above (header) or below (footer) a scroll view's content that
// tells what pulling does: a text per state, an arrow that turns to point the
// other way once a release would refresh, and a spinner while the refresh
// runs. It knows nothing of scrolling: the scroll view frames it, adds it to
// its content view and sets its state.
//
// States: none (4) -> pull (1) <-> release (2) during a drag; release ->
// refreshing (3) on release; refreshing -> none when the scroll view lays its
// pull views out again. While refreshing only none is taken.
class CAPullToRefreshView : public CAView
{
public:
    enum RefreshType { Header = 0, Footer = 1 };
    enum State { StatePull = 1, StateRelease = 2, StateRefreshing = 3, StateNone = 4 };

    // Seconds a full half turn of the arrow takes.
    static constexpr float kArrowTurnTime = 0.2f;

    // An autoreleased view of that type (0 header, 1 footer; any other type
    // gets no arrow and no texts, only the spinner).
    static CAPullToRefreshView* create(const int& type);

    explicit CAPullToRefreshView(int type);
    virtual ~CAPullToRefreshView();

    // Sets the arrow, the three texts and the spinner by type. It gives the
    // view no image of its own: the strip is transparent.
    virtual bool init() override;

    // These only store: the first layout reads them, later changes do not
    // reach labels and arrow that exist already.
    virtual const std::string& getPullToRefreshText() { return m_sPullToRefreshText; }
    virtual void setPullToRefreshText(const std::string& text) { m_sPullToRefreshText = text; }
    virtual const std::string& getReleaseToRefreshText() { return m_sReleaseToRefreshText; }
    virtual void setReleaseToRefreshText(const std::string& text) { m_sReleaseToRefreshText = text; }
    virtual const std::string& getRefreshingText() { return m_sRefreshingText; }
    virtual void setRefreshingText(const std::string& text) { m_sRefreshingText = text; }
    virtual const CAColorRGBA8& getLabelColor() { return m_cLabelColor; }
    virtual void setLabelColor(const CAColorRGBA8& color) { m_cLabelColor = color; }
    virtual CAImage* getPullToImage() { return m_pPullToImage; }
    virtual void setPullToImage(CAImage* image);
    virtual CAActivityIndicatorView* getLoadingView() { return m_pLoadingView; }
    virtual void setLoadingView(CAActivityIndicatorView* view);
    virtual const int& getLayoutOrientation() { return m_nLayoutOrientation; }
    virtual void setLayoutOrientation(const int& orientation) { m_nLayoutOrientation = orientation; }
    virtual const int& getRefreshType() { return m_nRefreshType; }

    // Not virtual, used by the scroll view.
    bool isLaidOut() const { return m_pArrowView != nullptr; }
    // Makes (first time) and places the arrow, the spinner and the labels;
    // the state becomes pull.
    void layoutViews();
    void setPullToRefreshState(const int& state);
    int getPullToRefreshState() const { return m_nState; }
    bool isReadyToRefresh() const { return m_nState == StateRelease; }
    bool isRefreshing() const { return m_nState == StateRefreshing; }

    CALabel* getPullLabel() const { return m_pPullLabel; }
    CALabel* getReleaseLabel() const { return m_pReleaseLabel; }
    CALabel* getRefreshingLabel() const { return m_pRefreshingLabel; }
    CAImageView* getArrowView() const { return m_pArrowView; }

private:
    void showParts(bool arrow, CALabel* shown);
    void turnArrowTo(float rotation);
    CALabel* makeLabel(const DRect& center, const std::string& text);

    std::string m_sPullToRefreshText;
    std::string m_sReleaseToRefreshText;
    std::string m_sRefreshingText;
    CAColorRGBA8 m_cLabelColor;
    CAImage* m_pPullToImage;
    CAActivityIndicatorView* m_pLoadingView;
    int m_nLayoutOrientation;
    int m_nRefreshType;
    CALabel* m_pPullLabel;
    CALabel* m_pReleaseLabel;
    CALabel* m_pRefreshingLabel;
    CAImageView* m_pArrowView;
    int m_nState;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CAPULLTOREFRESHVIEW_H
