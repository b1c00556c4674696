#include "app/goods/ZJCommentDetailCell.h"

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAView.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/widgets/CommonUrlImageView.h"

using namespace CAKit;

namespace
{

const int kAvatarTag = 101;
const int kNicknameTag = 102;
const int kDateTag = 103;
const int kScoreTag = 104;
const int kTextTag = 105;
const int kHeadLineTag = 106;
const int kBottomLineTag = 107;
const int kReplyTag = 108;

const CAColorRGBA8 kDateColour = {154, 154, 154, 255};

const char* const kAvatarPicture = "zj/avatar_imv.png";
const std::size_t kDateLength = 10;

CALabel* makeLabel(int tag, int fontSize, const CAColorRGBA8& colour)
{
    CALabel* label = CALabel::createWithFrame(DRect(0, 0, 0, 0));
    label->setTag(tag);
    label->setFontSize(fontSize);
    label->setColor(colour);
    label->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    return label;
}

// The byte where the character after the first `count` UTF-8 characters
// starts; npos when the text has no more than `count` characters.
std::size_t afterCharacters(const std::string& text, std::size_t count)
{
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) != 0x80)
        {
            if (seen == count)
            {
                return i;
            }
            ++seen;
        }
    }
    return seen == count ? text.size() : std::string::npos;
}

} // namespace

ZJCommentDetailCell* ZJCommentDetailCell::create(const std::string& reuseIdentifier)
{
    ZJCommentDetailCell* cell = new ZJCommentDetailCell();
    if (cell->initWithReuseIdentifier(reuseIdentifier))
    {
        cell->autorelease();
        return cell;
    }
    delete cell;
    return nullptr;
}

std::string ZJCommentDetailCell::scoreWord(int score)
{
    switch (score)
    {
    case 1:
        return "好评";
    case 2:
        return "中评";
    case 3:
        return "差评";
    default:
        return std::string();
    }
}

std::string ZJCommentDetailCell::dateText(const std::string& evaDate)
{
    const std::size_t cut = afterCharacters(evaDate, kDateLength);
    if (cut == std::string::npos)
    {
        return evaDate;
    }
    return evaDate.substr(0, cut) + "\n" + evaDate.substr(cut);
}

bool ZJCommentDetailCell::hasReply(const ZJGoodsCommentData& comment)
{
    return comment.isReply != 0 && !comment.replyContent.empty();
}

std::string ZJCommentDetailCell::replyText(const ZJGoodsCommentData& comment)
{
    return "客服回复：" + comment.replyContent;
}

unsigned int ZJCommentDetailCell::rowHeight(const ZJGoodsCommentData& comment, float contentWidth)
{
    int height = 160;
    if (!comment.content.empty())
    {
        height += static_cast<int>(ZJTextMetrics::height(comment.content, 30, contentWidth)) + 40;
    }
    else
    {
        height += 20;
    }
    if (hasReply(comment))
    {
        height += static_cast<int>(ZJTextMetrics::height(replyText(comment), 28, contentWidth)) + 20;
    }
    return static_cast<unsigned int>(height);
}

void ZJCommentDetailCell::initCell()
{
    CAView* content = getContentView();
    if (content == nullptr || content->getSubviewByTag(kAvatarTag) != nullptr)
    {
        return;
    }
    CommonUrlImageView* avatar = CommonUrlImageView::createWithFrame(DRect(24, 25, 50, 50));
    avatar->setTag(kAvatarTag);
    avatar->setImage(CAImage::create(kAvatarPicture));
    content->addSubview(avatar);

    CALabel* nickname = makeLabel(kNicknameTag, 30, ZJPalette::kMainText);
    nickname->setTextAlignment(CATextAlignmentLeft);
    nickname->setNumberOfLine(1);
    nickname->setWordWrap(true);
    content->addSubview(nickname);

    CALabel* date = makeLabel(kDateTag, 24, kDateColour);
    date->setTextAlignment(CATextAlignmentRight);
    date->setWordWrap(true);
    content->addSubview(date);

    content->addSubview(makeLabel(kScoreTag, 30, ZJPalette::kRed));

    CALabel* text = makeLabel(kTextTag, 30, ZJPalette::kMainText);
    text->setTextAlignment(CATextAlignmentLeft);
    text->setWordWrap(true);
    content->addSubview(text);

    // The reply's height is measured wrapped at the row's width: it wraps.
    CALabel* reply = makeLabel(kReplyTag, 28, ZJPalette::kRed);
    reply->setWordWrap(true);
    content->addSubview(reply);

    CAView* headLine = CAView::createWithColor(ZJPalette::kLineGrey);
    headLine->setTag(kHeadLineTag);
    content->addSubview(headLine);
    CAView* bottomLine = CAView::createWithColor(ZJPalette::kLineGrey);
    bottomLine->setTag(kBottomLineTag);
    content->addSubview(bottomLine);
}

void ZJCommentDetailCell::fillCell(const ZJGoodsCommentData& comment)
{
    CAView* content = getContentView();
    if (content == nullptr || content->getSubviewByTag(kAvatarTag) == nullptr)
    {
        return;
    }
    const DExtent size = getFrame().size;
    const float w = size.width;
    const float h = size.height;

    if (CommonUrlImageView* avatar = dynamic_cast<CommonUrlImageView*>(content->getSubviewByTag(kAvatarTag)))
    {
        if (!comment.headImg.empty() && comment.headImg.find("http://") != std::string::npos)
        {
            avatar->setUrl(comment.headImg);
        }
        else
        {
            // Forget the picture a reused row was waiting for.
            avatar->setUrl(std::string());
            avatar->setImage(CAImage::create(kAvatarPicture));
        }
    }

    if (CALabel* nickname = dynamic_cast<CALabel*>(content->getSubviewByTag(kNicknameTag)))
    {
        nickname->setFrame(DRect(84, 0, w * 0.5f - 84, 100));
        nickname->setText(comment.nickname);
    }

    if (CALabel* date = dynamic_cast<CALabel*>(content->getSubviewByTag(kDateTag)))
    {
        const std::string text = dateText(comment.evaDate);
        const float dw = ZJTextMetrics::width(text, 24);
        date->setFrame(DRect(w - 24 - dw, 0, dw, 100));
        date->setText(text);
    }

    if (CAView* headLine = content->getSubviewByTag(kHeadLineTag))
    {
        headLine->setFrame(DRect(24, 100, w - 24, 1));
    }

    if (CALabel* score = dynamic_cast<CALabel*>(content->getSubviewByTag(kScoreTag)))
    {
        const std::string word = scoreWord(comment.score);
        score->setFrame(DRect(24, 110, ZJTextMetrics::width(word, 30), 60));
        score->setText(word);
    }

    const float th = ZJTextMetrics::height(comment.content, 30, w - 48);
    if (CALabel* text = dynamic_cast<CALabel*>(content->getSubviewByTag(kTextTag)))
    {
        if (!comment.content.empty())
        {
            text->setVisible(true);
            text->setFrame(DRect(24, 180, w - 48, th));
            text->setText(comment.content);
        }
        else
        {
            text->setVisible(false);
        }
    }

    if (CALabel* reply = dynamic_cast<CALabel*>(content->getSubviewByTag(kReplyTag)))
    {
        if (hasReply(comment))
        {
            const std::string text = replyText(comment);
            const float rh = ZJTextMetrics::height(text, 28, w - 48);
            reply->setVisible(true);
            reply->setFrame(DRect(24, 180 + th + 20, w - 48, rh));
            reply->setText(text);
        }
        else
        {
            reply->setVisible(false);
        }
    }

    if (CAView* bottomLine = content->getSubviewByTag(kBottomLineTag))
    {
        bottomLine->setFrame(DRect(0, h - 1, w, 1));
    }
}
