// The input dialog on the headless host: the list and text layouts with the
// list's 60 % cap, check marks, row taps, ok with empty, blank and typed
// text, cancel, touches outside the box, the keyboard lifting the box and
// its return, the list held at its top, and a delegate or a dialog that
// goes first.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/platform/linux/CACapturedFrame.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CATextField.h"
#include "app/shell/widgets/ZJDialogTableViewCell.h"
#include "app/shell/widgets/ZJDialogView.h"
#include "app/shell/widgets/ZJDialogViewDelegate.h"
#include "tests/app/shell/ShellScreenTest.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitRecorder.h"
#include "tests/support/TestKitShell.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

const char kMan[] = "zj/man_imv.jpg";
const char kWoman[] = "zj/woman_imv.jpg";

// Logs each value as "<text tag>=<value>".
class DialogRecorder : public ZJDialogViewDelegate
{
public:
    void onDialogViewConfirm(ZJDialogView* dialog, std::string value) override
    {
        rec.log(dialog->getTextTag() + "=" + value);
        lastDialog = dialog;
    }
    Recorder rec;
    ZJDialogView* lastDialog = nullptr;
};

// The screen's view under the dialog; counts the touches that reach it.
class ScreenView : public CAView
{
public:
    bool touchBegan(CATouch* touch, CAEvent* event) override
    {
        ++touches;
        return CAView::touchBegan(touch, event);
    }
    int touches = 0;
};

::testing::AssertionResult sameRect(const DRect& got, const DRect& want)
{
    if (got.origin.x == want.origin.x && got.origin.y == want.origin.y && got.size.width == want.size.width &&
        got.size.height == want.size.height)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << got.origin.x << ", " << got.origin.y << ", " << got.size.width
                                         << ", " << got.size.height << ") want (" << want.origin.x << ", "
                                         << want.origin.y << ", " << want.size.width << ", " << want.size.height
                                         << ")";
}

// The box centred in a dialog of that size.
DRect centredBox(const DExtent& dialog, float height)
{
    return DRect(dialog.width / 2 - 225, dialog.height / 2 - height / 2, 450, height);
}

class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(app.start()); }

    void TearDown() override
    {
        if (screen != nullptr)
        {
            screen->removeFromSuperview();
            screen->release();
        }
        app.tick(2);
        app.finish();
    }

    // A screen's view of that size at the window's origin with the dialog
    // over it, made, hidden and given the delegate as the screens do.
    ZJDialogView* makeDialog(float width = 640, float height = 1136)
    {
        screen = new ScreenView();
        screen->initWithFrame(DRect(0, 0, width, height));
        app.window()->addSubview(screen);
        ZJDialogView* made = ZJDialogView::create(screen);
        made->setVisible(false);
        made->setDelegate(&delegate);
        app.tick(1);
        return made;
    }

    // One question, as the screens ask it.
    void askList(ZJDialogView* d, const std::string& key, const std::vector<std::string>& titles,
                 const std::vector<std::string>& icons, const std::string& current)
    {
        d->setVisible(true);
        d->setDialogType(ZJDialogView::kTypeList);
        d->setTitle("性别");
        d->setText(current);
        d->setItems(titles, icons);
        d->setTextTag(key);
        app.tick(2);
    }

    void askText(ZJDialogView* d, const std::string& key, const std::string& current)
    {
        d->setVisible(true);
        d->setDialogType(ZJDialogView::kTypeText);
        d->setTitle("昵称");
        d->setText(current);
        d->setPlaceHolder("请输入昵称");
        d->setTextTag(key);
        app.tick(2);
    }

    ZJDialogTableViewCell* row(ZJDialogView* d, unsigned int index)
    {
        return dynamic_cast<ZJDialogTableViewCell*>(d->getTableView()->cellForRowAtIndexPath(0, index));
    }

    CAView* rowPart(ZJDialogView* d, unsigned int index, int tag)
    {
        ZJDialogTableViewCell* cell = row(d, index);
        return cell != nullptr ? cell->getSubviewByTag(tag) : nullptr;
    }

    HeadlessApp app;
    DialogRecorder delegate;
    ScreenView* screen = nullptr;
};

struct ListCase {
    const char* name;
    float dialogHeight;
    std::vector<std::string> titles;
    std::vector<std::string> icons;
    std::string current;
    int listHeight;
    // Per shown row: the title, whether it has an icon, whether it is checked.
    std::vector<std::string> rowTitles;
    std::vector<bool> rowIcons;
    std::vector<bool> rowChecks;
};

TEST_F(DialogTest, ListLayoutCapsTheListAndChecksTheCurrentRow)
{
    const std::vector<ListCase> cases = {
        {"two rows with icons", 1136, {"男", "女"}, {kMan, kWoman}, "女", 200,
         {"男", "女"}, {true, true}, {false, true}},
        {"more icons than titles", 1136, {"A"}, {kMan, kWoman, kMan}, "", 300,
         {"A", "", ""}, {true, true, true}, {false, true, true}},
        {"more titles than icons", 1136, {"A", "B", "C"}, {kMan}, "C", 300,
         {"A", "B", "C"}, {true, false, false}, {false, false, true}},
        {"eight rows on a dialog 1000 high", 1000, {"1", "2", "3", "4", "5", "6", "7", "8"}, {}, "2", 600,
         {"1", "2", "3", "4", "5", "6"}, {false, false, false, false, false, false},
         {false, true, false, false, false, false}},
        // 60 % of 1136 is 681.6: seven rows exceed it and the list takes
        // the whole part of it.
        {"seven rows on the window", 1136, {"1", "2", "3", "4", "5", "6", "7"}, {}, "", 681,
         {"1", "2", "3", "4", "5", "6"}, {false, false, false, false, false, false},
         {false, false, false, false, false, false}},
        // Exactly 60 %: not more than it by 0.01, the rows' own height.
        {"six rows on a dialog 1000 high", 1000, {"1", "2", "3", "4", "5", "6"}, {}, "x", 600,
         {"1", "2", "3", "4", "5", "6"}, {false, false, false, false, false, false},
         {false, false, false, false, false, false}},
    };
    for (const ListCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZJDialogView* dialog = makeDialog(640, c.dialogHeight);
        askList(dialog, "sex", c.titles, c.icons, c.current);

        const DExtent size(640, c.dialogHeight);
        EXPECT_TRUE(sameRect(dialog->getFrame(), DRect(0, 0, 640, c.dialogHeight)));
        EXPECT_EQ(dialog->listHeight(), c.listHeight);
        EXPECT_TRUE(sameRect(dialog->getBoxView()->getFrame(), centredBox(size, 120.0f + c.listHeight + 30.0f)));
        EXPECT_TRUE(sameRect(dialog->getTableView()->getFrame(), DRect(0, 120, 450, c.listHeight + 2.0f)));
        EXPECT_TRUE(sameRect(dialog->getTitleLabel()->getFrame(), DRect(0, 0, 450, 120)));
        EXPECT_TRUE(sameRect(dialog->getLineView()->getFrame(), DRect(0, 119, 450, 1)));
        EXPECT_TRUE(dialog->getTableView()->isVisible());
        EXPECT_TRUE(dialog->getLineView()->isVisible());
        EXPECT_FALSE(dialog->getTextField()->isVisible());
        EXPECT_FALSE(dialog->getOkButton()->isVisible());
        EXPECT_FALSE(dialog->getCancelButton()->isVisible());

        for (unsigned int i = 0; i < c.rowTitles.size(); ++i)
        {
            SCOPED_TRACE(i);
            ZJDialogTableViewCell* cell = row(dialog, i);
            ASSERT_NE(cell, nullptr);
            EXPECT_TRUE(sameRect(cell->getFrame(), DRect(0, i * 101.0f, 450, 100)));
            CALabel* title = dynamic_cast<CALabel*>(cell->getSubviewByTag(ZJDialogTableViewCell::kTitleTag));
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->getText(), c.rowTitles[i]);
            EXPECT_EQ(cell->getSubviewByTag(ZJDialogTableViewCell::kButtonTag)->getTextTag(), c.rowTitles[i]);
            EXPECT_TRUE(sameRect(cell->getSubviewByTag(ZJDialogTableViewCell::kButtonTag)->getFrame(),
                                 DRect(0, 0, 450, 100)));
            EXPECT_TRUE(sameRect(cell->getSubviewByTag(ZJDialogTableViewCell::kCheckTag)->getFrame(),
                                 DRect(386, 36, 40, 28)));
            EXPECT_EQ(cell->getSubviewByTag(ZJDialogTableViewCell::kCheckTag)->isVisible(), c.rowChecks[i]);
            CAView* icon = cell->getSubviewByTag(ZJDialogTableViewCell::kIconTag);
            EXPECT_EQ(icon->isVisible(), c.rowIcons[i]);
            if (c.rowIcons[i])
            {
                EXPECT_TRUE(sameRect(icon->getFrame(), DRect(24, 26, 48, 48)));
                EXPECT_TRUE(sameRect(title->getFrame(), DRect(92, 0, 450 - 92 - 40 - 24, 100)));
                EXPECT_NE(dynamic_cast<CAImageView*>(icon)->getImage(), nullptr);
            }
            else
            {
                EXPECT_TRUE(sameRect(title->getFrame(), DRect(24, 0, 450 - 24 - 40 - 24, 100)));
            }
        }
        screen->removeFromSuperview();
        screen->release();
        screen = nullptr;
        app.tick(1);
    }
}

TEST_F(DialogTest, TextLayoutAndTypeChanges)
{
    ZJDialogView* dialog = makeDialog();
    const DExtent size(640, 1136);
    askText(dialog, "nickname", "小明");
    EXPECT_TRUE(sameRect(dialog->getBoxView()->getFrame(), centredBox(size, 340)));
    EXPECT_TRUE(sameRect(dialog->getTextField()->getFrame(), DRect(50, 110, 350, 100)));
    EXPECT_TRUE(sameRect(dialog->getOkButton()->getFrame(), DRect(240, 240, 180, 80)));
    EXPECT_TRUE(sameRect(dialog->getCancelButton()->getFrame(), DRect(30, 240, 180, 80)));
    EXPECT_EQ(dialog->getTextField()->getText(), "小明");
    EXPECT_EQ(dialog->getTextField()->getPlaceHolder(), "请输入昵称");
    EXPECT_TRUE(dialog->getTextField()->isVisible());
    EXPECT_TRUE(dialog->getOkButton()->isVisible());
    EXPECT_TRUE(dialog->getCancelButton()->isVisible());
    EXPECT_FALSE(dialog->getTableView()->isVisible());
    EXPECT_FALSE(dialog->getLineView()->isVisible());
    EXPECT_TRUE(findViewByLabelText(dialog->getOkButton(), "确定") != nullptr);
    EXPECT_TRUE(findViewByLabelText(dialog->getCancelButton(), "取消") != nullptr);
    EXPECT_TRUE(findViewByLabelText(dialog, "昵称") != nullptr);

    // Items handed over in the text form size the box to the list, and
    // leave the form as it is.
    dialog->setItems({"男", "女"}, {});
    EXPECT_TRUE(sameRect(dialog->getBoxView()->getFrame(), centredBox(size, 350)));
    EXPECT_TRUE(dialog->getTextField()->isVisible());
    dialog->setDialogType(ZJDialogView::kTypeText);
    EXPECT_TRUE(sameRect(dialog->getBoxView()->getFrame(), centredBox(size, 340)));

    // An unknown type is kept and lays nothing out.
    dialog->setDialogType(2);
    EXPECT_EQ(dialog->getDialogType(), 2);
    EXPECT_TRUE(sameRect(dialog->getBoxView()->getFrame(), centredBox(size, 340)));
    EXPECT_TRUE(dialog->getTextField()->isVisible());

    // The list form after the text form, and the current value followed.
    dialog->setDialogType(ZJDialogView::kTypeList);
    dialog->setText("男");
    app.tick(1);
    EXPECT_TRUE(sameRect(dialog->getBoxView()->getFrame(), centredBox(size, 350)));
    EXPECT_FALSE(dialog->getTextField()->isVisible());
    EXPECT_TRUE(rowPart(dialog, 0, ZJDialogTableViewCell::kCheckTag)->isVisible());
    EXPECT_FALSE(rowPart(dialog, 1, ZJDialogTableViewCell::kCheckTag)->isVisible());
    dialog->setText("女");
    app.tick(1);
    EXPECT_FALSE(rowPart(dialog, 0, ZJDialogTableViewCell::kCheckTag)->isVisible());
    EXPECT_TRUE(rowPart(dialog, 1, ZJDialogTableViewCell::kCheckTag)->isVisible());
}

TEST_F(DialogTest, ARowTapHandsItsTitleOverAndHides)
{
    struct TapCase {
        const char* name;
        std::vector<std::string> titles;
        std::vector<std::string> icons;
        unsigned int row;
        bool withDelegate;
        std::string logged;
    };
    const std::vector<TapCase> cases = {
        {"first row", {"男", "女"}, {kMan, kWoman}, 0, true, "sex=男"},
        {"second row", {"男", "女"}, {kMan, kWoman}, 1, true, "sex=女"},
        {"a row without a title", {"A"}, {kMan, kWoman}, 1, true, "sex="},
        {"no delegate", {"男", "女"}, {}, 0, false, ""},
    };
    for (const TapCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZJDialogView* dialog = makeDialog();
        if (!c.withDelegate)
        {
            dialog->setDelegate(nullptr);
        }
        askList(dialog, "sex", c.titles, c.icons, "女");
        delegate.rec.clear();
        tap(app, rowPart(dialog, c.row, ZJDialogTableViewCell::kButtonTag));
        EXPECT_EQ(delegate.rec.joined(), c.logged);
        EXPECT_FALSE(dialog->isVisible());
        // The dialog does not change its value; the screen sets it again.
        EXPECT_EQ(dialog->getText(), "女");
        EXPECT_EQ(dialog->getSuperview(), screen);
        screen->removeFromSuperview();
        screen->release();
        screen = nullptr;
        app.tick(1);
    }
}

TEST_F(DialogTest, OkHandsTheTypedTextOverUnlessItIsEmpty)
{
    struct OkCase {
        const char* name;
        std::string current;
        std::string typed;
        bool pressCancel;
        std::string logged;
        bool staysVisible;
        bool toast;
    };
    const std::vector<OkCase> cases = {
        {"typed text", "", "宝宝妈妈", false, "nickname=宝宝妈妈", false, false},
        {"current text as it stands", "小明", "", false, "nickname=小明", false, false},
        {"empty text", "", "", false, "", true, true},
        {"one blank", "", " ", false, "nickname= ", false, false},
        {"cancel", "", "宝宝", true, "", false, false},
    };
    for (const OkCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZJDialogView* dialog = makeDialog();
        askText(dialog, "nickname", c.current);
        tap(app, dialog->getTextField());
        ASSERT_TRUE(app.view()->isKeyboardOpen());
        if (!c.typed.empty())
        {
            app.typeText(c.typed);
        }
        delegate.rec.clear();
        tap(app, c.pressCancel ? dialog->getCancelButton() : dialog->getOkButton());
        EXPECT_EQ(delegate.rec.joined(), c.logged);
        EXPECT_EQ(dialog->isVisible(), c.staysVisible);
        EXPECT_EQ(toastText(), c.toast ? "数据为空!" : "");
        if (c.toast)
        {
            // The toast lies in the dialog and goes after a second.
            ZJToastView* toast = currentToast();
            ASSERT_NE(toast, nullptr);
            EXPECT_EQ(toast->getSuperview(), dialog);
            EXPECT_EQ(toast->getSeconds(), 1.0f);
            EXPECT_EQ(toast->getPosition(), 0);
            EXPECT_TRUE(waitForNoToast(app));
        }
        else
        {
            // Closing lets the keyboard go.
            EXPECT_FALSE(app.view()->isKeyboardOpen());
        }
        screen->removeFromSuperview();
        screen->release();
        screen = nullptr;
        app.tick(1);
    }
}

TEST_F(DialogTest, ATouchOutsideTheBoxHidesTheDialogAndPassesOn)
{
    ZJDialogView* dialog = makeDialog();
    askList(dialog, "sex", {"男", "女"}, {kMan, kWoman}, "");
    // Inside the box (on the title): the dialog stays.
    tapAt(app, DPoint(320, 568 - 175 + 60));
    EXPECT_TRUE(dialog->isVisible());
    // Near the box's left edge, beside the title: still inside.
    tapAt(app, DPoint(96, 568 - 175 + 60));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(delegate.rec.empty());
    const int before = screen->touches;
    // Just outside the box: hidden, and the dialog has not taken the touch.
    tapAt(app, DPoint(94, 568 - 175 + 60));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(delegate.rec.empty());
    EXPECT_EQ(screen->touches, before + 1);
    // Hidden, it takes nothing.
    tapAt(app, DPoint(320, 568));
    EXPECT_EQ(screen->touches, before + 2);
}

TEST_F(DialogTest, TheKeyboardLiftsTheBoxAndItsReturnPutsItBack)
{
    ZJDialogView* dialog = makeDialog();
    askText(dialog, "nickname", "");
    const DExtent size(640, 1136);
    tap(app, dialog->getTextField());
    ASSERT_TRUE(app.view()->isKeyboardOpen());

    struct KeyboardCase {
        const char* name;
        float keyboardPoints;  // the keyboard's height in points (2 units each)
        float boxTop;          // where the box ends up
    };
    // At rest the box's top is at 398, 738 above the window's bottom.
    const KeyboardCase cases[] = {
        // 432 units: the box's bottom rises to 10 above the keyboard.
        {"keyboard", 216, 1136 - 432 - 10 - 340},
        // The input method grows the keyboard while it is up.
        {"taller keyboard", 260, 1136 - 520 - 10 - 340},
        // Room under the box: it stays in the middle.
        {"low keyboard", 100, 398},
        {"keyboard again", 216, 1136 - 432 - 10 - 340},
    };
    for (const KeyboardCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        app.keyboardNotice(CAKeyboardNotice::WillShow, DRect(0, 568, 320, 0),
                           DRect(0, 568 - c.keyboardPoints, 320, c.keyboardPoints));
        EXPECT_TRUE(sameRect(dialog->getBoxView()->getFrame(), DRect(95, c.boxTop, 450, 340)));
    }
    // No height: nothing moves.
    dialog->keyboardHeightChanged(0);
    EXPECT_TRUE(sameRect(dialog->getBoxView()->getFrame(), DRect(95, 1136 - 432 - 10 - 340, 450, 340)));

    // The return key lets the keyboard go and the box goes back on the
    // next frame.
    app.typeText("abc");
    app.pressReturn();
    EXPECT_FALSE(app.view()->isKeyboardOpen());
    app.tick(2);
    EXPECT_TRUE(sameRect(dialog->getBoxView()->getFrame(), centredBox(size, 340)));
    EXPECT_TRUE(delegate.rec.empty());
    EXPECT_TRUE(dialog->isVisible());

    // The keyboard going by itself puts it back too.
    tap(app, dialog->getTextField());
    app.keyboardNotice(CAKeyboardNotice::WillShow, DRect(0, 568, 320, 0), DRect(0, 352, 320, 216));
    EXPECT_TRUE(sameRect(dialog->getBoxView()->getFrame(), DRect(95, 354, 450, 340)));
    app.keyboardNotice(CAKeyboardNotice::WillHide, DRect(0, 352, 320, 216), DRect(0, 568, 320, 0));
    app.tick(2);
    EXPECT_TRUE(sameRect(dialog->getBoxView()->getFrame(), centredBox(size, 340)));

    // Ok with the keyboard up: the touch ends off the field, which lets the
    // keyboard go first; ok still takes the tap under the finger. The value
    // goes and the box is back in the middle for the next question.
    tap(app, dialog->getTextField());
    app.keyboardNotice(CAKeyboardNotice::WillShow, DRect(0, 568, 320, 0), DRect(0, 352, 320, 216));
    tap(app, dialog->getOkButton());
    EXPECT_EQ(delegate.rec.joined(), "nickname=abc");
    EXPECT_FALSE(app.view()->isKeyboardOpen());
    app.tick(2);
    EXPECT_TRUE(sameRect(dialog->getBoxView()->getFrame(), centredBox(size, 340)));
}

TEST_F(DialogTest, TheListIsNeverPulledDownPastItsTop)
{
    ZJDialogView* dialog = makeDialog();
    askList(dialog, "n", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, {}, "");
    CATableView* table = dialog->getTableView();
    const DRect list = rectInWindow(table);
    const DPoint top(list.origin.x + 225, list.origin.y + 60);
    float lowest = 0;
    app.touchDown(1, top);
    for (int i = 1; i <= 10; ++i)
    {
        app.touchMove(1, DPoint(top.x, top.y + 30.0f * i));
        app.tick(1);
        lowest = std::min(lowest, table->getContentOffset().y);
    }
    app.touchUp(1, DPoint(top.x, top.y + 300));
    for (int i = 0; i < 30; ++i)
    {
        app.tick(1);
        lowest = std::min(lowest, table->getContentOffset().y);
    }
    EXPECT_EQ(lowest, 0.0f);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(delegate.rec.empty());

    // It still scrolls up to its later rows.
    drag(app, {DPoint(top.x, list.origin.y + list.size.height - 20), DPoint(top.x, list.origin.y + 20)}, 10);
    app.tick(30);
    EXPECT_GT(table->getContentOffset().y, 100.0f);
}

TEST_F(DialogTest, ADelegateOrADialogThatGoesIsNeverCalled)
{
    // The delegate goes first: the dialog forgets it.
    ZJDialogView* dialog = makeDialog();
    auto gone = std::make_unique<DialogRecorder>();
    dialog->setDelegate(gone.get());
    askList(dialog, "sex", {"男", "女"}, {}, "");
    gone.reset();
    EXPECT_EQ(dialog->getDelegate(), nullptr);
    tap(app, rowPart(dialog, 0, ZJDialogTableViewCell::kButtonTag));
    EXPECT_FALSE(dialog->isVisible());

    // The dialog goes while its children live on: they call nothing.
    askList(dialog, "sex", {"男", "女"}, {}, "");
    CATableView* table = dialog->getTableView();
    CATextField* field = dialog->getTextField();
    CAButton* rowButton = dynamic_cast<CAButton*>(rowPart(dialog, 0, ZJDialogTableViewCell::kButtonTag));
    CAButton* ok = dialog->getOkButton();
    table->retain();
    field->retain();
    rowButton->retain();
    ok->retain();
    dialog->removeFromSuperview();
    app.tick(2);
    EXPECT_EQ(table->getTableViewDataSource(), nullptr);
    EXPECT_EQ(table->getScrollViewDelegate(), nullptr);
    EXPECT_EQ(field->getTextFieldDelegate(), nullptr);
    EXPECT_EQ(rowButton->getTarget(CAControlEventTouchUpInside), nullptr);
    EXPECT_EQ(ok->getTarget(CAControlEventTouchUpInside), nullptr);
    table->release();
    field->release();
    rowButton->release();
    ok->release();
}

TEST_F(DialogTest, RenderedDialogs)
{
    ZJDialogView* dialog = makeDialog();
    // A white screen under the backdrop of black at alpha 100.
    const CAColorRGBA8 dimmed = {155, 155, 155, 255};
    const CAColorRGBA8 white = {255, 255, 255, 255};
    const CAColorRGBA8 red = {205, 20, 28, 255};
    const CAColorRGBA8 grey = {173, 173, 173, 255};

    askList(dialog, "sex", {"男", "女"}, {kMan, kWoman}, "女");
    ASSERT_TRUE(ShellScreens::writeScreenshot(app, "dialog_list"));
    CACapturedFrame frame;
    ASSERT_TRUE(app.capture(frame));
    auto at = [&](float x, float y, const CAColorRGBA8& c) {
        CAColorRGBA8 want = c;
        want.a = frame.pixelAt(app.toPixelX(x), app.toPixelY(y)).a;
        return colorNear(frame, app.toPixelX(x), app.toPixelY(y), want);
    };
    EXPECT_TRUE(at(40, 100, dimmed));
    EXPECT_TRUE(at(40, 1000, dimmed));
    // The box: white beside the title and in the rows' free middle.
    EXPECT_TRUE(at(120, 568 - 175 + 10, white));
    EXPECT_TRUE(at(300, 568 - 175 + 120 + 50, white));

    askText(dialog, "nickname", "小明");
    ASSERT_TRUE(ShellScreens::writeScreenshot(app, "dialog_text"));
    ASSERT_TRUE(app.capture(frame));
    EXPECT_TRUE(at(95 + 240 + 10, 398 + 240 + 10, red));
    EXPECT_TRUE(at(95 + 30 + 10, 398 + 240 + 10, grey));
    EXPECT_TRUE(at(40, 100, dimmed));
}

} // namespace
