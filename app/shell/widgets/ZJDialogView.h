#pragma once

#include <string>
#include <vector>

#include "CAKit/drawing/CAView.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CATextField.h"

namespace CAKit {
class CAButton;
class CAControl;
class CALabel;
} // namespace CAKit

class ZJDialogViewDelegate;

// The app's question overlay: a translucent black backdrop over the whole of
// its parent with a white box, 450 points wide, in the middle. It asks for
// one value in one of two forms:
//
//   kTypeList (0)  a title and a list of rows (title, optional icon), a check
//                  mark on the row whose title equals the current text; a
//                  tap on a row hands its title over
//   kTypeText (1)  a title, a text field, "确定" and "取消"; ok hands the
//                  typed text over ("数据为空!" for an empty one, and the
//                  dialog stays), cancel only closes
//
// The value goes to the delegate's onDialogViewConfirm together with the
// dialog, whose text tag tells the delegate which question it was. The
// dialog never removes itself: every way of closing it (ok, cancel, a row, a
// touch outside the box) only hides it. A screen makes it once:
//
//   m_pDialog = ZJDialogView::create(getView());   // in the view, on top
//   m_pDialog->setVisible(false);
//   m_pDialog->setDelegate(this);
//
// and for each question:
//
//   m_pDialog->setVisible(true);
//   m_pDialog->setDialogType(ZJDialogView::kTypeText);
//   m_pDialog->setTitle(title);
//   m_pDialog->setText(currentValue);
//   m_pDialog->setPlaceHolder(hint);             // or setItems(titles, icons)
//   m_pDialog->setTextTag("nickname");
//
// The list is at most 60 % of the dialog's height and scrolls beyond that.
// While the keyboard is up the box rises until its lower edge is 10 points
// above the keyboard; it goes back to the middle on the frame after the
// keyboard leaves.
// Hiding the dialog lets the keyboard go. Main thread only.
class ZJDialogView : public CAKit::CAView,
                     public CAKit::CATableViewDataSource,
                     public CAKit::CAScrollViewDelegate,
                     public CAKit::CATextFieldDelegate
{
public:
    static const int kTypeList = 0;
    static const int kTypeText = 1;

    static const float kBoxWidth;
    // Height of the title band over the list or the field.
    static const float kTitleHeight;
    // Every row of the list.
    static const unsigned int kRowHeight = 100;
    // The box of the text dialog.
    static const float kTextBoxHeight;
    // The reuse identifier of the list's rows.
    static const char* const kCellIdentifier;

    // An autoreleased dialog already inserted into parent (over its other
    // subviews), as large as the parent; null for a null parent or when the
    // view fails to initialise.
    static ZJDialogView* create(CAKit::CAView* parent);

    // Stops every live dialog from calling delegate (it is going away).
    static void removeDelegate(ZJDialogViewDelegate* delegate);

    ZJDialogView();
    virtual ~ZJDialogView();

    // The question; nothing before the box is built.
    void setTitle(const std::string& title);
    // The current value: the field's text (text dialog) or the title that
    // carries the check mark (list dialog).
    void setText(const std::string& text);
    void setPlaceHolder(const std::string& placeHolder);
    // The rows: the larger of the two counts, a missing title or icon being
    // empty. Lays the list out and reloads it whatever the type; changes no
    // visibility.
    void setItems(const std::vector<std::string>& titles, const std::vector<std::string>& icons);
    // kTypeList or kTypeText, then a new layout; any other value is kept and
    // lays nothing out.
    void setDialogType(int type);
    // Not retained.
    void setDelegate(ZJDialogViewDelegate* delegate) { m_pDelegate = delegate; }
    ZJDialogViewDelegate* getDelegate() const { return m_pDelegate; }

    int getDialogType() const { return m_nType; }
    const std::string& getText() const { return m_sText; }
    const std::vector<std::string>& getTitles() const { return m_vTitles; }
    const std::vector<std::string>& getIcons() const { return m_vIcons; }
    // The height the list gets for the rows held now: the rows' height, at
    // most 60 % of the dialog's height, in whole points.
    int listHeight();

    CAKit::CAView* getBoxView() const { return m_pBoxView; }
    CAKit::CALabel* getTitleLabel() const { return m_pTitleLabel; }
    CAKit::CAView* getLineView() const { return m_pLineView; }
    CAKit::CATableView* getTableView() const { return m_pTableView; }
    CAKit::CATextField* getTextField() const { return m_pTextField; }
    CAKit::CAButton* getOkButton() const { return m_pOkButton; }
    CAKit::CAButton* getCancelButton() const { return m_pCancelButton; }

    // Ok and cancel (told apart by their text tags "ok" and "cancel").
    void onButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    // A row's button; its text tag is the row's title.
    void onItemClicked(CAKit::CAControl* control, CAKit::DPoint point);

    // A touch outside the box hides the dialog; the touch is never taken.
    virtual bool touchBegan(CAKit::CATouch* touch, CAKit::CAEvent* event) override;
    // Showing redraws the field's text or placeholder first; hiding lets
    // the keyboard go.
    virtual void setVisible(bool visible) override;

    // CATableViewDataSource
    virtual CAKit::CATableViewCell* cellForRow(CAKit::CATableView* table, const CAKit::DExtent& cellSize,
                                               unsigned int section, unsigned int row) override;
    virtual unsigned int heightForRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    virtual unsigned int numberOfRows(CAKit::CATableView* table, unsigned int section) override;

    // CAScrollViewDelegate: the list is never pulled down past its top.
    virtual void scrollViewDidScroll(CAKit::CAScrollView* view) override;

    // CATextFieldDelegate: the keyboard lifts the box and its going puts the
    // box back.
    virtual bool textFieldShouldDetachKeyboard(CAKit::CATextField* sender) override;
    virtual void keyboardHeightChanged(int height) override;

    // Scheduler callback: the box back in the middle, on the frame after
    // the keyboard went.
    void restoreBox(float dt);

private:
    ZJDialogView(const ZJDialogView&) = delete;
    ZJDialogView& operator=(const ZJDialogView&) = delete;

    void initDialogView(const CAKit::DExtent& size);
    void relayout();
    // The box centred with the given height, the list below the title.
    void layoutList();
    void centreBox(float lift);
    void redrawField();
    // Takes the dialog off the control's touch-up-inside.
    void dropTarget(CAKit::CAControl* control);

    std::string m_sText;
    std::vector<std::string> m_vTitles;
    std::vector<std::string> m_vIcons;
    ZJDialogViewDelegate* m_pDelegate;
    int m_nType;
    CAKit::CAView* m_pBoxView;
    CAKit::CATableView* m_pTableView;
    CAKit::CAView* m_pLineView;
    CAKit::CALabel* m_pTitleLabel;
    CAKit::CATextField* m_pTextField;
    CAKit::CAButton* m_pOkButton;
    CAKit::CAButton* m_pCancelButton;
};
