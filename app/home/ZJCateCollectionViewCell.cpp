#include "app/home/ZJCateCollectionViewCell.h"

#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CALabel.h"
#include "app/common/ZJRequestType.h"
#include "app/model/ZJCategoryData.h"
#include "app/shell/widgets/CommonUrlImageView.h"

using namespace CAKit;

namespace
{

const int kFontSize = 20;
const float kNameGap = 8.0f;
const CAColorRGBA8 kNameColor = {37, 37, 37, 255};

} // namespace

ZJCateCollectionViewCell* ZJCateCollectionViewCell::create(const std::string& reuseIdentifier)
{
    ZJCateCollectionViewCell* cell = new ZJCateCollectionViewCell();
    if (cell->initWithReuseIdentifier(reuseIdentifier))
    {
        cell->autorelease();
        return cell;
    }
    delete cell;
    return nullptr;
}

ZJCateCollectionViewCell::ZJCateCollectionViewCell()
{
}

ZJCateCollectionViewCell::~ZJCateCollectionViewCell()
{
}

void ZJCateCollectionViewCell::initCell(float width)
{
    CAView* content = getContentView();
    if (content->getSubviewByTag(kPictureTag) != nullptr)
    {
        return;
    }
    CommonUrlImageView* picture = CommonUrlImageView::createWithFrame(DRect(0, 0, width, width));
    picture->setTag(kPictureTag);
    content->addSubview(picture);

    CALabel* name = CALabel::createWithFrame(DRect(0, width + kNameGap, width, 0));
    name->setTag(kNameTag);
    name->setFontSize(kFontSize);
    name->setColor(kNameColor);
    name->setTextAlignment(CATextAlignmentCenter);
    name->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    name->setWordWrap(true);
    content->addSubview(name);
}

void ZJCateCollectionViewCell::fillCell(const ZJCateBasicData& leaf, float width)
{
    CAView* content = getContentView();
    if (CommonUrlImageView* picture = dynamic_cast<CommonUrlImageView*>(content->getSubviewByTag(kPictureTag)))
    {
        picture->setFrame(DRect(0, 0, width, width));
        picture->setUrl(getServerBaseUrl() + leaf.image);
    }
    if (CALabel* name = dynamic_cast<CALabel*>(content->getSubviewByTag(kNameTag)))
    {
        CAFTFontCache* fonts = CAFTFontCache::getInstance();
        const int textWidth = fonts->getStringWidth("", kFontSize, leaf.catName, false, false) + 1;
        const int textHeight = fonts->getStringHeight("", kFontSize, leaf.catName, textWidth, 0, true) + 1;
        const float tw = static_cast<float>(textWidth);
        name->setFrame(DRect(width / 2 - tw / 2, width + kNameGap, tw, static_cast<float>(textHeight)));
        name->setText(leaf.catName);
    }
}
