// The one-line text field driven as a user drives it: taps, long presses
// and the edit menu through injected touches, typing, compositions and the
// delete and return keys through the GL view's keyboard bridge, on the
// virtual clock; checked on the field's text, cursor and scroll state, the
// delegate's calls, the clipboard, the keyboard the GL view was asked for,
// and the pixels drawn.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CAViewAnimation.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/platform/linux/CCEGLView.h"
#include "CAKit/support/CADevice.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAIMEDispatcher.h"
#include "CAKit/widgets/CATextField.h"
#include "CAKit/widgets/CATextSelectView.h"
#include "CAKit/widgets/CATextToolBarView.h"
#include "tests/CAKit/widgets/test_text_support.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitRecorder.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

// Centred on the window's centre, where window points convert into views
// without a slip. The horizontal margin of a 640-wide window is 7.
const DRect kFrame(120, 538, 400, 60);
const int kMargin = 7;
const int kVisible = 400 - 2 * kMargin;

// Logs every question and notice; the answers are set per test.
class FieldDelegate : public CATextFieldDelegate
{
public:
    bool textFieldShouldAttachKeyboard(CATextField*) override
    {
        rec.log("attach?");
        return allowAttach;
    }
    bool textFieldShouldDetachKeyboard(CATextField*) override
    {
        rec.log("detach?");
        return allowDetach;
    }
    bool textFieldWillInsertText(CATextField*, const char* text, int len, int cursor) override
    {
        rec.log("willInsert(" + std::string(text, len) + "@" + std::to_string(cursor) + ")");
        return vetoWillInsert;
    }
    bool textFieldWillDeleteBackward(CATextField*, const char* deleted, int len, int position) override
    {
        rec.log("willDelete(" + std::string(deleted, len) + "@" + std::to_string(position) + ")");
        return vetoWillDelete;
    }
    void keyboardHeightChanged(int height) override { rec.log("height(" + std::to_string(height) + ")"); }
    bool textFieldShouldReturn(CATextField*) override
    {
        rec.log("return?");
        return allowReturn;
    }
    bool textFieldShouldInsertText(CATextField*, const char* text, int len) override
    {
        rec.log("shouldInsert(" + std::string(text, len) + ")");
        return vetoShouldInsert;
    }
    bool textFieldShouldDeleteBackward(CATextField*, const char* deleted, int len) override
    {
        rec.log("shouldDelete(" + std::string(deleted, len) + ")");
        return vetoShouldDelete;
    }

    Recorder rec;
    bool allowAttach = true;
    bool allowDetach = true;
    bool allowReturn = true;
    bool vetoWillInsert = false;
    bool vetoShouldInsert = false;
    bool vetoWillDelete = false;
    bool vetoShouldDelete = false;
};

class TextFieldTest : public ::testing::Test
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

    CATextField* addField(const DRect& frame = kFrame)
    {
        CATextField* field = CATextField::createWithFrame(frame);
        app.window()->addSubview(field);
        app.tick();
        return field;
    }

    // A tap at the field's centre: it becomes first responder.
    void focus(CATextField* field) { tap(app, field); }

    // The window point of x units from the field's left edge, on its middle.
    DPoint inField(CATextField* field, float x)
    {
        const DRect r = rectInWindow(field);
        return DPoint(r.origin.x + x, r.origin.y + r.size.height / 2.0f);
    }

    CCEGLView* glView() { return app.view(); }

    // Lives until the application is finished, so the fields that go then
    // still reach it.
    FieldDelegate delegate;
    HeadlessApp app;
};

// ---------------------------------------------------------------------------
// Typing

TEST_F(TextFieldTest, TypesLatinAndChineseWithOneMeasuredEntryPerCharacter)
{
    CATextField* field = addField();
    focus(field);
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(glView()->isKeyboardOpen());
    EXPECT_EQ(CAIMEDispatcher::sharedDispatcher()->getCurrentDelegate(), field);

    app.typeText("ab");
    app.typeText("你好");
    EXPECT_EQ(field->getText(), "ab你好");
    EXPECT_EQ(field->getCursorByte(), 8);
    EXPECT_EQ(field->getCursorPosition(), 4);

    const std::vector<_TextAttribute>& chars = field->getCharAttributes();
    ASSERT_EQ(chars.size(), 4u);
    const int lengths[] = {1, 1, 3, 3};
    const char* const glyphs[] = {"a", "b", "你", "好"};
    float total = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(glyphs[i]);
        EXPECT_EQ(chars[i].charLength, lengths[i]);
        // Each character is as wide as it adds after its neighbour.
        const int expected = i == 0 ? textWidth(glyphs[0])
                                    : textWidth(std::string(glyphs[i - 1]) + glyphs[i]) - textWidth(glyphs[i - 1]);
        EXPECT_EQ(static_cast<int>(chars[i].charWidth), expected);
        total += chars[i].charWidth;
    }
    EXPECT_EQ(static_cast<int>(total), textWidth("ab你好"));
    EXPECT_EQ(field->getWidthBeforeCursor(), textWidth("ab你好"));

    // A latin letter then a Chinese character: two characters, four bytes.
    field->setText("");
    app.typeText("a你");
    EXPECT_EQ(field->getCursorPosition(), 2);
    EXPECT_EQ(field->getCursorByte(), 4);

    // Backspace takes the three bytes and the one entry of the character.
    app.pressBackspace();
    EXPECT_EQ(field->getText(), "a");
    EXPECT_EQ(field->getCharAttributes().size(), 1u);
    app.pressBackspace();
    app.pressBackspace();
    EXPECT_EQ(field->getText(), "");
    EXPECT_EQ(field->getCursorByte(), 0);

    // Invalid UTF-8 inserts nothing.
    app.typeText(std::string("\xE4\xBD", 2));
    EXPECT_EQ(field->getText(), "");
}

TEST_F(TextFieldTest, InsertingInTheMiddleMeasuresTheNextCharacterAgainstItsNewNeighbour)
{
    CATextField* field = addField();
    focus(field);
    app.typeText("AV");
    field->moveCursorLeft();
    app.typeText("T");
    EXPECT_EQ(field->getText(), "ATV");
    EXPECT_EQ(field->getCursorByte(), 2);
    const std::vector<_TextAttribute>& chars = field->getCharAttributes();
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_EQ(static_cast<int>(chars[2].charWidth), textWidth("TV") - textWidth("T"));
    float total = 0.0f;
    for (const _TextAttribute& c : chars)
    {
        total += c.charWidth;
    }
    EXPECT_EQ(static_cast<int>(total), textWidth("ATV"));

    // Deleting the T gives the V its old neighbour back.
    app.pressBackspace();
    EXPECT_EQ(field->getText(), "AV");
    EXPECT_EQ(static_cast<int>(field->getCharAttributes()[1].charWidth), textWidth("AV") - textWidth("A"));
}

TEST_F(TextFieldTest, PlaceholderShowsWhileEmptyClippedToTheWindow)
{
    const CAColorRGBA8 grey = {127, 127, 127, 255};
    const CAColorRGBA8 black = {0, 0, 0, 255};
    CATextField* field = addField();
    field->setPlaceHolder("请输入手机号");
    ASSERT_NE(field->getImage(), nullptr);
    EXPECT_EQ(field->getColor(), grey);
    const float placeholderWidth = field->getImage()->getContentSize().width;
    EXPECT_GT(placeholderWidth, 100.0f);
    EXPECT_FLOAT_EQ(field->getImageRect().size.width, placeholderWidth);

    focus(field);
    app.typeText("1");
    EXPECT_EQ(field->getColor(), black);
    EXPECT_LT(field->getImage()->getContentSize().width, 20.0f);
    EXPECT_FLOAT_EQ(field->getImageRect().size.width, field->getImage()->getContentSize().width);
    app.pressBackspace();
    EXPECT_EQ(field->getColor(), grey);
    EXPECT_FLOAT_EQ(field->getImageRect().size.width, placeholderWidth);

    // A placeholder wider than the window is cut at the window's edge, also
    // after an edit that empties the field.
    const std::string longer = "请输入您的手机号码或者电子邮箱地址以便我们联系您";
    ASSERT_GT(textWidth(longer), kVisible);
    field->setPlaceHolder(longer);
    EXPECT_FLOAT_EQ(field->getImageRect().size.width, static_cast<float>(kVisible));
    app.typeText("x");
    app.pressBackspace();
    EXPECT_EQ(field->getText(), "");
    EXPECT_FLOAT_EQ(field->getImageRect().size.width, static_cast<float>(kVisible));

    // Without a placeholder an empty field shows nothing.
    field->setPlaceHolder("");
    EXPECT_FLOAT_EQ(field->getImageRect().size.width, 0.0f);
}

TEST_F(TextFieldTest, SetTextSkipsTheDelegateAndAnEmptyTextClearsWhatIsShown)
{
    CATextField* field = addField();
    field->setTextFieldDelegate(&delegate);
    field->setText("hello");
    EXPECT_TRUE(delegate.rec.empty());
    EXPECT_EQ(field->getCursorByte(), 5);
    EXPECT_GT(field->getImageRect().size.width, 0.0f);

    // Emptying the field leaves nothing of the old text on show.
    field->setText("");
    EXPECT_EQ(field->getText(), "");
    EXPECT_FLOAT_EQ(field->getImageRect().size.width, 0.0f);
    EXPECT_EQ(field->getImage(), nullptr);
    EXPECT_EQ(field->getTextFieldDelegate(), &delegate);
}

TEST_F(TextFieldTest, FontChangesMeasureTheWholeTextAgain)
{
    CATextField* field = addField();
    field->setText("ab你");
    field->setFontSize(30);
    const std::vector<_TextAttribute>& chars = field->getCharAttributes();
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_EQ(static_cast<int>(chars[0].charWidth), textWidth("a", 30));
    EXPECT_EQ(field->getWidthBeforeCursor(), textWidth("ab你", 30));
    EXPECT_EQ(field->getCursorView()->getFrame().size.height, static_cast<float>(fontHeight(30)));
}

TEST_F(TextFieldTest, MarginsThatDoNotFitAreIgnored)
{
    CATextField* field = addField();
    field->setHorizontalMargins(201);
    EXPECT_EQ(field->getHorizontalMargins(), kMargin);
    EXPECT_EQ(field->getVisibleWidth(), kVisible);
    field->setHorizontalMargins(20);
    EXPECT_EQ(field->getHorizontalMargins(), 20);
    EXPECT_EQ(field->getVisibleWidth(), 360);

    const int fontBefore = field->getFontSize();
    field->setVerticalMargins(31);
    EXPECT_EQ(field->getFontSize(), fontBefore);
    // A margin that fits gives the font the height left (less 2).
    field->setVerticalMargins(10);
    EXPECT_EQ(field->getFontSize(), 60 - 20 - 2);
}

// ---------------------------------------------------------------------------
// Password

TEST_F(TextFieldTest, PasswordShowsOneStarPerByteAndBackspaceClearsAll)
{
    CATextField* field = addField();
    field->setInputType(KeyBoardInputTypePassword);
    field->setTextFieldDelegate(&delegate);
    focus(field);
    app.typeText("ab");
    ASSERT_NE(field->getImage(), nullptr);
    const float twoStars = field->getImage()->getContentSize().width;
    app.typeText("你");
    EXPECT_EQ(field->getText(), "ab你");
    // Three more stars for the three bytes of one character.
    EXPECT_FLOAT_EQ(field->getImage()->getContentSize().width - twoStars, static_cast<float>(textWidth("***")));
    // The drawn cursor sits after the stars.
    EXPECT_NEAR(field->getCursorView()->getCenterOrigin().x, kMargin + field->getImageRect().size.width, 0.5f);

    // A composition never enters a password.
    app.setMarkedText("ni");
    EXPECT_EQ(field->getText(), "ab你");

    // Backspace asks about the whole text, then empties the field.
    delegate.rec.clear();
    delegate.vetoShouldDelete = true;
    app.pressBackspace();
    EXPECT_EQ(field->getText(), "ab你");
    EXPECT_EQ(delegate.rec.joined(), "willDelete(ab你@0),shouldDelete(ab你)");
    delegate.vetoShouldDelete = false;
    app.pressBackspace();
    EXPECT_EQ(field->getText(), "");
    EXPECT_EQ(field->getCursorByte(), 0);
    EXPECT_TRUE(field->getCharAttributes().empty());
}

TEST_F(TextFieldTest, PasswordKeepsItsSecretOffTheClipboard)
{
    CATextField* field = addField();
    field->setInputType(KeyBoardInputTypePassword);
    focus(field);
    app.typeText("secret");
    setClipboardText("before");

    // No menu on a long press, no selection of any kind.
    longPressAt(app, centerInWindow(field));
    EXPECT_FALSE(CATextToolBarView::isShowing());
    field->selectAll();
    field->ccSelect();
    EXPECT_EQ(CATextSelectView::getShowing(), nullptr);

    // Even a selection made behind the field's back is neither copied nor
    // cut, nor moved by the handles.
    field->moveSelectionHandle(true, inField(field, kMargin));
    EXPECT_EQ(field->getSelectionStart(), field->getSelectionEnd());
    CAIMEDispatcher::sharedDispatcher()->dispatchCopyToClipboard();
    CAIMEDispatcher::sharedDispatcher()->dispatchCutToClipboard();
    EXPECT_EQ(getClipboardText(), "before");
    EXPECT_EQ(field->getText(), "secret");
}

// ---------------------------------------------------------------------------
// Delegate and keys

struct VetoCase {
    const char* name;
    bool willInsert, shouldInsert;
    const char* expectedText;
    const char* expectedCalls;
};

TEST_F(TextFieldTest, InsertVetoesAreAskedInOrder)
{
    const VetoCase cases[] = {
        {"both allow", false, false, "xy", "willInsert(y@1),shouldInsert(y)"},
        {"first vetoes, second not asked", true, false, "x", "willInsert(y@1)"},
        {"second vetoes", false, true, "x", "willInsert(y@1),shouldInsert(y)"},
    };
    for (const VetoCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CATextField* field = addField();
        delegate = FieldDelegate();
        field->setText("x");
        field->setTextFieldDelegate(&delegate);
        focus(field);
        delegate.rec.clear();
        delegate.vetoWillInsert = c.willInsert;
        delegate.vetoShouldInsert = c.shouldInsert;
        app.typeText("y");
        EXPECT_EQ(field->getText(), c.expectedText);
        EXPECT_EQ(delegate.rec.joined(), c.expectedCalls);
        field->removeFromSuperview();
    }
}

TEST_F(TextFieldTest, DeleteVetoesGetTheDeletedBytesAndTheirPosition)
{
    const VetoCase cases[] = {
        {"both allow", false, false, "a", "willDelete(你@1),shouldDelete(你)"},
        {"first vetoes, second not asked", true, false, "a你", "willDelete(你@1)"},
        {"second vetoes", false, true, "a你", "willDelete(你@1),shouldDelete(你)"},
    };
    for (const VetoCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CATextField* field = addField();
        delegate = FieldDelegate();
        field->setText("a你");
        field->setTextFieldDelegate(&delegate);
        focus(field);
        field->setText("a你");
        delegate.rec.clear();
        delegate.vetoWillDelete = c.willInsert;
        delegate.vetoShouldDelete = c.shouldInsert;
        app.pressBackspace();
        EXPECT_EQ(field->getText(), c.expectedText);
        EXPECT_EQ(delegate.rec.joined(), c.expectedCalls);
        field->removeFromSuperview();
    }
}

TEST_F(TextFieldTest, ReturnKeyResignsUnlessTheDelegateRefuses)
{
    CATextField* field = addField();
    field->setTextFieldDelegate(&delegate);
    focus(field);
    app.typeText("ok");

    delegate.allowReturn = false;
    delegate.rec.clear();
    app.pressReturn();
    EXPECT_EQ(field->getText(), "ok");
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(glView()->isKeyboardOpen());
    EXPECT_EQ(delegate.rec.joined(), "willInsert(\n@2),shouldInsert(\n),return?");

    delegate.allowReturn = true;
    app.pressReturn();
    EXPECT_EQ(field->getText(), "ok");
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(glView()->isKeyboardOpen());
    EXPECT_EQ(CAIMEDispatcher::sharedDispatcher()->getCurrentDelegate(), nullptr);
    EXPECT_FALSE(field->getCursorView()->isVisible());
}

TEST_F(TextFieldTest, CompositionIsReplacedCommittedAndDeletedWhole)
{
    CATextField* field = addField();
    focus(field);
    app.typeText("a");

    app.setMarkedText("n");
    app.setMarkedText("ni");
    EXPECT_EQ(field->getText(), "ani");
    EXPECT_EQ(field->getSelectionStart(), 1);
    EXPECT_EQ(field->getSelectionEnd(), 3);
    ASSERT_TRUE(field->getMarkedTextView()->isVisible());
    EXPECT_NEAR(field->getMarkedTextView()->getFrame().origin.x, kMargin + textWidth("a"), 0.5f);
    EXPECT_NEAR(field->getMarkedTextView()->getFrame().size.width, textWidth("ni"), 0.5f);

    // The input method commits its own text: it replaces the composition.
    app.typeText("你");
    EXPECT_EQ(field->getText(), "a你");
    EXPECT_FALSE(field->getMarkedTextView()->isVisible());
    EXPECT_EQ(field->getSelectionStart(), field->getSelectionEnd());

    // Committing the composition as it stands.
    app.setMarkedText("hao");
    app.unmarkText();
    EXPECT_EQ(field->getText(), "a你hao");
    EXPECT_EQ(field->getCursorByte(), 7);

    // A backspace during a composition takes all of it.
    app.setMarkedText("ma");
    EXPECT_EQ(field->getText(), "a你haoma");
    app.pressBackspace();
    EXPECT_EQ(field->getText(), "a你hao");
    EXPECT_EQ(field->getCursorByte(), 7);
}

TEST_F(TextFieldTest, ReplaceTextDropsTheFirstReplacementAfterEditingStarts)
{
    CATextField* field = addField();
    focus(field);
    field->replaceText(0, "x", 0, 1);
    EXPECT_EQ(field->getText(), "");
    field->replaceText(0, "xy", 0, 2);
    EXPECT_EQ(field->getText(), "xy");
    field->replaceText(0, "", 1, 0);
    EXPECT_EQ(field->getText(), "x");

    // resetEditing starts over.
    field->resetEditing();
    field->replaceText(0, "z", 0, 1);
    EXPECT_EQ(field->getText(), "x");
}

// ---------------------------------------------------------------------------
// Scrolling and the cursor

TEST_F(TextFieldTest, TypingPastTheEdgeScrollsAndDeletingPullsTheTextBack)
{
    CATextField* field = addField(DRect(220, 538, 200, 60));
    const int visible = 200 - 2 * kMargin;
    focus(field);
    std::string text;
    while (textWidth(text) <= visible + 40)
    {
        text += "w";
        app.typeText("w");
    }
    // The cursor rests at the right edge.
    EXPECT_EQ(field->getScrollOffset(), visible - textWidth(text));
    EXPECT_NEAR(field->getCursorView()->getCenterOrigin().x, kMargin + visible, 0.5f);
    const float imageWidth = field->getImage()->getContentSize().width;
    EXPECT_FLOAT_EQ(field->getImageRect().origin.x, static_cast<float>(textWidth(text) - visible));
    EXPECT_FLOAT_EQ(field->getImageRect().size.width,
                    std::min(static_cast<float>(visible), imageWidth + field->getScrollOffset()));

    // Moving left past the left edge puts the cursor at the left edge.
    const int moves = static_cast<int>(text.size()) - 1;
    for (int i = 0; i < moves; ++i)
    {
        field->moveCursorLeft();
    }
    EXPECT_EQ(field->getCursorByte(), 1);
    EXPECT_EQ(field->getScrollOffset(), -textWidth("w"));
    EXPECT_NEAR(field->getCursorView()->getCenterOrigin().x, kMargin, 0.5f);
    for (int i = 0; i < moves; ++i)
    {
        field->moveCursorRight();
    }
    EXPECT_EQ(field->getCursorByte(), static_cast<int>(text.size()));

    // Deleting from the end pulls the end of the text to the right edge,
    // then back to offset 0 once the text fits.
    app.pressBackspace();
    text.pop_back();
    EXPECT_EQ(field->getScrollOffset(),
              std::min(0, visible - static_cast<int>(field->getImage()->getContentSize().width)));
    while (textWidth(text) > visible)
    {
        app.pressBackspace();
        text.pop_back();
    }
    app.pressBackspace();
    EXPECT_EQ(field->getScrollOffset(), 0);
}

struct TapCase {
    const char* name;
    // Where the tap goes, from the left edge of the text.
    float (*x)(const std::vector<_TextAttribute>& chars);
    int expectedByte;
};

float leftOfChar(const std::vector<_TextAttribute>& chars, int index)
{
    float x = 0.0f;
    for (int i = 0; i < index; ++i)
    {
        x += chars[i].charWidth;
    }
    return x;
}

TEST_F(TextFieldTest, TapPutsTheCursorBeforeTheCharacterWhoseMiddleLiesRightOfIt)
{
    // "ab你好cd": bytes 0 a, 1 b, 2 你, 5 好, 8 c, 9 d, 10 end.
    const TapCase cases[] = {
        {"left of the text", [](const std::vector<_TextAttribute>&) { return -5.0f; }, 0},
        {"early in a", [](const std::vector<_TextAttribute>& c) { return c[0].charWidth * 0.2f; }, 0},
        {"late in a", [](const std::vector<_TextAttribute>& c) { return c[0].charWidth * 0.8f; }, 1},
        {"early in 你", [](const std::vector<_TextAttribute>& c) { return leftOfChar(c, 2) + 3.0f; }, 2},
        {"late in 你", [](const std::vector<_TextAttribute>& c) { return leftOfChar(c, 3) - 3.0f; }, 5},
        {"early in 好", [](const std::vector<_TextAttribute>& c) { return leftOfChar(c, 3) + 3.0f; }, 5},
        {"late in d", [](const std::vector<_TextAttribute>& c) { return leftOfChar(c, 6) - 2.0f; }, 10},
        {"right of the text", [](const std::vector<_TextAttribute>& c) { return leftOfChar(c, 6) + 60.0f; }, 10},
    };
    CATextField* field = addField();
    field->setText("ab你好cd");
    focus(field);
    const std::vector<_TextAttribute> chars = field->getCharAttributes();
    ASSERT_EQ(chars.size(), 6u);
    for (const TapCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        tapAt(app, inField(field, kMargin + c.x(chars)));
        EXPECT_EQ(field->getCursorByte(), c.expectedByte);
        EXPECT_TRUE(field->isFirstResponder());
    }
    // Typing goes where the cursor is.
    tapAt(app, inField(field, kMargin + leftOfChar(chars, 2) + 2.0f));
    app.typeText("X");
    EXPECT_EQ(field->getText(), "abX你好cd");
}

TEST_F(TextFieldTest, TapInAScrolledFieldFindsTheCharacterUnderTheFinger)
{
    CATextField* field = addField(DRect(220, 538, 200, 60));
    focus(field);
    app.typeText("abcdefghijklmnopqrstuvwxyz");
    const int offset = field->getScrollOffset();
    ASSERT_LT(offset, 0);
    // The character whose middle lies right of the tap, counted in the
    // scrolled text.
    const float x = 40.0f;
    const std::vector<_TextAttribute> chars = field->getCharAttributes();
    int acc = 0;
    int expected = 0;
    for (const _TextAttribute& c : chars)
    {
        if (acc + c.charWidth * 0.5f > x - offset - kMargin)
        {
            break;
        }
        acc += static_cast<int>(c.charWidth);
        expected += c.charLength;
    }
    ASSERT_GT(expected, 0);
    tapAt(app, inField(field, x));
    EXPECT_EQ(field->getCursorByte(), expected);
    EXPECT_EQ(field->getScrollOffset(), offset);
}

// ---------------------------------------------------------------------------
// Edit menu, selection and the clipboard

struct MenuCase {
    const char* name;
    const char* text;
    const char* clipboard;
    std::vector<std::string> titles;
};

TEST_F(TextFieldTest, LongPressOffersWhatTheFieldCanDo)
{
    const MenuCase cases[] = {
        {"text", "abc", "", {"粘贴", "全选", "选择"}},
        {"empty, clipboard full", "", "x", {"粘贴"}},
        {"empty, clipboard empty", "", "", {}},
    };
    for (const MenuCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CATextField* field = addField();
        field->setText(c.text);
        setClipboardText(c.clipboard);
        longPressAt(app, centerInWindow(field));
        EXPECT_EQ(menuTitles(), c.titles);
        if (!c.titles.empty())
        {
            // The press made the field the keyboard's.
            EXPECT_EQ(CAIMEDispatcher::sharedDispatcher()->getCurrentDelegate(), field);
            // A tap on the dimmed screen closes the menu without action.
            tapAt(app, DPoint(320, 1000));
            EXPECT_FALSE(CATextToolBarView::isShowing());
            EXPECT_EQ(field->getText(), c.text);
        }
        field->removeFromSuperview();
        app.tick();
    }
}

TEST_F(TextFieldTest, SelectAllThenCopyCutAndPasteThroughTheOverlayMenu)
{
    CATextField* field = addField();
    field->setTextFieldDelegate(&delegate);
    field->setText("复制这段");
    longPressAt(app, centerInWindow(field));
    CAButton* all = menuButton("全选");
    ASSERT_NE(all, nullptr);
    tap(app, all);
    EXPECT_FALSE(CATextToolBarView::isShowing());
    CATextSelectView* overlay = CATextSelectView::getShowing();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getOwner(), field);
    EXPECT_EQ(field->getSelectionStart(), 0);
    EXPECT_EQ(field->getSelectionEnd(), 12);
    EXPECT_FALSE(field->getCursorView()->isVisible());
    // The highlight covers the text, in window coordinates.
    const DRect highlight = overlay->getHighlight()->getFrame();
    EXPECT_NEAR(highlight.origin.x, kFrame.origin.x + kMargin, 1.0f);
    EXPECT_NEAR(highlight.size.width, textWidth("复制这段"), 1.0f);

    // A tap on the highlight: cut, copy, paste.
    tapAt(app, DPoint(highlight.origin.x + 10, highlight.origin.y + highlight.size.height / 2));
    EXPECT_EQ(menuTitles(), (std::vector<std::string>{"剪切", "复制", "粘贴"}));
    tap(app, menuButton("复制"));
    EXPECT_EQ(getClipboardText(), "复制这段");
    EXPECT_EQ(field->getText(), "复制这段");
    EXPECT_EQ(CATextSelectView::getShowing(), nullptr);
    // Closing the overlay gave the field back the keyboard.
    EXPECT_TRUE(field->isFirstResponder());

    // Select all again and cut.
    field->selectAll();
    overlay = CATextSelectView::getShowing();
    ASSERT_NE(overlay, nullptr);
    const DRect again = overlay->getHighlight()->getFrame();
    tapAt(app, DPoint(again.origin.x + 10, again.origin.y + again.size.height / 2));
    tap(app, menuButton("剪切"));
    EXPECT_EQ(field->getText(), "");
    EXPECT_EQ(getClipboardText(), "复制这段");

    // Paste asks the delegate as typed text does.
    delegate.rec.clear();
    longPressAt(app, centerInWindow(field));
    ASSERT_EQ(menuTitles(), (std::vector<std::string>{"粘贴"}));
    tap(app, menuButton("粘贴"));
    EXPECT_EQ(field->getText(), "复制这段");
    EXPECT_TRUE(delegate.rec.contains("willInsert(复制这段@0)"));
}

TEST_F(TextFieldTest, SelectTakesTheCharacterBeforeTheCursorAndItsHandlesMoveTheEnds)
{
    CATextField* field = addField();
    field->setText("abcdef");
    focus(field);
    const std::vector<_TextAttribute> chars = field->getCharAttributes();
    tapAt(app, inField(field, kMargin + leftOfChar(chars, 3) + 1.0f));
    ASSERT_EQ(field->getCursorByte(), 3);

    longPressAt(app, inField(field, kMargin + leftOfChar(chars, 3) + 1.0f));
    tap(app, menuButton("选择"));
    EXPECT_EQ(field->getSelectionStart(), 2);
    EXPECT_EQ(field->getSelectionEnd(), 3);
    CATextSelectView* overlay = CATextSelectView::getShowing();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(overlay->getStartHandle()->isVisible());
    ASSERT_TRUE(overlay->getEndHandle()->isVisible());

    // Drag the end handle to after "e": the selection grows to "cde".
    const DRect endHandle = overlay->getEndHandle()->getFrame();
    const DPoint grab(endHandle.origin.x + 20, endHandle.origin.y + 30);
    const DPoint target = inField(field, kMargin + leftOfChar(chars, 5) - 1.0f);
    drag(app, {grab, DPoint(target.x, grab.y), target}, 6);
    EXPECT_EQ(field->getSelectionStart(), 2);
    EXPECT_EQ(field->getSelectionEnd(), 5);

    // The start handle cannot pass the end.
    overlay = CATextSelectView::getShowing();
    ASSERT_NE(overlay, nullptr);
    const DRect startHandle = overlay->getStartHandle()->getFrame();
    const DPoint grabStart(startHandle.origin.x + 20, startHandle.origin.y + 30);
    const DPoint beyond = inField(field, kMargin + leftOfChar(chars, 6) + 20.0f);
    drag(app, {grabStart, DPoint(beyond.x, grabStart.y), beyond}, 6);
    EXPECT_EQ(field->getSelectionStart(), 4);
    EXPECT_EQ(field->getSelectionEnd(), 5);

    // A tap outside the selection closes the overlay, which hands first
    // responder back to the field; the tap ending outside the field then
    // ends its editing, as any tap outside a field does.
    overlay = CATextSelectView::getShowing();
    ASSERT_NE(overlay, nullptr);
    app.touchDown(1, DPoint(320, 1000));
    app.tick();
    EXPECT_EQ(CATextSelectView::getShowing(), nullptr);
    EXPECT_TRUE(field->isFirstResponder());
    app.touchUp(1, DPoint(320, 1000));
    app.tick();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(glView()->isKeyboardOpen());
}

// ---------------------------------------------------------------------------
// Focus and the keyboard

TEST_F(TextFieldTest, FocusMovesBetweenFieldsAndATapOutsideResigns)
{
    CATextField* first = addField(DRect(120, 438, 400, 60));
    CATextField* second = addField(DRect(120, 638, 400, 60));
    focus(first);
    EXPECT_TRUE(first->isFirstResponder());
    EXPECT_TRUE(first->getCursorView()->isVisible());

    focus(second);
    EXPECT_TRUE(second->isFirstResponder());
    EXPECT_FALSE(first->isFirstResponder());
    EXPECT_FALSE(first->getCursorView()->isVisible());
    EXPECT_EQ(CAIMEDispatcher::sharedDispatcher()->getCurrentDelegate(), second);
    app.typeText("x");
    EXPECT_EQ(second->getText(), "x");
    EXPECT_EQ(first->getText(), "");

    tapAt(app, DPoint(320, 1000));
    EXPECT_FALSE(second->isFirstResponder());
    EXPECT_FALSE(glView()->isKeyboardOpen());
    app.typeText("y");
    EXPECT_EQ(second->getText(), "x");
}

TEST_F(TextFieldTest, TheDelegateCanKeepTheKeyboardClosed)
{
    CATextField* field = addField();
    delegate.allowAttach = false;
    field->setTextFieldDelegate(&delegate);
    focus(field);
    EXPECT_FALSE(glView()->isKeyboardOpen());
    EXPECT_EQ(CAIMEDispatcher::sharedDispatcher()->getCurrentDelegate(), nullptr);
    app.typeText("x");
    EXPECT_EQ(field->getText(), "");
}

struct KeyboardCase {
    eKeyBoardType type;
    eKeyBoardReturnType returnType;
    int glType;
    int glReturn;
};

TEST_F(TextFieldTest, KeyboardAndReturnKeyTypesReachTheGLView)
{
    const KeyboardCase cases[] = {
        {KeyBoardTypeDefault, KeyBoardReturnTypeDone, CCEGLView::kKeyboardTypeDefault, CCEGLView::kReturnKeyDone},
        {KeyBoardTypeNumberPad, KeyBoardReturnTypeSearch, CCEGLView::kKeyboardTypeNumberPad,
         CCEGLView::kReturnKeySearch},
        {KeyBoardTypeEmail, KeyBoardReturnTypeSend, CCEGLView::kKeyboardTypeEmail, CCEGLView::kReturnKeySend},
        {KeyBoardTypeDefault, KeyBoardReturnTypeDefault, CCEGLView::kKeyboardTypeDefault,
         CCEGLView::kReturnKeyDefault},
    };
    CATextField* field = addField();
    // A new field's return key says Send.
    EXPECT_EQ(field->getKeyboardReturnType(), KeyBoardReturnTypeSend);
    for (const KeyboardCase& c : cases)
    {
        SCOPED_TRACE(c.glType * 100 + c.glReturn);
        field->setKeyboardType(c.type);
        field->setKeyboardReturnType(c.returnType);
        ASSERT_TRUE(field->becomeFirstResponder());
        EXPECT_TRUE(glView()->isKeyboardOpen());
        EXPECT_EQ(glView()->getKeyboardType(), c.glType);
        EXPECT_EQ(glView()->getReturnKeyType(), c.glReturn);
        ASSERT_TRUE(field->resignFirstResponder());
        EXPECT_FALSE(glView()->isKeyboardOpen());
        EXPECT_EQ(glView()->getKeyboardType(), CCEGLView::kKeyboardTypeDefault);
        EXPECT_EQ(glView()->getReturnKeyType(), CCEGLView::kReturnKeyDefault);
    }
}

TEST_F(TextFieldTest, KeyboardWillHideKeepsTheFieldCurrentAndReportsTheHeight)
{
    CATextField* field = addField();
    field->setTextFieldDelegate(&delegate);
    focus(field);
    delegate.rec.clear();
    app.keyboardNotice(CAKeyboardNotice::WillShow, DRect(0, 568, 320, 0), DRect(0, 352, 320, 216));
    EXPECT_EQ(delegate.rec.joined(), "height(432)");

    delegate.rec.clear();
    app.keyboardNotice(CAKeyboardNotice::WillHide, DRect(0, 352, 320, 216), DRect(0, 568, 320, 0));
    EXPECT_EQ(delegate.rec.joined(), "detach?,height(0)");
    EXPECT_FALSE(field->getCursorView()->isVisible());
    EXPECT_EQ(CAIMEDispatcher::sharedDispatcher()->getCurrentDelegate(), field);
    app.typeText("still");
    EXPECT_EQ(field->getText(), "still");
}

TEST_F(TextFieldTest, LeavingTheTreeClosesItsMenusAndOverlay)
{
    // The field's own menu (entries aimed at it).
    CATextField* field = addField();
    field->retain();
    field->setText("abc");
    longPressAt(app, centerInWindow(field));
    ASSERT_TRUE(CATextToolBarView::isShowing());
    field->removeFromSuperview();
    EXPECT_FALSE(CATextToolBarView::isShowing());
    EXPECT_FALSE(glView()->isKeyboardOpen());
    field->release();
    app.tick(2);

    // Its selection overlay and the overlay's menu.
    field = addField();
    field->retain();
    field->setText("abc");
    focus(field);
    field->selectAll();
    CATextSelectView* overlay = CATextSelectView::getShowing();
    ASSERT_NE(overlay, nullptr);
    const DRect highlight = overlay->getHighlight()->getFrame();
    tapAt(app, DPoint(highlight.origin.x + 5, highlight.origin.y + highlight.size.height / 2));
    ASSERT_TRUE(CATextToolBarView::isShowing());
    field->removeFromSuperview();
    EXPECT_EQ(CATextSelectView::getShowing(), nullptr);
    EXPECT_FALSE(CATextToolBarView::isShowing());
    field->release();
    app.tick(2);
    // Nothing on screen acts on the gone field; the window takes touches.
    tapAt(app, DPoint(320, 1000));
    app.tick(2);
}

// Counts the taps a button takes.
class TapCount : public CAObject
{
public:
    void onTap(CAControl*, DPoint) { ++taps; }
    int taps = 0;
};

// A field still focused when it, or the screen it sits on, is hidden
// without a tap (a screen pushed over it by a reply): the keyboard closes,
// the typing goes nowhere, and a button laid where the field was takes its
// tap.
TEST_F(TextFieldTest, AHiddenFieldGivesUpTheKeyboardAndTheTapsOverIt)
{
    enum Hidden { TheField, ItsScreen };
    for (Hidden hidden : {TheField, ItsScreen})
    {
        SCOPED_TRACE(hidden == TheField ? "the field hidden" : "its screen hidden");
        CAView* screen = CAView::createWithFrame(DRect(0, 0, 640, 1136));
        app.window()->addSubview(screen);
        CATextField* field = CATextField::createWithFrame(kFrame);
        screen->addSubview(field);
        app.tick();
        focus(field);
        app.typeText("ab");
        ASSERT_EQ(field->getText(), "ab");
        ASSERT_TRUE(field->isFirstResponder());

        CAButton* button = CAButton::createWithFrame(kFrame, CAButtonTypeCustom);
        TapCount* count = new TapCount();
        button->addTarget(count, control_selector(TapCount::onTap), CAControlEventTouchUpInside);
        app.window()->addSubview(button);
        (hidden == TheField ? static_cast<CAView*>(field) : screen)->setVisible(false);
        app.tick();
        EXPECT_FALSE(field->isFirstResponder());
        EXPECT_FALSE(glView()->isKeyboardOpen());
        app.typeText("x");
        tap(app, button);
        EXPECT_EQ(count->taps, 1);
        app.typeText("y");
        EXPECT_EQ(field->getText(), "ab");

        button->removeTarget(count, nullptr, CAControlEventTouchUpInside);
        button->removeFromSuperview();
        count->release();
        screen->removeFromSuperview();
        app.tick();
    }
}

// ---------------------------------------------------------------------------
// Pixels

// The darkest channel value of the pixels in a window rectangle, and how
// many pixels there are darker than limit.
struct Ink {
    int darkest = 255;
    int count = 0;
};

Ink inkIn(HeadlessApp& app, const CACapturedFrame& frame, const DRect& units, int limit)
{
    Ink ink;
    for (int y = app.toPixelY(units.origin.y); y < app.toPixelY(units.origin.y + units.size.height); ++y)
    {
        for (int x = app.toPixelX(units.origin.x); x < app.toPixelX(units.origin.x + units.size.width); ++x)
        {
            const CAColorRGBA8 p = frame.pixelAt(x, y);
            const int value = std::max(std::max(p.r, p.g), p.b);
            ink.darkest = std::min(ink.darkest, value);
            if (value < limit)
            {
                ++ink.count;
            }
        }
    }
    return ink;
}

TEST_F(TextFieldTest, TypedTextAndPlaceholderAreDrawnInTheirColours)
{
    CATextField* field = addField();
    const std::string placeholder = "请输入您的手机号码或者电子邮箱地址以便联系";
    field->setPlaceHolder(placeholder);
    app.window()->setColor(CAColorRGBA8{255, 255, 255, 255});
    app.app()->requestRedraw();
    app.tick(2);
    CACapturedFrame frame;
    ASSERT_TRUE(app.capture(frame));
    const DRect textArea(kFrame.origin.x + kMargin, kFrame.origin.y + 10, kVisible, 40);
    // Grey ink, nothing near black.
    const Ink grey = inkIn(app, frame, textArea, 200);
    EXPECT_GT(grey.count, 50);
    EXPECT_NEAR(grey.darkest, 127, 16);
    // Clipped to the window of the text: no ink past the field.
    const DRect past(kFrame.origin.x + kFrame.size.width + 1, kFrame.origin.y, 100, kFrame.size.height);
    EXPECT_EQ(inkIn(app, frame, past, 250).count, 0);

    focus(field);
    app.typeText("Hello 你好");
    app.app()->requestRedraw();
    app.tick(2);
    ASSERT_TRUE(app.capture(frame));
    const int inkWidth = textWidth("Hello 你好");
    const Ink black = inkIn(app, frame, DRect(textArea.origin.x, textArea.origin.y, inkWidth, 40), 100);
    EXPECT_GT(black.count, 50);
    EXPECT_LT(black.darkest, 40);
    // Right of the typed text the field is blank (the cursor aside).
    EXPECT_EQ(inkIn(app, frame, DRect(textArea.origin.x + inkWidth + 8, textArea.origin.y, 100, 40), 200).count, 0);
}

} // namespace

namespace {

CATextField* s_pLateField = nullptr;

// Runs after the GL view's static is gone: the attached field goes then and
// must not close the keyboard of the dead view.
void destroyLateField()
{
    const bool viewGone = CCEGLView::liveEGLView() == nullptr;
    if (s_pLateField != nullptr)
    {
        s_pLateField->release();
        s_pLateField = nullptr;
    }
    std::_Exit(viewGone ? 0 : 3);
}

} // namespace

TEST(TextFieldDeathTest, AFieldAttachedAtExitNeverReachesTheDestroyedGLView)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a fresh process the exit handler is registered before the GL view
    // is first made, so it runs after the view's static is destroyed.
    EXPECT_EXIT(
        {
            std::atexit(destroyLateField);
            HeadlessApp* app = new HeadlessApp();
            if (!app->start())
            {
                std::_Exit(0);
            }
            s_pLateField = CATextField::createWithFrame(kFrame);
            s_pLateField->retain();
            s_pLateField->attachWithIME();
            if (!app->view()->isKeyboardOpen())
            {
                std::_Exit(4);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
