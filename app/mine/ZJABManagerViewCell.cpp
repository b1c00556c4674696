#include "app/mine/ZJABManagerViewCell.h"

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAButton.h"
#include "app/shell/kit/ZJLabelFactory.h"
#include "app/shell/kit/ZJPalette.h"

using namespace CAKit;

namespace
{

const CAColorRGBA8 kAddressColor = {128, 128, 128, 255};
const CAColorRGBA8 kDividerColor = {205, 205, 205, 255};
const CAColorRGBA8 kActionColor = {104, 104, 104, 255};

CAImageView* imageViewAt(const DRect& frame, const char* image)
{
    CAImageView* view = CAImageView::createWithFrame(frame);
    if (image != nullptr)
    {
        view->setImage(CAImage::create(image));
    }
    return view;
}

// An action button of the strip: its icon and its word.
CAButton* actionButton(const DRect& frame, const char* icon, const char* word)
{
    CAButton* button = CAButton::createWithFrame(frame, CAButtonTypeCustom);
    button->addSubview(imageViewAt(DRect(0, 19, 44, 44), icon));
    button->addSubview(
        ZJLabelFactory::make(DRect(44, 0, 86, 88), 28, kActionColor, CATextAlignmentCenter,
                             CAVerticalTextAlignmentCenter,
                             word));
    return button;
}

} // namespace

ZJABManagerViewCell* ZJABManagerViewCell::create(const std::string& identifier)
{
    ZJABManagerViewCell* cell = new ZJABManagerViewCell();
    if (cell->initWithReuseIdentifier(identifier))
    {
        cell->autorelease();
        return cell;
    }
    delete cell;
    return nullptr;
}

ZJABManagerViewCell::ZJABManagerViewCell()
    : m_pNameLabel(nullptr)
    , m_pMobileLabel(nullptr)
    , m_pDefaultLabel(nullptr)
    , m_pAddressLabel(nullptr)
    , m_pDefaultImageView(nullptr)
    , m_pEditButton(nullptr)
    , m_pDeleteButton(nullptr)
    , m_pDefaultButton(nullptr)
    , m_pSelectImageView(nullptr)
{
}

ZJABManagerViewCell::~ZJABManagerViewCell()
{
}

void ZJABManagerViewCell::initABManagerCell()
{
    if (m_pNameLabel != nullptr)
    {
        return;
    }
    const float W = getFrame().size.width;

    m_pNameLabel = ZJLabelFactory::make(DRect(24, 20, 230, 70), 34, ZJPalette::kMainText, CATextAlignmentLeft,
                                        CAVerticalTextAlignmentCenter);
    addSubview(m_pNameLabel);
    m_pMobileLabel = ZJLabelFactory::make(DRect(254, 20, 250, 70), 34, ZJPalette::kMainText, CATextAlignmentLeft,
                                          CAVerticalTextAlignmentCenter);
    addSubview(m_pMobileLabel);

    m_pSelectImageView = imageViewAt(DRect(W - 64.0f, 45, 40, 28), "zj/ok_select.png");
    m_pSelectImageView->setVisible(false);
    addSubview(m_pSelectImageView);

    m_pAddressLabel = ZJLabelFactory::make(DRect(24, 95, W - 48.0f, 105), 34, kAddressColor, CATextAlignmentLeft,
                                           CAVerticalTextAlignmentCenter);
    addSubview(m_pAddressLabel);

    addSubview(CAView::createWithFrameAndColor(DRect(24, 220, W - 24.0f, 1), kDividerColor));

    m_pDefaultButton = CAButton::createWithFrame(DRect(24, 221, 180, 82), CAButtonTypeCustom);
    m_pDefaultImageView = imageViewAt(DRect(0, 18, 46, 46), nullptr);
    m_pDefaultButton->addSubview(m_pDefaultImageView);
    m_pDefaultLabel = ZJLabelFactory::make(DRect(58, 0, 122, 82), 28, kActionColor, CATextAlignmentLeft,
                                           CAVerticalTextAlignmentCenter);
    m_pDefaultButton->addSubview(m_pDefaultLabel);
    addSubview(m_pDefaultButton);

    m_pEditButton = actionButton(DRect(W - 260.0f, 221, 130, 82), "zj/address_edit.png", "编辑");
    addSubview(m_pEditButton);
    m_pDeleteButton = actionButton(DRect(W - 130.0f, 221, 130, 82), "zj/address_del.png", "删除");
    addSubview(m_pDeleteButton);
}
