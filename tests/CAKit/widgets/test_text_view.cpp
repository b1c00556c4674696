// The multi-line text view driven through injected taps and keyboard input:
// line breaks and wrapping, the cursor on the renderer's line step (also
// with line spacing), taps resolved relative to the text (margins taken
// off, above the text is the first line, below it the last), up and down
// keeping the column, scrolling to the cursor, a selection over three
// lines, compositions, the delegate's vetoes and the keyboard notices.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CAViewAnimation.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/platform/linux/CCEGLView.h"
#include "CAKit/support/CADevice.h"
#include "CAKit/widgets/CAIMEDispatcher.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATextArrowView.h"
#include "CAKit/widgets/CATextSelViewEx.h"
#include "CAKit/widgets/CATextToolBarView.h"
#include "CAKit/widgets/CATextView.h"
#include "tests/CAKit/widgets/test_text_support.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitRecorder.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

// Centred on the window's centre; margins 16, so the text starts at
// (136, 484) in the window and wraps at 368 units.
const DRect kFrame(120, 468, 400, 200);
const float kMargin = 16.0f;

class ViewDelegate : public CATextViewDelegate
{
public:
    bool textViewShouldAttachKeyboard(CATextView*) override { return true; }
    bool textViewWillInsertText(CATextView*, const char* text, int len, int cursor) override
    {
        rec.log("willInsert(" + std::string(text, len) + "@" + std::to_string(cursor) + ")");
        return vetoInsert;
    }
    bool textViewWillDeleteBackward(CATextView*, const char* deleted, int len, int position) override
    {
        rec.log("willDelete(" + std::string(deleted, len) + "@" + std::to_string(position) + ")");
        return false;
    }
    bool textViewShouldInsertText(CATextView*, const char* text, int len) override
    {
        rec.log("shouldInsert(" + std::string(text, len) + ")");
        return false;
    }
    void keyboardHeightChanged(int height) override { rec.log("height(" + std::to_string(height) + ")"); }
    Recorder rec;
    bool vetoInsert = false;
};

class TextViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start());
        setClipboardText("");
    }
    void TearDown() override
    {
        CAViewAnimation::removeAllAnimations();
        app.finish();
        setClipboardText("");
    }

    CATextView* addView(const DRect& frame = kFrame)
    {
        CATextView* view = CATextView::createWithFrame(frame);
        app.window()->addSubview(view);
        app.tick(2);
        return view;
    }

    // The window point on line `line` (0 first), x units right of where the
    // text starts, with the content at offset 0.
    DPoint onLine(CATextView* view, int line, float x)
    {
        const DRect r = rectInWindow(view);
        return DPoint(r.origin.x + kMargin + x,
                      r.origin.y + kMargin + view->getLineHeight() / 2.0f + line * view->getLineStep());
    }

    // The cursor's centre expected for a line and the text before the
    // cursor on that line.
    DPoint cursorAt(CATextView* view, int line, const std::string& before)
    {
        return DPoint(kMargin + textWidth(before),
                      static_cast<float>(view->getLineHeight() / 2 + line * view->getLineStep()));
    }

    ViewDelegate delegate;
    HeadlessApp app;
};

void expectPointNear(const DPoint& actual, const DPoint& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 0.5f);
    EXPECT_NEAR(actual.y, expected.y, 0.5f);
}

// ---------------------------------------------------------------------------
// Lines

TEST_F(TextViewTest, ReturnBreaksTheLineAndTheCursorStartsTheNextOne)
{
    CATextView* view = addView();
    tap(app, view);
    ASSERT_TRUE(view->isFirstResponder());
    ASSERT_TRUE(view->isAttached());
    EXPECT_TRUE(app.view()->isKeyboardOpen());

    app.typeText("ab");
    app.pressReturn();
    EXPECT_EQ(view->getText(), "ab\n");
    EXPECT_TRUE(view->isFirstResponder());
    ASSERT_EQ(view->getLineInfos().size(), 2u);
    // The break is not measured: the cursor is at the start of line 1.
    expectPointNear(view->getCursorView()->getCenterOrigin(), cursorAt(view, 1, ""));

    app.typeText("你好");
    EXPECT_EQ(view->getText(), "ab\n你好");
    EXPECT_EQ(view->getCursorPosition(), 5);
    const std::vector<_TextViewLineInfo>& lines = view->getLineInfos();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].iStartCharLocation, 0u);
    EXPECT_EQ(lines[0].iEndCharLocation, 2u);
    EXPECT_EQ(lines[1].iStartCharLocation, 3u);
    EXPECT_EQ(lines[1].iEndCharLocation, 9u);
    expectPointNear(view->getCursorView()->getCenterOrigin(), cursorAt(view, 1, "你好"));
    // The image holds two lines of the renderer's step.
    EXPECT_FLOAT_EQ(view->getTextImageView()->getImage()->getContentSize().height,
                    static_cast<float>(2 * view->getLineStep()));

    // Backspace over the character and the break.
    app.pressBackspace();
    app.pressBackspace();
    app.pressBackspace();
    EXPECT_EQ(view->getText(), "ab");
    EXPECT_EQ(view->getLineInfos().size(), 1u);
}

TEST_F(TextViewTest, LongTextWrapsAtTheWidthLessTheMargins)
{
    CATextView* view = addView();
    tap(app, view);
    const std::string words = "mother and baby goods for every family with love and care";
    app.typeText(words);
    const std::vector<_TextViewLineInfo>& lines = view->getLineInfos();
    ASSERT_GE(lines.size(), 2u);
    unsigned int expectedBegin = 0;
    for (const _TextViewLineInfo& line : lines)
    {
        EXPECT_EQ(line.iStartCharLocation, expectedBegin);
        expectedBegin = line.iEndCharLocation;
        float width = 0.0f;
        for (const _TextAttribute& c : line.TextAttrVect)
        {
            width += c.charWidth;
        }
        EXPECT_LE(width, 400.0f - 2 * kMargin);
    }
    EXPECT_EQ(expectedBegin, words.size());
    // The cursor sits on the last line.
    const int last = static_cast<int>(lines.size()) - 1;
    EXPECT_NEAR(view->getCursorView()->getCenterOrigin().y, view->getLineHeight() / 2 + last * view->getLineStep(),
                0.5f);
}

TEST_F(TextViewTest, EmptyTextShowsThePlaceholderAndKeepsNoLines)
{
    CATextView* view = addView();
    view->setPlaceHolder("请写下您的评价");
    EXPECT_EQ(view->getColor(), (CAColorRGBA8{193, 193, 193, 255}));
    EXPECT_TRUE(view->getLineInfos().empty());
    ASSERT_NE(view->getTextImageView()->getImage(), nullptr);
    view->setText("好");
    EXPECT_EQ(view->getColor(), (CAColorRGBA8{0, 0, 0, 255}));
    EXPECT_EQ(view->getLineInfos().size(), 1u);
    view->setText("");
    EXPECT_TRUE(view->getLineInfos().empty());
    EXPECT_EQ(view->getColor(), (CAColorRGBA8{193, 193, 193, 255}));
}

// ---------------------------------------------------------------------------
// Touches

struct TapCase {
    const char* name;
    int line;       // the line tapped (-1: above the text, 9: far below)
    float x;        // from the text's left edge (negative: in the margin)
    int expected;   // byte
};

TEST_F(TextViewTest, ATapFindsThePositionRelativeToTheText)
{
    // Line 0 "abc" (0..3), line 1 "你好世界" (4..16), line 2 "xyz" (17..20).
    CATextView* view = addView();
    view->setText("abc\n你好世界\nxyz");
    tap(app, view);
    const float a = static_cast<float>(textWidth("a"));
    const float ni = static_cast<float>(textWidth("你"));
    const TapCase cases[] = {
        {"start of line 0", 0, 1, 0},
        {"after a", 0, a + 1, 1},
        {"right of line 0", 0, 300, 3},
        {"left margin of line 1", 1, -10, 4},
        {"early in 你", 1, ni * 0.3f, 4},
        {"late in 你", 1, ni * 0.7f, 7},
        {"past 你好", 1, ni * 2 + 2, 10},
        {"start of line 2", 2, 1, 17},
        {"above the text, in the top margin", -1, a + 1, 1},
        {"below the last line", 3, 300, 20},
    };
    for (const TapCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        DPoint point = onLine(view, std::max(c.line, 0), c.x);
        if (c.line < 0)
        {
            point.y = rectInWindow(view).origin.y + kMargin / 2;
        }
        tapAt(app, point);
        EXPECT_EQ(view->getCursorByte(), c.expected);
    }
    // Typing goes where the cursor is.
    tapAt(app, onLine(view, 1, ni * 2 + 2));
    app.typeText("X");
    EXPECT_EQ(view->getText(), "abc\n你好X世界\nxyz");
}

TEST_F(TextViewTest, LinesFollowTheRenderersStepWithLineSpacing)
{
    CATextView* view = addView();
    view->setLineSpacing(14);
    view->setText("abc\ndef\nghi");
    app.tick();
    const int step = view->getLineStep();
    EXPECT_EQ(step, view->getLineHeight() + view->getLineHeight() / 4 + 14);
    EXPECT_FLOAT_EQ(view->getTextImageView()->getImage()->getContentSize().height, static_cast<float>(3 * step));
    // The cursor after the text sits on the third line.
    expectPointNear(view->getCursorView()->getCenterOrigin(), cursorAt(view, 2, "ghi"));

    // A tap on each line lands on that line.
    tap(app, view);
    for (int line = 0; line < 3; ++line)
    {
        SCOPED_TRACE(line);
        tapAt(app, onLine(view, line, 1));
        EXPECT_EQ(view->getCursorByte(), line * 4);
        expectPointNear(view->getCursorView()->getCenterOrigin(), cursorAt(view, line, ""));
    }
}

TEST_F(TextViewTest, UpAndDownKeepTheColumnOfTheLastTap)
{
    CATextView* view = addView();
    view->setText("abcdefgh\nab\nabcdefgh");
    tap(app, view);
    tapAt(app, onLine(view, 0, static_cast<float>(textWidth("abcdef")) + 1.0f));
    ASSERT_EQ(view->getCursorByte(), 6);
    const DPoint column = view->getRememberedCursorPoint();

    view->moveCursorDown();
    EXPECT_EQ(view->getCursorByte(), 11); // the end of the short line
    view->moveCursorDown();
    EXPECT_EQ(view->getCursorByte(), 18); // back in the tapped column
    expectPointNear(view->getRememberedCursorPoint(), column);
    view->moveCursorUp();
    EXPECT_EQ(view->getCursorByte(), 11);
    view->moveCursorUp();
    EXPECT_EQ(view->getCursorByte(), 6);
    // The arrow shows below the cursor.
    EXPECT_TRUE(view->getCursorArrow()->getArrow()->isVisible());
}

TEST_F(TextViewTest, TypingBelowTheVisibleAreaScrollsAndMovingAboveScrollsBack)
{
    CATextView* view = addView();
    tap(app, view);
    const float visible = 200.0f - 2 * kMargin;
    int lines = 1;
    app.typeText("line 0");
    while ((lines + 1) * view->getLineStep() < visible + 2 * view->getLineStep())
    {
        app.pressReturn();
        app.typeText("line " + std::to_string(lines));
        ++lines;
    }
    app.tick(20);
    const float cursorY = view->getCursorView()->getCenterOrigin().y;
    ASSERT_GT(cursorY, visible);
    // The cursor line ends at the bottom edge.
    EXPECT_NEAR(view->getScrollView()->getContentOffset().y, cursorY - (visible - view->getLineHeight() / 2.0f), 0.5f);

    // Back to the first line: it starts at the top edge.
    const int toStart = static_cast<int>(view->getText().size());
    for (int i = 0; i < toStart; ++i)
    {
        view->moveCursorLeft();
    }
    app.tick(20);
    EXPECT_EQ(view->getCursorByte(), 0);
    EXPECT_NEAR(view->getScrollView()->getContentOffset().y, 0.0f, 0.5f);
}

// ---------------------------------------------------------------------------
// Selection and menus

TEST_F(TextViewTest, ASelectionOverThreeLinesHasOneHighlightPerLine)
{
    CATextView* view = addView();
    view->setText("abcdef\nghijkl\nmnopqr");
    tap(app, view);
    view->selectAll();
    CATextSelViewEx* overlay = view->getSelectionOverlay();
    ASSERT_TRUE(overlay->hasSelection());
    // The handles, dragged through the keyboard input dispatcher: from the
    // middle of the first line to the middle of the last.
    const float abc = static_cast<float>(textWidth("abc"));
    CAIMEDispatcher* dispatcher = CAIMEDispatcher::sharedDispatcher();
    dispatcher->dispatchMoveSelectionHandle(true, onLine(view, 0, abc + 1));
    dispatcher->dispatchMoveSelectionHandle(false, onLine(view, 2, abc + 1));
    EXPECT_EQ(view->getSelectionStart(), 3);
    EXPECT_EQ(view->getSelectionEnd(), 17);

    const std::vector<CAView*>& highlights = overlay->getHighlights();
    ASSERT_EQ(highlights.size(), 3u);
    const float step = static_cast<float>(view->getLineStep());
    const float width = 400.0f;
    const float xs = kMargin + abc;
    EXPECT_EQ(highlights[0]->getFrame(), DRect(xs, 0, width - xs - kMargin, step));
    EXPECT_EQ(highlights[1]->getFrame(), DRect(kMargin, step, width - 2 * kMargin, step));
    const float mno = static_cast<float>(textWidth("mno"));
    EXPECT_EQ(highlights[2]->getFrame(),
              DRect(kMargin, 2 * step, mno, static_cast<float>(view->getLineHeight())));
    EXPECT_TRUE(overlay->getStartHandle()->isVisible());
    EXPECT_EQ(overlay->getEndHandle()->getFrame().origin.x, kMargin + mno);

    // A tap on a highlight: cut, copy, paste for the view.
    const DRect middle = rectInWindow(highlights[1]);
    // The content settles (it takes no touches while it moves).
    app.tick(5);
    tapAt(app, DPoint(middle.origin.x + 100, middle.origin.y + middle.size.height / 2));
    ASSERT_EQ(menuTitles(), (std::vector<std::string>{"剪切", "复制", "粘贴"}));
    EXPECT_EQ(CATextToolBarView::getShowing()->getOwner(), view);
    tap(app, menuButton("剪切"));
    EXPECT_EQ(getClipboardText(), "def\nghijkl\nmno");
    EXPECT_EQ(view->getText(), "abcpqr");
    EXPECT_FALSE(overlay->hasSelection());
    EXPECT_EQ(view->getCursorByte(), 3);
}

TEST_F(TextViewTest, LongPressOffersPasteSelectAllAndSelect)
{
    CATextView* view = addView();
    longPressAt(app, centerInWindow(view));
    EXPECT_EQ(menuTitles(), (std::vector<std::string>{"粘贴"}));
    tapAt(app, DPoint(320, 1000));

    view->setText("你好");
    setClipboardText("呀");
    longPressAt(app, centerInWindow(view));
    ASSERT_EQ(menuTitles(), (std::vector<std::string>{"粘贴", "全选", "选择"}));
    tap(app, menuButton("选择"));
    EXPECT_EQ(view->getSelectionStart(), 3);
    EXPECT_EQ(view->getSelectionEnd(), 6);
    EXPECT_EQ(view->getCursorByte(), 3);
    EXPECT_TRUE(view->getSelectionOverlay()->hasSelection());
    // Typing replaces the selection.
    app.typeText("们");
    EXPECT_EQ(view->getText(), "你们");
}

// ---------------------------------------------------------------------------
// Keyboard

TEST_F(TextViewTest, CompositionVetoesAndTheFirstReplacement)
{
    CATextView* view = addView();
    view->setTextViewDelegate(&delegate);
    tap(app, view);
    app.typeText("a");
    app.setMarkedText("h");
    app.setMarkedText("ha");
    EXPECT_EQ(view->getText(), "aha");
    EXPECT_EQ(view->getSelectionStart(), 1);
    EXPECT_EQ(view->getSelectionEnd(), 3);
    EXPECT_EQ(view->getSelectionOverlay()->getHighlights().size(), 1u);
    EXPECT_FALSE(view->getSelectionOverlay()->getStartHandle()->isVisible());
    app.typeText("哈");
    EXPECT_EQ(view->getText(), "a哈");
    EXPECT_FALSE(view->getSelectionOverlay()->hasSelection());

    // A veto keeps the text, also for the return key.
    delegate.vetoInsert = true;
    delegate.rec.clear();
    app.pressReturn();
    app.typeText("x");
    EXPECT_EQ(view->getText(), "a哈");
    EXPECT_EQ(delegate.rec.joined(), "willInsert(\n@4),willInsert(x@4)");
    delegate.vetoInsert = false;

    // The first replacement in the view's life is dropped, later ones apply.
    view->replaceText(0, "q", 0, 1);
    EXPECT_EQ(view->getText(), "a哈");
    view->replaceText(0, "q", 0, 1);
    EXPECT_EQ(view->getText(), "a哈q");
    view->replaceText(0, "", 1, 0);
    EXPECT_EQ(view->getText(), "a哈");
    view->setTextViewDelegate(nullptr);
}

TEST_F(TextViewTest, KeyboardHeightTakesFirstResponderOnlyWhenItShows)
{
    CATextView* view = addView();
    view->setTextViewDelegate(&delegate);
    tap(app, view);
    ASSERT_TRUE(view->isFirstResponder());
    view->resignFirstResponder();
    ASSERT_FALSE(view->isFirstResponder());

    // A keyboard going away takes nothing.
    view->keyboardHeightChanged(0);
    EXPECT_FALSE(view->isFirstResponder());
    view->keyboardHeightChanged(432);
    EXPECT_TRUE(view->isFirstResponder());
    EXPECT_EQ(delegate.rec.joined(), "height(0),height(0),height(432)");

    // Will-hide detaches the view but keeps it current.
    tap(app, view);
    delegate.rec.clear();
    app.keyboardNotice(CAKeyboardNotice::WillHide, DRect(0, 352, 320, 216), DRect(0, 568, 320, 0));
    EXPECT_EQ(delegate.rec.joined(), "height(0)");
    EXPECT_FALSE(view->isAttached());
    EXPECT_EQ(CAIMEDispatcher::sharedDispatcher()->getCurrentDelegate(), view);
    app.typeText("later");
    EXPECT_EQ(view->getText(), "later");
    view->setTextViewDelegate(nullptr);
}

TEST_F(TextViewTest, LeavingTheTreeClosesItsMenuAndTheKeyboard)
{
    CATextView* view = addView();
    view->setText("abc");
    tap(app, view);
    longPressAt(app, centerInWindow(view));
    ASSERT_TRUE(CATextToolBarView::isShowing());
    ASSERT_TRUE(app.view()->isKeyboardOpen());
    view->removeFromSuperview();
    app.tick(2);
    EXPECT_FALSE(CATextToolBarView::isShowing());
    EXPECT_FALSE(app.view()->isKeyboardOpen());
    EXPECT_EQ(CAIMEDispatcher::sharedDispatcher()->getCurrentDelegate(), nullptr);
    tapAt(app, DPoint(320, 1000));
}

// ---------------------------------------------------------------------------
// Pixels

TEST_F(TextViewTest, TypedLinesAreDrawnOnTheirLines)
{
    app.window()->setColor(CAColorRGBA8{255, 255, 255, 255});
    CATextView* view = addView();
    tap(app, view);
    app.typeText("HHHH");
    app.pressReturn();
    app.pressReturn();
    app.typeText("HHHH");
    app.app()->requestRedraw();
    app.tick(2);
    CACapturedFrame frame;
    ASSERT_TRUE(app.capture(frame));
    const float w = static_cast<float>(textWidth("HHHH"));
    auto darkIn = [&](int line) {
        const DPoint centre = onLine(view, line, w / 2);
        int dark = 0;
        for (int dy = -8; dy <= 8; ++dy)
        {
            for (int dx = static_cast<int>(-w / 2); dx < static_cast<int>(w / 2); ++dx)
            {
                const CAColorRGBA8 p =
                    frame.pixelAt(app.toPixelX(centre.x + dx), app.toPixelY(centre.y + dy));
                dark += (p.r < 80 && p.g < 80 && p.b < 80) ? 1 : 0;
            }
        }
        return dark;
    };
    EXPECT_GT(darkIn(0), 30);
    EXPECT_EQ(darkIn(1), 0);
    EXPECT_GT(darkIn(2), 30);
}

} // namespace
