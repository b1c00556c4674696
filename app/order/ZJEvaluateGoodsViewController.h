#pragma once

#include <string>
#include <vector>

#include "CAKit/widgets/CATextView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/model/ZJOrderData.h"
#include "app/order/ZJRequestCount.h"
#include "app/shell/kit/ZJOnceChange.h"
#include "app/shell/widgets/ZJToastViewDelegate.h"

namespace CAKit {
class CAButton;
class CAControl;
class CAScrollView;
} // namespace CAKit

class ZJProgressHub;

// The evaluation of the goods of one order: per goods line its picture,
// name, price and count, the three ratings "好评", "中评", "差评" (the first
// chosen at the start) and a comment. "提交" on the bar sends every line's
// rating and comment at once (request 56, the form field evaluateString);
// on success "提交评论成功!" shows, the evaluation is not sent again, and
// the screen leaves when the text is gone. The save is locked by its order
// and the member (ZJOnceChange): while it is out, the screen stays, however
// the shopper tries to leave (ZJScreenStay), and "提交" on it, or on another
// screen of the same order, waits for its answer and sends nothing; the
// answer is read when it comes (as the screen shows again, when another
// screen covered it then), and only for the member who sent it. A save
// whose answer is lost (a failed transfer that may have reached the shop, a
// reply that does not read) is not sent again either, from any screen of
// the order, until the orders have been loaded and read since: the shopper
// is told that it may have been saved and taken back to the order, which
// loads afresh. A refusal or a save that never reached
// the shop is told, and "提交" sends it again.
// The order actions open it:
//
//   ZJEvaluateGoodsViewController* evaluate = new ZJEvaluateGoodsViewController();
//   evaluate->setOrderData(order);
//   navigationController->pushViewController(evaluate, true);
//   evaluate->release();
//
// While a comment is edited the content moves up so that the comment stays
// above the keyboard.
class ZJEvaluateGoodsViewController : public CAKit::CAViewController,
                                      public ZJToastViewDelegate,
                                      public CAKit::CATextViewDelegate
{
public:
    // The rating of one goods line.
    struct SubmitCommentData
    {
        int orderItemId = 0;
        // "1" 好评, "2" 中评, "3" 差评.
        std::string score = "1";
    };

    ZJEvaluateGoodsViewController();
    virtual ~ZJEvaluateGoodsViewController();

    // A copy of the order to evaluate; set before the push.
    void setOrderData(const ZJOrderData& order) { m_orderData = order; }
    const ZJOrderData& getOrderData() const { return m_orderData; }

    const std::vector<SubmitCommentData>& getCommentDatas() const { return m_vCommentDatas; }
    const std::vector<std::vector<CAKit::CAButton*>>& getScoreButtons() const { return m_vScoreButtons; }
    const std::vector<CAKit::CATextView*>& getCommentViews() const { return m_vCommentViews; }
    CAKit::CAScrollView* getScrollView() const { return m_pScrollView; }
    CAKit::CAButton* getSubmitButton() const { return m_pSubmitButton; }
    ZJProgressHub* getHub() const { return m_requests.getHub(); }
    float getKeyboardShift() const { return m_fKeyboardShift; }

    // The JSON array sent as evaluateString: per line, in order,
    // { "orderItemId":n,"goodsId":n,"score":n,"content":"..."}.
    std::string buildEvaluateString() const;
    // A text as a JSON string value, quotation marks included.
    static std::string jsonQuoted(const std::string& text);

    void onSubmitClicked(CAKit::CAControl* sender, CAKit::DPoint point);
    void onScoreButtonClicked(CAKit::CAControl* sender, CAKit::DPoint point);
    void onSaveEvaluatesReply(int* status, const char* body);
    // The notice of a save whose outcome is not known: back to the order.
    void onSaveUnknownClicked(int index);
    // The notice's text.
    static const char* const kSaveUnknownText;
    // What the shopper is told of a save taken once the screen has gone.
    static const char* const kSaveTakenText;

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    // A save answered while the screen was covered is read.
    virtual void viewDidAppear() override;
    // The success toast is gone: the screen leaves, when it is on top.
    virtual void onToastViewFinish() override;

    // CATextViewDelegate
    virtual bool textViewShouldAttachKeyboard(CAKit::CATextView* sender) override;
    virtual bool textViewShouldDetachKeyboard(CAKit::CATextView* sender) override;
    virtual void keyboardHeightChanged(int height) override;

private:
    ZJEvaluateGoodsViewController(const ZJEvaluateGoodsViewController&) = delete;
    ZJEvaluateGoodsViewController& operator=(const ZJEvaluateGoodsViewController&) = delete;

    void buildGoodsBlocks();
    // The save's name: the member's evaluation of the order.
    std::string saveName() const;
    void releaseViews();

    float m_fKeyboardShift;
    CAKit::CATextView* m_pEditingTextView;
    CAKit::CAScrollView* m_pScrollView;
    std::vector<std::vector<CAKit::CAButton*>> m_vScoreButtons;
    std::vector<CAKit::CATextView*> m_vCommentViews;
    ZJOrderData m_orderData;
    std::vector<SubmitCommentData> m_vCommentDatas;
    CAKit::CAButton* m_pSubmitButton;
    // The evaluation was taken: "提交" sends nothing more.
    bool m_bSaved;
    // The requests out, and the hub that shows while any is.
    ZJRequestCount m_requests;
    // The save, sent once.
    ZJOnceChange m_save;
};
