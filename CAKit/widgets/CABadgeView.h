#ifndef CAKIT_WIDGETS_CABADGEVIEW_H
#define CAKIT_WIDGETS_CABADGEVIEW_H

#include <string>

#include "CAKit/drawing/CAView.h"

namespace CAKit {

class CALabel;
class CAScale9ImageView;

// The small badge in a tab's upper right corner: a red disc (a pill for
// longer texts, up to 196 units wide) with a white bold text, drawn at
// 0.813 of its size. The badge itself keeps a zero size; its parts are laid
// out around its origin, so placing the badge places its centre.
class CABadgeView : public CAView
{
public:
    static CABadgeView* create();

    CABadgeView();
    virtual ~CABadgeView();

    virtual bool init() override;
    // Keeps the zero size.
    virtual void setContentSize(const DExtent& size) override;

    // Shows the text; an empty text hides the badge.
    void setBadgeText(const std::string& text);

    CAScale9ImageView* getBackgroundView() const { return m_pBackground; }
    CALabel* getLabel() const { return m_pTextView; }

protected:
    CAScale9ImageView* m_pBackground;
    CALabel* m_pTextView;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CABADGEVIEW_H
