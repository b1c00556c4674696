/*
 * Shows one block per goods line of an order, each with three rating buttons and a comment text
 * view, and sends every line's rating and comment as one JSON array when "提交" is tapped.
 * m_vScoreButtons, m_vCommentViews and m_vCommentDatas are filled in step by buildGoodsBlocks, so
 * index i of each belongs to orderItems[i], and each score button carries kScoreTagBase + i as its
 * tag to find that index. The save goes through m_save under saveName(), and m_requests counts it
 * out and back. A taken reply sets m_bSaved, turns the button's touch off and shows a toast whose
 * end pops the screen. The text view callbacks shift the scroll content so the edited comment
 * stays above the keyboard, and undo that shift when the keyboard detaches.
 */
#include "app/order/ZJEvaluateGoodsViewController.h"

#include <cstdio>

#include "CAKit/basics/CAKeepAlive.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAScrollView.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/model/ZJDataStructure.h"
#include "app/model/ZJMemberData.h"
#include "app/model/ZJMoney.h"
#include "app/shell/kit/ZJFormPage.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

namespace
{

const char* const kSavedText = "提交评论成功!";
const char* const kBackToOrderText = "查看订单";
const char* const kPlaceholder = "请输入评价内容!";
const char* const kScoreTitles[] = {"好评", "中评", "差评"};
// Each score is the text tag of the button with the same index in kScoreTitles, and it is written
// unquoted into the JSON, so it must stay a plain number.
const char* const kScores[] = {"1", "2", "3"};
const int kScoreCount = 3;
const int kScoreTagBase = 120;

// Blocks start 520 apart but are 500 tall, which leaves a 20 gap; block i sits at y 20 + 520 * i,
// so the third block starts at 1060.
const float kBlockStep = 520.0f;
const float kBlockHeight = 500.0f;

const CAColorRGBA8 kSubmitTitle = {154, 154, 154, 255};
const CAColorRGBA8 kCommentBackground = {242, 242, 242, 255};

CALabel* addLabel(CAView* parent, const DRect& frame, const std::string& text)
{
    // Every label made here shares font size 28 and the main text colour; it is returned already
    // added so callers can change its alignment.
    CALabel* label = CALabel::createWithFrame(frame);
    label->setFontSize(28);
    label->setColor(ZJPalette::kMainText);
    label->setText(text);
    parent->addSubview(label);
    return label;
}

} // namespace

const char* const ZJEvaluateGoodsViewController::kSaveTakenText = "评价已提交成功，请到订单中查看";
const char* const ZJEvaluateGoodsViewController::kSaveUnknownText =
    "未能确认评价是否提交成功，评价可能已经保存，请回到订单中查看";

ZJEvaluateGoodsViewController::ZJEvaluateGoodsViewController()
    : m_fKeyboardShift(0.0f)
    , m_pEditingTextView(nullptr)
    , m_pScrollView(nullptr)
    , m_pSubmitButton(nullptr)
    , m_bSaved(false)
    , m_save(this, commonhttpdata_selector(ZJEvaluateGoodsViewController::onSaveEvaluatesReply))
{
}

ZJEvaluateGoodsViewController::~ZJEvaluateGoodsViewController()
{
    releaseViews();
}

// Called from both viewDidUnload and the destructor; on the second run the lists are already
// empty, so only the pointers are reset again.
void ZJEvaluateGoodsViewController::releaseViews()
{
    // The text views may outlive the screen for a frame: no keyboard news
    // reaches it from them any more.
    for (CATextView* comment : m_vCommentViews)
    {
        if (comment != nullptr && comment->getTextViewDelegate() == this)
        {
            comment->setTextViewDelegate(nullptr);
        }
    }
    m_vCommentViews.clear();
    m_vScoreButtons.clear();
    m_pEditingTextView = nullptr;
    m_pScrollView = nullptr;
    m_requests.setHub(nullptr);
    m_pSubmitButton = nullptr;
}

void ZJEvaluateGoodsViewController::viewDidLoad()
{
    CAView* view = getView();

    m_requests.setHub(ZJProgressHub::create(view));
    m_save.setNotice(kSaveUnknownText, kBackToOrderText, this,
                     alertbutton_selector(ZJEvaluateGoodsViewController::onSaveUnknownClicked));
    m_save.setTakenText(kSaveTakenText);

    m_pScrollView = ZJFormPage::addBelowBar(view, ZJPalette::kWhite);

    ZJNavigationBar* bar = ZJScreenNavigation::addBackBar(view, "评价");
    bar->setTag(100);

    const float barWidth = bar->getFrame().size.width;
    // The submit button is an 88-unit square placed 98 from the bar's right edge, which leaves 10
    // free on its right.
    m_pSubmitButton = CAButton::createWithFrame(DRect(barWidth - 98, 40, 88, 88), CAButtonTypeCustom);
    m_pSubmitButton->setTitleForState(CAControlStateAll, "提交");
    m_pSubmitButton->setTitleColorForState(CAControlStateAll, kSubmitTitle);
    m_pSubmitButton->setTitleFontSize(30);
    m_pSubmitButton->addTarget(this, control_selector(ZJEvaluateGoodsViewController::onSubmitClicked),
                               CAControlEventTouchUpInside);
    bar->addSubview(m_pSubmitButton);

    // Built last because the blocks are added to m_pScrollView, which must exist by then.
    buildGoodsBlocks();
}

void ZJEvaluateGoodsViewController::viewDidUnload()
{
    releaseViews();
}

void ZJEvaluateGoodsViewController::viewDidAppear()
{
    // A save answered while another screen covered this one is read now.
    if (m_save.appear(m_requests.getHub()))
    {
        // Its reply never comes.
        m_requests.answered();
    }
}

std::string ZJEvaluateGoodsViewController::saveName() const
{
    // One evaluation per order of the member, whichever screen sends it.
    return ZJOnceChange::nameOf("evaluation", {{"memberId", g_memberData.memberId},
                                               {"orderId", intToString(m_orderData.orderId)}});
}

void ZJEvaluateGoodsViewController::buildGoodsBlocks()
{
    const DExtent size = getView()->getFrame().size;
    const float width = size.width;
    const std::vector<ZJProductDataInOrder>& lines = m_orderData.orderItems;
    // All three lists are cleared together so their indexes keep matching orderItems.
    m_vScoreButtons.clear();
    m_vCommentViews.clear();
    m_vCommentDatas.clear();
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const ZJProductDataInOrder& line = lines[i];
        CAView* block = CAView::createWithFrame(DRect(0, 0, 0, 0));
        m_pScrollView->addSubview(block);

        CAView* top = CAView::createWithFrame(DRect(0, 0, width, 190));
        block->addSubview(top);
        CommonUrlImageView* picture = CommonUrlImageView::createWithFrame(DRect(24, 20, 150, 150));
        top->addSubview(picture);
        picture->setUrl(getServerBaseUrl() + line.middlePic);

        const float nameWidth = width - 218;
        CALabel* name = addLabel(top, DRect(194, 20, nameWidth, 80), "");
        name->setTextAlignment(CATextAlignmentLeft);
        name->setWordWrap(true);
        // A name wider than its label at size 28 (beyond a 0.01 tolerance) wraps to two lines
        // centred; a shorter one sits at the top of the label.
        if (ZJTextMetrics::width(line.goodsName, 28) - nameWidth > 0.01f)
        {
            name->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
            name->setNumberOfLine(2);
        }
        else
        {
            name->setVerticalTextAlignment(CAVerticalTextAlignmentTop);
        }
        name->setText(line.goodsName);

        const std::string price = ZJMoney::text(line.price);
        // The price label is exactly as wide as its text, so it starts at x 194 beside the
        // picture.
        CALabel* priceLabel = addLabel(top, DRect(194, 110, ZJTextMetrics::width(price, 28), 60), price);
        priceLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
        const std::string count = "x " + intToString(line.nums);
        const float countWidth = ZJTextMetrics::width(count, 28);
        // The count label's width is its text width, and it ends 24 from the right edge.
        CALabel* countLabel = addLabel(top, DRect(width - 24 - countWidth, 110, countWidth, 60), count);
        countLabel->setTextAlignment(CATextAlignmentRight);
        countLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
        top->addSubview(CAView::createWithFrameAndColor(DRect(24, 189, width - 24, 1), ZJPalette::kLineGrey));

        // The rating area starts at y 220, below the 190-tall top part and its line.
        CAView* choice = CAView::createWithFrame(DRect(0, 220, width, 270));
        block->addSubview(choice);
        std::vector<CAButton*> buttons;
        for (int j = 0; j < kScoreCount; ++j)
        {
            CAButton* button = CAButton::createWithFrame(DRect(24 + 140 * j, 0, 120, 60), CAButtonTypeCustom);
            button->setTitleForState(CAControlStateAll, kScoreTitles[j]);
            button->setTitleFontSize(28);
            button->setBackgroundViewForState(
                CAControlStateNormal, CAScale9ImageView::createWithImage(CAImage::create("zj/spec_normal.png")));
            button->setTitleColorForState(CAControlStateNormal, ZJPalette::kMainText);
            button->setBackgroundViewForState(CAControlStateSelected, CAView::createWithColor(ZJPalette::kRed));
            button->setTitleColorForState(CAControlStateSelected, ZJPalette::kWhite);
            button->setTextTag(kScores[j]);
            button->setTag(kScoreTagBase + static_cast<int>(i));
            button->addTarget(this, control_selector(ZJEvaluateGoodsViewController::onScoreButtonClicked),
                              CAControlEventTouchUpInside);
            choice->addSubview(button);
            // The first button, 好评, starts selected, which matches the score "1" that the line's
            // rating gets below.
            if (j == 0)
            {
                button->setControlStateSelected();
            }
            buttons.push_back(button);
        }

        // keyboardHeightChanged climbs from the comment to the choice view and then to the block
        // through superviews, so the comment must stay a direct child of choice, and choice a
        // direct child of block.
        CATextView* comment = CATextView::createWithFrame(DRect(24, 70, width - 40, 200));
        comment->setPlaceHolder(kPlaceholder);
        comment->setTextColor(ZJPalette::kMainText);
        comment->setFontSize(28);
        comment->setBackgroundColor(kCommentBackground);
        comment->setVerticalMargins(20);
        comment->setTextViewDelegate(this);
        choice->addSubview(comment);

        block->addSubview(CAView::createWithFrameAndColor(DRect(0, kBlockHeight - 1, width, 1), ZJPalette::kLineGrey));
        // The block's frame is set only now; it was created with an empty rectangle.
        block->setFrame(DRect(0, 20 + kBlockStep * i, width, kBlockHeight));

        m_vScoreButtons.push_back(buttons);
        m_vCommentViews.push_back(comment);
        SubmitCommentData rating;
        rating.orderItemId = line.itemId;
        rating.score = "1";
        m_vCommentDatas.push_back(rating);
    }

    // For 3 lines the content is 20 + 3 * 520 = 1580 tall. It scrolls and bounces only when that
    // exceeds the view height less the bar height; otherwise the content size is left unset.
    const float contentHeight = 20 + kBlockStep * lines.size();
    if (contentHeight - (size.height - ZJNavigationBar::kHeight) > 0.01f)
    {
        m_pScrollView->setScrollContentSize(DExtent(width, contentHeight));
        m_pScrollView->setBounceVertical(true);
    }
    else
    {
        m_pScrollView->setBounceVertical(false);
    }
}

void ZJEvaluateGoodsViewController::onScoreButtonClicked(CAControl* sender, DPoint point)
{
    (void)point;
    if (sender == nullptr)
    {
        return;
    }
    // The tag range check drops taps whose tag does not point at a built line.
    const int line = sender->getTag() - kScoreTagBase;
    if (line < 0 || static_cast<std::size_t>(line) >= m_vCommentDatas.size() ||
        static_cast<std::size_t>(line) >= m_vScoreButtons.size())
    {
        return;
    }
    const std::string& score = sender->getTextTag();
    m_vCommentDatas[static_cast<std::size_t>(line)].score = score;
    // Only the tapped line's buttons change: the one whose text tag equals the new score is
    // selected and the others are set to normal, so each line keeps exactly one selected button.
    for (CAButton* button : m_vScoreButtons[static_cast<std::size_t>(line)])
    {
        if (button->getTextTag() == score)
        {
            button->setControlStateSelected();
        }
        else
        {
            button->setControlStateNormal();
        }
    }
}

std::string ZJEvaluateGoodsViewController::jsonQuoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        // The byte is compared as unsigned; if plain char is signed, UTF-8 continuation bytes
        // would be negative and would wrongly pass the test below 0x20.
        const unsigned char byte = static_cast<unsigned char>(c);
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20)
            {
                char escaped[8];
                std::snprintf(escaped, sizeof(escaped), "\\u%04x", byte);
                out += escaped;
            }
            else
            {
                out += c;
            }
            break;
        }
    }
    out += "\"";
    return out;
}

std::string ZJEvaluateGoodsViewController::buildEvaluateString() const
{
    std::string text = "[";
    const std::vector<ZJProductDataInOrder>& lines = m_orderData.orderItems;
    for (std::size_t i = 0; i < m_vCommentViews.size(); ++i)
    {
        // The array stops at the shortest of the three lists, so a missing rating or order line
        // ends it instead of reading past the end.
        if (i >= lines.size() || i >= m_vCommentDatas.size())
        {
            break;
        }
        if (i > 0)
        {
            text += ",";
        }
        CATextView* comment = m_vCommentViews[i];
        text += "{ \"orderItemId\":" + intToString(lines[i].itemId);
        text += ",\"goodsId\":" + intToString(lines[i].goodsId);
        text += ",\"score\":" + m_vCommentDatas[i].score;
        // A null text view sends an empty string, so a line with score "2" and no view gives {
        // "orderItemId":n,"goodsId":n,"score":2,"content":""}.
        text += ",\"content\":" + jsonQuoted(comment != nullptr ? comment->getText() : std::string());
        text += "}";
    }
    text += "]";
    return text;
}

void ZJEvaluateGoodsViewController::onSubmitClicked(CAControl* sender, DPoint point)
{
    (void)sender;
    (void)point;
    // The order's evaluation on its way (from a screen of it opened before,
    // say) answers this tap; one whose outcome is not known shows the
    // notice again.
    if (m_bSaved || !m_save.maySend(saveName(), m_requests.getHub()))
    {
        return;
    }
    CommonHttpParams params = ZJScreenRequest::memberParams();
    // evaluateString is added to the member's usual request parameters.
    params["evaluateString"] = buildEvaluateString();
    // It moves the order on: every screen's load of the orders out may have
    // been read before it, and their orders shown are due.
    m_requests.sent(m_save.send({ZJRecordKind::Orders}, nullptr,
                                ZJScreenRequest::post(getRequestUrl(ZJRequestSaveEvaluates), params), saveName()));
}

void ZJEvaluateGoodsViewController::onSaveEvaluatesReply(int* status, const char* body)
{
    // The request count drops first, before any return, so that every outcome of the reply lowers
    // it.
    m_requests.answered();
    // A refusal is shown and "提交" sends again; an outcome not known shows
    // the notice, and the evaluation is not sent again.
    ZJDataStructure reply;
    if (m_save.readReply(status, body, getView(), &parseDataStructure, &reply) != ZJOnceChange::Taken)
    {
        return;
    }
    // The evaluation exists now: a second tap would send it again.
    m_bSaved = true;
    if (m_pSubmitButton != nullptr)
    {
        // With touch off, the button cannot be tapped again once the evaluation is taken, even
        // before the toast ends.
        m_pSubmitButton->setTouchEnabled(false);
    }
    // On the navigation controller's view the text outlives the screen;
    // its end takes the screen away.
    CANavigationController* navigation = ZJScreenNavigation::rootNavigation();
    ZJToastView::show(navigation != nullptr ? navigation->getView() : getView(), kSavedText, 0, 1.0f, this);
}

void ZJEvaluateGoodsViewController::onSaveUnknownClicked(int index)
{
    (void)index;
    // The order list or detail beneath loads the order afresh: whether it
    // was evaluated shows there.
    CAKeepAlive keep(this);
    ZJScreenNavigation::popIfTop(this);
}

void ZJEvaluateGoodsViewController::onToastViewFinish()
{
    // Left meanwhile (the back button or key): nothing more to close.
    if (!ZJScreenNavigation::isTopScreen(this))
    {
        return;
    }
    CAKeepAlive keep(this);
    ZJScreenNavigation::rootNavigation()->popViewControllerAnimated(false);
}

bool ZJEvaluateGoodsViewController::textViewShouldAttachKeyboard(CATextView* sender)
{
    // The edited view is kept so that keyboardHeightChanged can find its block. The shift starts
    // from 0 for each new editing session.
    m_pEditingTextView = sender;
    m_fKeyboardShift = 0.0f;
    return true;
}

bool ZJEvaluateGoodsViewController::textViewShouldDetachKeyboard(CATextView* sender)
{
    (void)sender;
    if (m_pScrollView != nullptr)
    {
        const DPoint offset = m_pScrollView->getContentOffset();
        // This undoes the shift from keyboardHeightChanged: an offset of 300 with a shift of 120
        // goes back to 180.
        m_pScrollView->setContentOffset(DPoint(offset.x, offset.y - m_fKeyboardShift), false);
    }
    m_fKeyboardShift = 0.0f;
    return true;
}

void ZJEvaluateGoodsViewController::keyboardHeightChanged(int height)
{
    // Nothing moves for a zero height, when no comment is being edited, or after the views are
    // released.
    if (height < 1 || m_pEditingTextView == nullptr || m_pScrollView == nullptr)
    {
        return;
    }
    CAView* choice = m_pEditingTextView->getSuperview();
    CAView* block = choice != nullptr ? choice->getSuperview() : nullptr;
    if (block == nullptr)
    {
        return;
    }
    // The comment's top in content units is the sum of three frame origins: block 1060 + choice
    // 220 + comment 70 = 1350 for the third line.
    const float textTop =
        m_pEditingTextView->getFrame().origin.y + choice->getFrame().origin.y + block->getFrame().origin.y;
    const DPoint offset = m_pScrollView->getContentOffset();
    const float bottom = textTop + 280.0f - offset.y;
    float scale = 1.0f;
    if (CAApplication* application = CAApplication::peekApplication())
    {
        scale = application->getScreenScaleRatio();
    }
    if (scale <= 0.0f)
    {
        scale = 1.0f;
    }
    // The keyboard height is divided by the screen scale ratio to give view units; a height of 600
    // at ratio 2 takes 300, so a view 1334 tall gets a limit of 1034.
    const float limit = getView()->getFrame().size.height - static_cast<float>(height) / scale;
    if (bottom > limit)
    {
        // If bottom is 1130 and limit is 1034, the shift is 96 and the content moves up by that
        // much.
        m_fKeyboardShift = bottom - limit;
    }
    else if (offset.y > 0)
    {
        m_fKeyboardShift = 0.0f;
    }
    // The shift is applied with animation; a shift of 0 keeps the current offset.
    m_pScrollView->setContentOffset(DPoint(offset.x, offset.y + m_fKeyboardShift), true);
}
