#include "app/sales/ZJSalesRecMemberCell.h"

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "app/shell/kit/ZJLabelFactory.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/widgets/CommonUrlImageView.h"

using namespace CAKit;

const char* const ZJSalesRecMemberCell::kDefaultAvatar = "zj/avatar_imv.png";

namespace
{

const CAColorRGBA8 kTimeColor = {154, 154, 154, 255};
const CAColorRGBA8 kAmountColor = {255, 0, 0, 255};

} // namespace

ZJSalesRecMemberCell* ZJSalesRecMemberCell::create(const std::string& reuseIdentifier)
{
    ZJSalesRecMemberCell* cell = new ZJSalesRecMemberCell();
    if (!cell->initWithReuseIdentifier(reuseIdentifier))
    {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

ZJSalesRecMemberCell::ZJSalesRecMemberCell()
{
}

ZJSalesRecMemberCell::~ZJSalesRecMemberCell()
{
}

void ZJSalesRecMemberCell::initCell()
{
    if (getSubviewByTag(kTimeTag) != nullptr)
    {
        return;
    }
    addSubview(ZJLabelFactory::makeTagged(kTimeTag, 24, kTimeColor, CATextAlignmentCenter));
    CALabel* nickname = ZJLabelFactory::makeTagged(kNicknameTag, 30, ZJPalette::kMainText, CATextAlignmentLeft);
    nickname->setWordWrap(true);
    addSubview(nickname);
    addSubview(ZJLabelFactory::makeTagged(kLevelTag, 28, ZJPalette::kMainText, CATextAlignmentCenter));
    addSubview(ZJLabelFactory::makeTagged(kAmountTag, 28, kAmountColor, CATextAlignmentCenter));
    CommonUrlImageView* avatar = CommonUrlImageView::createWithFrame(DRect(0, 0, 0, 0));
    avatar->setTag(kAvatarTag);
    avatar->setDefaultImage(kDefaultAvatar);
    avatar->setImage(CAImage::create(kDefaultAvatar));
    addSubview(avatar);
}

void ZJSalesRecMemberCell::fillCell(const ZJMySalesRecMember& member)
{
    CALabel* time = dynamic_cast<CALabel*>(getSubviewByTag(kTimeTag));
    CALabel* nickname = dynamic_cast<CALabel*>(getSubviewByTag(kNicknameTag));
    CALabel* level = dynamic_cast<CALabel*>(getSubviewByTag(kLevelTag));
    CALabel* amount = dynamic_cast<CALabel*>(getSubviewByTag(kAmountTag));
    CommonUrlImageView* avatar = dynamic_cast<CommonUrlImageView*>(getSubviewByTag(kAvatarTag));
    if (time == nullptr || nickname == nullptr || level == nullptr || amount == nullptr || avatar == nullptr)
    {
        return;
    }
    const float w = getFrame().size.width;

    const float levelWidth = ZJTextMetrics::width(member.memberLv, 28);
    level->setFrame(DRect(w - 24 - levelWidth, 15, levelWidth, 50));
    level->setText(member.memberLv);

    nickname->setFrame(DRect(90, 15, w - (90 + levelWidth) - 24, 50));
    nickname->setText(member.nickname);

    const std::string contribution = unicode_to_utf8(L"贡献") + member.amount;
    const float amountWidth = ZJTextMetrics::width(contribution, 28);
    amount->setFrame(DRect(w - 24 - amountWidth, 65, amountWidth, 40));
    amount->setText(contribution);

    const float timeWidth = ZJTextMetrics::width(member.time, 24);
    time->setFrame(DRect(100, 65, timeWidth, 40));
    time->setText(member.time);

    avatar->setFrame(DRect(20, 30, 60, 60));
    if (!member.headImg.empty() && member.headImg.find("http://") != std::string::npos)
    {
        avatar->setUrl(member.headImg);
    }
    else
    {
        // Forget a picture still on its way for the row shown before.
        if (!avatar->getUrl().empty())
        {
            avatar->setUrl("");
        }
        avatar->setImage(CAImage::create(kDefaultAvatar));
    }
}
