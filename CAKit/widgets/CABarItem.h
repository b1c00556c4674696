#ifndef CAKIT_WIDGETS_CABARITEM_H
#define CAKIT_WIDGETS_CABARITEM_H

#include <string>

#include "CAKit/basics/CAObject.h"

namespace CAKit {

class CAImage;

// The common model of a titled, imaged bar entry: what a navigation bar or a
// tab shows for a controller, and an entry of a navigation bar's button rows.
class CABarItem : public CAObject
{
public:
    CABarItem();
    virtual ~CABarItem();

    virtual const std::string& getTitle();
    virtual void setTitle(const std::string& title);
    virtual CAImage* getImage();
    // Retains the new image and releases the old one.
    virtual void setImage(CAImage* image);
    virtual bool isTouchEnabled();
    virtual void setTouchEnabled(bool enabled);

protected:
    std::string m_sTitle;
    CAImage* m_pImage;
    bool m_bTouchEnabled;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CABARITEM_H
