#include "app/shell/widgets/ZJDialogTableViewCell.h"

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAButton.h"

using namespace CAKit;

namespace
{

const int kTitleFontSize = 32;
const CAColorRGBA8 kTitleColor = {90, 88, 88, 255};
// Margins from the row's edges, the check mark and the icon.
const float kSideMargin = 24.0f;
const float kCheckWidth = 40.0f;
const float kCheckHeight = 28.0f;
const float kIconSide = 48.0f;
// Where the title starts next to an icon.
const float kTitleAfterIcon = 92.0f;

} // namespace

ZJDialogTableViewCell* ZJDialogTableViewCell::create(const std::string& identifier)
{
    ZJDialogTableViewCell* cell = new ZJDialogTableViewCell();
    if (!cell->initWithReuseIdentifier(identifier))
    {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

void ZJDialogTableViewCell::initCell()
{
    CAImageView* icon = CAImageView::createWithFrame(DRectZero);
    icon->setTag(kIconTag);
    addSubview(icon);

    CALabel* title = CALabel::createWithFrame(DRectZero);
    title->setTag(kTitleTag);
    title->setFontSize(kTitleFontSize);
    title->setColor(kTitleColor);
    title->setTextAlignment(CATextAlignmentLeft);
    title->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    addSubview(title);

    CAImageView* check = CAImageView::createWithImage(CAImage::create("zj/ok_select.png"));
    check->setFrame(DRectZero);
    check->setTag(kCheckTag);
    addSubview(check);

    CAButton* button = CAButton::createWithFrame(DRectZero, CAButtonTypeCustom);
    button->setTag(kButtonTag);
    addSubview(button);
}

void ZJDialogTableViewCell::fillCell(const std::string& title, const std::string& icon)
{
    const float w = getFrame().size.width;
    const float h = getFrame().size.height;

    if (CAView* check = getSubviewByTag(kCheckTag))
    {
        check->setFrame(DRect(w - kSideMargin - kCheckWidth, h / 2 - kCheckHeight / 2, kCheckWidth, kCheckHeight));
    }
    if (CAView* button = getSubviewByTag(kButtonTag))
    {
        button->setFrame(DRect(0, 0, w, h));
        button->setTextTag(title);
    }
    CAImageView* iconView = dynamic_cast<CAImageView*>(getSubviewByTag(kIconTag));
    CALabel* label = dynamic_cast<CALabel*>(getSubviewByTag(kTitleTag));
    const float titleX = icon.empty() ? kSideMargin : kTitleAfterIcon;
    if (iconView != nullptr)
    {
        if (icon.empty())
        {
            iconView->setVisible(false);
        }
        else
        {
            iconView->setFrame(DRect(kSideMargin, h / 2 - kIconSide / 2, kIconSide, kIconSide));
            iconView->setVisible(true);
            iconView->setImage(CAImage::create(icon));
        }
    }
    if (label != nullptr)
    {
        label->setFrame(DRect(titleX, 0, w - titleX - kCheckWidth - kSideMargin, h));
        label->setText(title);
    }
}
