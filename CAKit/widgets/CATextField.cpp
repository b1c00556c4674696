/*
 * A single-line text input. It keeps its UTF-8 text in m_sText, and m_vTextFiledChars keeps the
 * byte length and measured width of each character in step with it. The cursor and the selection
 * are byte offsets, and m_iString_o_length is a horizontal scroll offset that is zero or negative.
 * Each edit changes the text and the character records together and then calls updateLayout.
 * updateLayout redraws the text image through updateImage, recomputes the widths left and right of
 * the cursor and the scroll, clips the image to the window and places the cursor. Touches are
 * mapped to byte offsets by walking the stored widths. The keyboard, the blinking cursor, the
 * menus and the selection handles go through CATextEditing.
 */
#include "CAKit/widgets/CATextField.h"

#include <algorithm>
#include <unordered_map>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/drawing/CAViewAnimation.h"
#include "CAKit/support/CADevice.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAIMEDispatcher.h"
#include "CAKit/widgets/CATextEditing.h"
#include "CAKit/widgets/CATextSelectView.h"
#include "CAKit/widgets/CATextToolBarView.h"

namespace CAKit {

namespace {

const CAColorRGBA8 kBlack = {0, 0, 0, 255};
const CAColorRGBA8 kWhite = {255, 255, 255, 255};
const CAColorRGBA8 kPlaceHolderGrey = {127, 127, 127, 255};

// The margin left and right of the text, as a share of the window's width.
const float kHorizontalMarginShare = 0.01125f;

} // namespace

// On success the new field is autoreleased; when init fails it is released and null is returned.
CATextField* CATextField::createWithFrame(const DRect& frame)
{
    CATextField* field = new CATextField();
    if (field->initWithFrame(frame))
    {
        field->autorelease();
        return field;
    }
    field->release();
    return nullptr;
}

// Same ownership rule as createWithFrame, built through initWithCenter.
CATextField* CATextField::createWithCenter(const DRect& rect)
{
    CATextField* field = new CATextField();
    if (field->initWithCenter(rect))
    {
        field->autorelease();
        return field;
    }
    field->release();
    return nullptr;
}

// The line height is measured for size 24 to match m_iFontSize. The return key starts as Done, and
// init changes it to Send.
CATextField::CATextField()
    : m_pBackgroundView(nullptr)
    , m_iInputFlags(0)
    , m_cPlaceHdrColor(kPlaceHolderGrey)
    , m_cTextColor(kBlack)
    , m_pDelegate(nullptr)
    , m_iFontSize(24)
    , m_iInputType(KeyBoardInputTypeNormal)
    , m_cCursorColor(kBlack)
    , m_iHoriMargins(0)
    , m_iVertMargins(0)
    , m_eTextAlignment(CATextAlignmentLeft)
    , m_iSelStart(0)
    , m_iSelEnd(0)
    , m_iCurPos(0)
    , m_bMoved(false)
    , m_iLabelWidth(0)
    , m_iString_left_length(0)
    , m_iString_right_length(0)
    , m_iString_o_length(0)
    , m_iLineHeight(CAImage::getFontHeight("", 24))
    , m_bReplaceStarted(false)
    , m_cFontColor(kBlack)
    , m_pCursorMark(nullptr)
    , m_pTextViewMark(nullptr)
    , m_cImageSize(0.0f, 0.0f)
    , m_keyboardType(KeyBoardTypeDefault)
    , m_keyBoardReturnType(KeyBoardReturnTypeDone)
{
    setHasNextResponder(false);
}

CATextField::~CATextField()
{
    // Menus and the selection overlay must not reach a field that is gone.
    closeOwnOverlays();
    // Going while attached: the keyboard closes (when the view still lives).
    CATextEditing::closeKeyboardOf(this);
    // The blinking cursor's animations run under this id (see showCursor), so none outlives the
    // field.
    CAViewAnimation::removeAnimations(getObjectIdText());
}

// m_pTextViewMark is the hidden highlight that setMarkedText shows over a composition being typed.
bool CATextField::init()
{
    if (!CAView::init())
    {
        return false;
    }
    setBackgroundView(CAScale9ImageView::createWithImage(CAImage::create("source_material/textField_bg.png")));
    m_pTextViewMark = CAView::createWithColor(CATextEditing::kSelectionColor);
    m_pTextViewMark->setVisible(false);
    addSubview(m_pTextViewMark);
    m_keyBoardReturnType = KeyBoardReturnTypeSend;
    return true;
}

// ---------------------------------------------------------------------------
// Geometry and drawing

void CATextField::setContentSize(const DExtent& size)
{
    CAView::setContentSize(size);
    const DExtent& content = getContentSize();
    if (m_pBackgroundView)
    {
        m_pBackgroundView->setFrame(getBounds());
    }
    CAApplication* app = CAApplication::peekApplication();
    // With no application the horizontal margin falls to 0.
    const float windowWidth = app ? app->getWinSize().width : 0.0f;
    m_iHoriMargins = static_cast<int>(windowWidth * kHorizontalMarginShare);
    m_iVertMargins = static_cast<int>((content.height - static_cast<float>(m_iLineHeight)) * 0.5f);
    m_iLabelWidth = static_cast<int>(content.width - 2.0f * static_cast<float>(m_iHoriMargins));
    // The cursor view is created on the first resize, 2 wide and one font line high, and stays
    // hidden until showCursor.
    if (m_pCursorMark == nullptr)
    {
        m_pCursorMark = CAView::createWithColor(m_cCursorColor);
        addSubview(m_pCursorMark);
        m_pCursorMark->setVisible(false);
        CAViewAnimation::removeAnimations(getObjectIdText());
    }
    m_pCursorMark->setFrame(DRect(static_cast<float>(m_iHoriMargins), 0.0f, 2.0f,
                                  static_cast<float>(CAImage::getFontHeight(m_nfontName, m_iFontSize))));
    if (!m_sText.empty())
    {
        // The window through which the text is seen has changed.
        updateLayout(false);
        return;
    }
    placeCursorView();
}

// Batched views only get marked dirty; otherwise the quad is rebuilt now through updateVertexRect.
void CATextField::setImageRect(const DRect& rect)
{
    // Applied at once, also inside an animation block; the field's size
    // stays what it is.
    storeImageRect(rect);
    setImageCoords(rect);
    if (getBatchView())
    {
        setDirty(true);
    }
    else
    {
        updateVertexRect();
    }
    requestRedraw();
}

// Builds the text quad inside the margins, hung from the top margin. Centered text moves right by
// half the spare width: a 286 wide label with a 100 wide image gives left = 7 + 93 = 100.
void CATextField::updateVertexRect()
{
    const float width = m_obRect.size.width;
    float left = static_cast<float>(m_iHoriMargins);
    if (m_eTextAlignment == CATextAlignmentCenter)
    {
        left += (static_cast<float>(m_iLabelWidth) - width) * 0.5f;
    }
    else if (m_eTextAlignment == CATextAlignmentRight)
    {
        left += static_cast<float>(m_iLabelWidth) - width;
    }
    const float top = m_obContentSize.height - static_cast<float>(m_iVertMargins);
    const float bottom = top - m_obRect.size.height;
    const float z = m_fZPosition;
    m_sQuad.tl.vertices = {left, top, z};
    m_sQuad.bl.vertices = {left, bottom, z};
    m_sQuad.tr.vertices = {left + width, top, z};
    m_sQuad.br.vertices = {left + width, bottom, z};
}

// Picks what is drawn: stars for a password, the text in the text colour, or the placeholder in
// its grey when there is no text. The string is rendered at 1.1 times the line height.
void CATextField::updateImage()
{
    std::string shown;
    CAColorRGBA8 color;
    if (!m_sText.empty())
    {
        shown = isPassword() ? std::string(m_sText.size(), '*') : m_sText;
        color = m_cTextColor;
    }
    else
    {
        shown = m_sPlaceHolder;
        color = m_cPlaceHdrColor;
    }
    m_cFontColor = color;

    CAImage* image = CAImage::createWithString(shown, color, m_nfontName,
                                               DExtent(0.0f, static_cast<float>(m_iLineHeight) * 1.1f),
                                               CATextAlignmentLeft, CAVerticalTextAlignmentCenter, true, 0,
                                               static_cast<float>(m_iFontSize), false, false, false);
    if (m_sPlaceHolder.empty())
    {
        setImage(image);
        setImageRect(DRect(0.0f, 0.0f, 0.0f, 0.0f));
    }
    if (image != nullptr)
    {
        // An empty string leaves m_cImageSize at zero, so layout treats the field as having no
        // text width.
        m_cImageSize = shown.empty() ? DExtent(0.0f, 0.0f) : image->getContentSize();
        setImage(image);
        // The image's source rect starts at -m_iString_o_length, so scrolling left shows later
        // parts of the text, and it is at most one label window wide.
        setImageRect(DRect(static_cast<float>(-m_iString_o_length), 0.0f,
                           std::min(image->getContentSize().width, static_cast<float>(m_iLabelWidth)),
                           image->getContentSize().height));
    }
    else
    {
        m_cImageSize = DExtent(0.0f, 0.0f);
    }
}

// Only text narrower than the window is aligned. With a 286 wide window and 100 wide text,
// centered gives 93 and right gives 186. Wider text scrolls instead and gets 0.
int CATextField::alignmentOffset() const
{
    const int textWidth = m_iString_left_length + m_iString_right_length;
    if (textWidth >= m_iLabelWidth)
    {
        return 0;
    }
    if (m_eTextAlignment == CATextAlignmentCenter)
    {
        return (m_iLabelWidth - textWidth) / 2;
    }
    if (m_eTextAlignment == CATextAlignmentRight)
    {
        return m_iLabelWidth - textWidth;
    }
    return 0;
}

// The cursor's x inside the label window. With 300 of text left of it, a scroll of -50 and no
// alignment, that is 250.
int CATextField::cursorXInWindow() const
{
    return m_iString_left_length + m_iString_o_length + alignmentOffset();
}

void CATextField::placeCursorView()
{
    if (m_pCursorMark == nullptr)
    {
        return;
    }
    // The x is clamped so the cursor never goes past the window's right edge.
    float x = static_cast<float>(std::min(cursorXInWindow(), m_iLabelWidth));
    if (isPassword())
    {
        // The drawn cursor stays at the end of the stars.
        x = m_sText.empty() ? 0.0f : getImageRect().size.width;
    }
    m_pCursorMark->setCenterOrigin(
        DPoint(static_cast<float>(m_iHoriMargins) + x, getContentSize().height * 0.5f));
}

int CATextField::stringWidth(const std::string& text)
{
    return CAFTFontCache::getInstance()->getStringWidth(m_nfontName, m_iFontSize, text);
}

// forward means the cursor moved right or text was added; it decides which edge may scroll. The
// left width is measured up to the cursor, and the right width is the rest of the image, so left +
// right equals the image width.
void CATextField::updateLayout(bool forward)
{
    updateImage();
    if (!m_sText.empty())
    {
        // A password shows stars: the cursor is measured among them.
        m_iString_left_length = isPassword() ? stringWidth(std::string(static_cast<size_t>(m_iCurPos), '*'))
                                             : stringWidth(m_sText.substr(0, static_cast<size_t>(m_iCurPos)));
        m_iString_right_length = static_cast<int>(m_cImageSize.width - static_cast<float>(m_iString_left_length));
    }
    else
    {
        m_iString_left_length = 0;
        m_iString_right_length = 0;
    }
    const int c = cursorXInWindow();
    if (forward)
    {
        // Cursor past the right edge: scroll so it sits exactly on it. With a 286 window and 400
        // to the left, the offset becomes -114.
        if (c > m_iLabelWidth && m_iString_left_length > m_iLabelWidth)
        {
            m_iString_o_length = m_iLabelWidth - m_iString_left_length;
        }
    }
    else if (c <= 0)
    {
        m_iString_o_length = -m_iString_left_length;
    }
    else if (m_iString_right_length + c < m_iLabelWidth)
    {
        const int pulled = m_iLabelWidth - static_cast<int>(m_cImageSize.width);
        m_iString_o_length = pulled < 0 ? pulled : 0;
    }

    CAImage* image = getImage();
    const float imageHeight = image ? image->getContentSize().height : 0.0f;
    // The visible slice is what is left of the text after the scroll, clamped to 0 through the
    // window width.
    float width = static_cast<float>(std::max(
        0, std::min(m_iLabelWidth, m_iString_left_length + m_iString_right_length + m_iString_o_length)));
    if (m_sText.empty())
    {
        // Nothing typed: the placeholder shows, clipped to the window.
        const float imageWidth = image ? image->getContentSize().width : 0.0f;
        width = std::min(imageWidth, static_cast<float>(std::max(m_iLabelWidth, 0)));
    }
    setImageRect(DRect(static_cast<float>(-m_iString_o_length), 0.0f, width, imageHeight));
    placeCursorView();
}

// Sums character widths until the midpoint of the next character would pass target, so a point on
// a character's right half lands after it. It returns the byte offset and sets acc to the width
// before it. With widths 10, 12, 10 and target 15, it returns the offset after the first
// character, with acc 10. A negative target gives 0.
int CATextField::walkToTarget(int target, int& acc) const
{
    acc = 0;
    int index = 0;
    for (const _TextAttribute& attribute : m_vTextFiledChars)
    {
        if (static_cast<float>(acc) + attribute.charWidth * 0.5f > static_cast<float>(target))
        {
            break;
        }
        acc = static_cast<int>(static_cast<float>(acc) + attribute.charWidth);
        index += attribute.charLength;
    }
    return index;
}

// Maps a view-space point to a byte offset. The target is the point's x minus the scroll, the
// margin and the alignment. It updates the left and right widths but not the scroll's drawing;
// callers follow with updateLayout.
int CATextField::locateCursor(const DPoint& point)
{
    const int f = alignmentOffset();
    int acc = 0;
    int index = walkToTarget(static_cast<int>(point.x - static_cast<float>(m_iString_o_length) -
                                              static_cast<float>(m_iHoriMargins) - static_cast<float>(f)),
                             acc);
    // A hit at the very start while scrolled resets the scroll and measures again against the
    // unscrolled text.
    if (index == 0 && m_iString_o_length < 0)
    {
        m_iString_o_length = 0;
        index = walkToTarget(
            static_cast<int>(point.x - static_cast<float>(m_iHoriMargins) - static_cast<float>(f)), acc);
    }
    m_iString_left_length = acc;
    m_iString_right_length = static_cast<int>(m_cImageSize.width - static_cast<float>(acc));
    return index;
}

// ---------------------------------------------------------------------------
// Measuring

void CATextField::measureCharacters(const std::string& before, const std::u32string& codes,
                                    std::vector<float>& widths)
{
    // Kerning reaches only the character before: each character is
    // measured after its neighbour, never after the whole text before it.
    std::unordered_map<char32_t, int> singles;
    // Single-character widths are cached by code point for this call only.
    auto singleWidth = [&](char32_t code, const std::string& utf8) {
        auto it = singles.find(code);
        if (it != singles.end())
        {
            return it->second;
        }
        const int width = stringWidth(utf8);
        singles.emplace(code, width);
        return width;
    };

    widths.clear();
    widths.reserve(codes.size());
    std::string previous = before;
    int previousWidth = previous.empty() ? 0 : stringWidth(previous);
    for (char32_t code : codes)
    {
        const std::string utf8 = CATextEditing::utf8Of(code);
        const int width = previous.empty() ? singleWidth(code, utf8) : stringWidth(previous + utf8) - previousWidth;
        widths.push_back(static_cast<float>(width));
        previous = utf8;
        previousWidth = singleWidth(code, utf8);
    }
}

// Counts characters until their bytes reach byteOffset. An offset inside a character rounds up to
// the next one, and an offset past the end gives the character count.
int CATextField::charIndexOfByte(int byteOffset) const
{
    int bytes = 0;
    int index = 0;
    for (const _TextAttribute& attribute : m_vTextFiledChars)
    {
        if (bytes >= byteOffset)
        {
            break;
        }
        bytes += attribute.charLength;
        ++index;
    }
    return index;
}

// Re-measures the character at index, starting at byteOffset, against its new left neighbour. An
// index past the end, as when inserting at the text's end, does nothing.
void CATextField::remeasureCharacterAt(size_t index, int byteOffset)
{
    if (index >= m_vTextFiledChars.size())
    {
        return;
    }
    const std::string current = m_sText.substr(static_cast<size_t>(byteOffset),
                                                static_cast<size_t>(m_vTextFiledChars[index].charLength));
    std::string before;
    if (index > 0)
    {
        const int length = m_vTextFiledChars[index - 1].charLength;
        before = m_sText.substr(static_cast<size_t>(byteOffset - length), static_cast<size_t>(length));
    }
    const int width = before.empty() ? stringWidth(current) : stringWidth(before + current) - stringWidth(before);
    m_vTextFiledChars[index].charWidth = static_cast<float>(width);
}

// ---------------------------------------------------------------------------
// Editing

void CATextField::insertText(const char* text, int len)
{
    if (text == nullptr || len < 1)
    {
        return;
    }
    if (m_pDelegate != nullptr)
    {
        if (m_pDelegate->textFieldWillInsertText(this, text, len, m_iCurPos))
        {
            return;
        }
        if (m_pDelegate->textFieldShouldInsertText(this, text, len))
        {
            return;
        }
    }
    if (len == 1 && text[0] == '\n')
    {
        keyboardReturn();
        return;
    }
    deleteSelection();

    std::u32string codes;
    // Input that is not valid UTF-8 inserts nothing, but the layout below still runs.
    if (!UTF8ToUTF32String(std::string(text, static_cast<size_t>(len)), codes))
    {
        codes.clear();
    }
    const size_t cursor = static_cast<size_t>(m_iCurPos);
    std::string before;
    if (m_iCurPos > 0)
    {
        // before holds the bytes of the character that ends at the cursor, so the first inserted
        // character's width includes kerning against it.
        before = m_sText.substr(static_cast<size_t>(CATextEditing::previousCharStart(m_sText, m_iCurPos)),
                                cursor - static_cast<size_t>(CATextEditing::previousCharStart(m_sText, m_iCurPos)));
    }
    std::vector<float> widths;
    measureCharacters(before, codes, widths);

    std::string inserted;
    std::vector<_TextAttribute> attributes;
    attributes.reserve(codes.size());
    for (size_t i = 0; i < codes.size(); ++i)
    {
        const std::string utf8 = CATextEditing::utf8Of(codes[i]);
        inserted += utf8;
        attributes.push_back(_TextAttribute{static_cast<int>(utf8.size()), widths[i]});
    }
    // The new records go in at the character index of the byte cursor, which keeps
    // m_vTextFiledChars in the same order as m_sText.
    const int index = charIndexOfByte(m_iCurPos);
    m_vTextFiledChars.insert(m_vTextFiledChars.begin() + index, attributes.begin(), attributes.end());
    m_sText.insert(cursor, inserted);
    m_iCurPos += static_cast<int>(inserted.size());
    if (!inserted.empty())
    {
        // The character after the insertion has a new neighbour.
        remeasureCharacterAt(static_cast<size_t>(index) + attributes.size(), m_iCurPos);
    }
    // An insertion always leaves no selection and scrolls toward the right.
    m_iSelStart = m_iSelEnd = m_iCurPos;
    updateLayout(true);
}

void CATextField::deleteBackward()
{
    if (m_iCurPos == 0 || m_sText.empty())
    {
        return;
    }
    // A password field erases its whole text on one backspace. The delegate is told about the full
    // text, at offset m_iCurPos minus its length.
    if (isPassword())
    {
        if (m_pDelegate != nullptr)
        {
            const int length = static_cast<int>(m_sText.size());
            if (m_pDelegate->textFieldWillDeleteBackward(this, m_sText.c_str(), length, m_iCurPos - length) ||
                m_pDelegate->textFieldShouldDeleteBackward(this, m_sText.c_str(), length))
            {
                return;
            }
        }
        m_sText.clear();
        m_vTextFiledChars.clear();
        m_iString_left_length = m_iString_right_length = m_iString_o_length = 0;
        m_iCurPos = m_iSelStart = m_iSelEnd = 0;
        updateImage();
        placeCursorView();
        return;
    }

    int position = 0;
    int length = 0;
    // The range is the selection when there is one, else the one character before the cursor. The
    // delegate may veto it by returning true from either hook.
    CATextEditing::backspaceRange(m_sText, m_iCurPos, m_iSelStart, m_iSelEnd, position, length);
    const std::string deleted = m_sText.substr(static_cast<size_t>(position), static_cast<size_t>(length));
    if (m_pDelegate != nullptr)
    {
        if (m_pDelegate->textFieldWillDeleteBackward(this, deleted.c_str(), length, position) ||
            m_pDelegate->textFieldShouldDeleteBackward(this, deleted.c_str(), length))
        {
            return;
        }
    }
    // A selection is removed whole by deleteSelection, which also does the layout.
    if (deleteSelection())
    {
        return;
    }
    // The record of the character just before the cursor; after the erase, the character that
    // moves into its index is re-measured against its new left neighbour.
    const int index = charIndexOfByte(m_iCurPos) - 1;
    m_sText.erase(static_cast<size_t>(m_iCurPos - length), static_cast<size_t>(length));
    m_iCurPos -= length;
    m_iSelStart = m_iSelEnd = m_iCurPos;
    if (index >= 0 && index < static_cast<int>(m_vTextFiledChars.size()))
    {
        m_vTextFiledChars.erase(m_vTextFiledChars.begin() + index);
        remeasureCharacterAt(static_cast<size_t>(index), m_iCurPos);
    }
    updateLayout(false);
}

// Always hides the selection overlay, the menu and the composition highlight, and returns whether
// text was removed.
bool CATextField::deleteSelection()
{
    CATextSelectView::hide();
    CATextToolBarView::hide();
    if (m_pTextViewMark)
    {
        m_pTextViewMark->setVisible(false);
    }
    if (m_iSelStart == m_iSelEnd)
    {
        return false;
    }
    const int start = std::min(m_iSelStart, m_iSelEnd);
    // The remaining text is rebuilt through setText, so every width is measured again.
    setText(CATextEditing::withoutSelection(m_sText, m_iSelStart, m_iSelEnd));
    // setText leaves the cursor at the text's end; it goes back to where the selection began.
    m_iCurPos = start;
    m_iSelStart = m_iSelEnd = start;
    showCursor();
    updateLayout(false);
    return true;
}

// The delegate is detached for the whole call, so code-set text is neither announced to nor vetoed
// by it. Afterwards the cursor is at the end and nothing is selected.
void CATextField::setText(const std::string& text)
{
    CATextFieldDelegate* delegate = m_pDelegate;
    m_pDelegate = nullptr;
    m_sText.clear();
    m_vTextFiledChars.clear();
    m_iCurPos = m_iSelStart = m_iSelEnd = 0;
    m_iString_left_length = m_iString_right_length = m_iString_o_length = 0;
    placeCursorView();
    if (text.empty())
    {
        // Nothing to insert: the old text must not stay on show.
        updateLayout(false);
    }
    else
    {
        insertText(text.c_str(), static_cast<int>(text.size()));
    }
    m_pDelegate = delegate;
}

// A composition is inserted and then left selected under the highlight. The next setMarkedText's
// deleteSelection takes it out again, so each composition replaces the one before. Passwords take
// no composition.
void CATextField::setMarkedText(const char* text, int len)
{
    if (isPassword())
    {
        return;
    }
    deleteSelection();
    const int start = m_iCurPos;
    insertText(text, len);
    m_iSelStart = start;
    m_iSelEnd = m_iCurPos;
    if (m_pTextViewMark)
    {
        bool startShown = false;
        bool endShown = false;
        m_pTextViewMark->setFrame(selectionRect(startShown, endShown));
        m_pTextViewMark->setVisible(true);
    }
}

// count 0 means before characters were deleted, done as that many backspaces. Inserted text is
// measured up to its first zero byte, not by count.
void CATextField::replaceText(int start, const char* text, int before, int count)
{
    (void)start;
    if (count == 0)
    {
        for (int i = 0; i < before; ++i)
        {
            deleteBackward();
        }
        m_bReplaceStarted = true;
        return;
    }
    if (!m_bReplaceStarted)
    {
        // The first replacement after the editing started is dropped.
        m_bReplaceStarted = true;
        return;
    }
    if (count > 0 && text != nullptr)
    {
        insertText(text, static_cast<int>(std::char_traits<char>::length(text)));
    }
}

// a is the width before the selection, w its width, and g its start in the window before
// alignment. The start is hidden when it is scrolled off the left, and the end when it passes the
// right edge. With a -100 scroll, a = 50 and w = 80, g is -50, so the rect starts at the left
// margin and is 30 wide.
DRect CATextField::selectionRect(bool& startShown, bool& endShown)
{
    const int start = std::min(m_iSelStart, m_iSelEnd);
    const int end = std::max(m_iSelStart, m_iSelEnd);
    const int a = stringWidth(m_sText.substr(0, static_cast<size_t>(start)));
    const int w = stringWidth(m_sText.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
    const int g = a + m_iString_o_length;
    const int f = alignmentOffset();
    const bool startHidden = g < 0;
    const bool endHidden = m_iLabelWidth < g + w + f;
    int width = w;
    if (startHidden && endHidden)
    {
        width = m_iLabelWidth;
    }
    else if (startHidden)
    {
        width = g + w;
    }
    else if (endHidden)
    {
        width = m_iLabelWidth - g - f;
    }
    startShown = !startHidden;
    endShown = !endHidden;
    const int x = startHidden ? f + m_iHoriMargins : g + f + m_iHoriMargins;
    return DRect(static_cast<float>(x), static_cast<float>(m_iVertMargins), static_cast<float>(width),
                 static_cast<float>(m_iLineHeight));
}

// The overlay lives outside the field, so the rect is given in world coordinates.
void CATextField::showSelectOverlay()
{
    bool startShown = false;
    bool endShown = false;
    const DRect rect = convertRectToWorldSpace(selectionRect(startShown, endShown));
    CATextSelectView* overlay = CATextSelectView::create();
    overlay->show(rect, this, startShown, endShown);
}

// The cursor goes to the end and is hidden while the overlay shows.
void CATextField::selectAll()
{
    if (isPassword())
    {
        return;
    }
    m_iSelStart = 0;
    m_iCurPos = m_iSelEnd = static_cast<int>(m_sText.size());
    showSelectOverlay();
    hideCursor();
}

// Selects the character before the cursor, or the first character when the cursor is at the start.
void CATextField::ccSelect()
{
    if (isPassword() || m_sText.empty())
    {
        return;
    }
    if (m_iCurPos > 0)
    {
        m_iSelStart = CATextEditing::previousCharStart(m_sText, m_iCurPos);
        m_iSelEnd = m_iCurPos;
    }
    else
    {
        m_iSelStart = 0;
        m_iSelEnd = CATextEditing::utf8Length(static_cast<unsigned char>(m_sText[0]));
    }
    showSelectOverlay();
    hideCursor();
}

// The start handle moves only while it stays before the end, and the end only while it stays after
// the start. The cursor follows the point either way, and its direction picks which edge may
// scroll.
void CATextField::moveSelectionHandle(bool start, const DPoint& point)
{
    // Nothing of a password is selected.
    if (isPassword())
    {
        return;
    }
    const int index = locateCursor(convertToViewSpace(point));
    if (start)
    {
        if (index < m_iSelEnd)
        {
            m_iSelStart = index;
        }
    }
    else if (m_iSelStart < index)
    {
        m_iSelEnd = index;
    }
    const int oldCursor = m_iCurPos;
    m_iCurPos = index;
    updateLayout(index >= oldCursor);
    showSelectOverlay();
    hideCursor();
}

void CATextField::moveCursorLeft()
{
    if (m_iCurPos <= 0 || m_sText.empty())
    {
        return;
    }
    m_iCurPos = CATextEditing::previousCharStart(m_sText, m_iCurPos);
    m_iSelStart = m_iSelEnd = m_iCurPos;
    updateLayout(false);
}

void CATextField::moveCursorRight()
{
    if (m_iCurPos >= static_cast<int>(m_sText.size()) || m_sText.empty())
    {
        return;
    }
    // The step is taken from the lead byte; the clamp keeps a cut-short character at the end from
    // moving the cursor past the text.
    m_iCurPos += CATextEditing::utf8Length(static_cast<unsigned char>(m_sText[static_cast<size_t>(m_iCurPos)]));
    m_iCurPos = std::min(m_iCurPos, static_cast<int>(m_sText.size()));
    m_iSelStart = m_iSelEnd = m_iCurPos;
    updateLayout(true);
}

// The selection collapses at the old cursor before the cursor moves to the touched offset.
void CATextField::moveCursorToPoint(const DPoint& point)
{
    if (isPassword())
    {
        return;
    }
    showCursor();
    const int index = locateCursor(convertToViewSpace(point));
    const int oldCursor = m_iCurPos;
    m_iSelStart = m_iSelEnd = oldCursor;
    m_iCurPos = index;
    updateLayout(index >= oldCursor);
}

void CATextField::copyToClipboard()
{
    // The secret never reaches the clipboard.
    if (isPassword())
    {
        return;
    }
    // Either order of the selection's ends is accepted.
    setClipboardText(CATextEditing::selectedText(m_sText, m_iSelStart, m_iSelEnd));
}

void CATextField::cutToClipboard()
{
    if (isPassword())
    {
        return;
    }
    copyToClipboard();
    deleteSelection();
}

// Goes through insertText, so it replaces a selection and the delegate may veto it. A clipboard
// holding only a newline acts as the return key.
void CATextField::pasteFromClipboard()
{
    const std::string text = getClipboardText();
    insertText(text.c_str(), static_cast<int>(text.size()));
}

void CATextField::ccPasteFromClipboard()
{
    pasteFromClipboard();
}

void CATextField::ccSelectAll()
{
    selectAll();
}

const char* CATextField::getContentText()
{
    return m_sText.c_str();
}

// A character index, not a byte offset.
int CATextField::getCursorPosition()
{
    return charIndexOfByte(m_iCurPos);
}

// ---------------------------------------------------------------------------
// Keyboard

bool CATextField::canAttachWithIME()
{
    // With no delegate, attaching is allowed.
    return m_pDelegate ? m_pDelegate->textFieldShouldAttachKeyboard(this) : true;
}

bool CATextField::canDetachWithIME()
{
    return m_pDelegate ? m_pDelegate->textFieldShouldDetachKeyboard(this) : true;
}

void CATextField::didDetachWithIME()
{
    hideCursor();
}

void CATextField::didAttachWithIME()
{
    showCursor();
}

// Only a successful attach opens the keyboard, with this field's type and return key.
bool CATextField::attachWithIME()
{
    if (!CAIMEDelegate::attachWithIME())
    {
        return false;
    }
    CATextEditing::openKeyboard(m_keyboardType, m_keyBoardReturnType);
    placeCursorView();
    return true;
}

bool CATextField::detachWithIME()
{
    if (!CAIMEDelegate::detachWithIME())
    {
        return false;
    }
    CATextEditing::closeKeyboard();
    return true;
}

void CATextField::keyboardHeightChanged(int height)
{
    if (m_pDelegate)
    {
        m_pDelegate->keyboardHeightChanged(height);
    }
}

// With no delegate, or when the delegate agrees, the field loses focus, which detaches and closes
// the keyboard.
void CATextField::keyboardReturn()
{
    if (m_pDelegate == nullptr || m_pDelegate->textFieldShouldReturn(this))
    {
        resignFirstResponder();
    }
}

void CATextField::keyboardWillHide(CAIMEKeyboardNotificationInfo& info)
{
    (void)info;
    // Collapsing the selection first means deleteSelection only hides overlays and removes no
    // text.
    m_iSelStart = m_iSelEnd = m_iCurPos;
    deleteSelection();
}

// Clearing m_bReplaceStarted makes replaceText drop the first replacement again.
void CATextField::resetEditing()
{
    m_bReplaceStarted = false;
    detachWithIME();
    hideCursor();
}

// ---------------------------------------------------------------------------
// Focus and touches

bool CATextField::becomeFirstResponder()
{
    CATextResponder::resetOtherResponders(this);
    if (!CAResponder::becomeFirstResponder())
    {
        return false;
    }
    const bool attached = attachWithIME();
    showCursor();
    placeCursorView();
    return attached;
}

bool CATextField::resignFirstResponder()
{
    if (!CAResponder::resignFirstResponder())
    {
        return false;
    }
    const bool detached = detachWithIME();
    hideCursor();
    return detached;
}

// Blinks under the same id that the destructor's removeAnimations clears.
void CATextField::showCursor()
{
    CATextEditing::startBlinking(m_pCursorMark, getObjectIdText());
}

void CATextField::hideCursor()
{
    CATextEditing::stopBlinking(m_pCursorMark, getObjectIdText());
}

void CATextField::closeOwnOverlays()
{
    CATextSelectView::closeFor(this);
    CATextToolBarView::closeMenusOf(this);
}

void CATextField::willExit()
{
    CAView::willExit();
    resignFirstResponder();
    detachWithIME();
    hideCursor();
    // Nothing left on screen may act on a field that is not.
    closeOwnOverlays();
}

// The placeholder image is redrawn when the field comes on screen.
void CATextField::didEnter()
{
    CAView::didEnter();
    if (!m_sPlaceHolder.empty())
    {
        updateImage();
    }
}

bool CATextField::touchBegan(CATouch* touch, CAEvent* event)
{
    // The first responder hears touches that begin outside it too; only a
    // touch on the field may become a long press.
    if (!getBounds().containsPoint(convertTouchToViewSpace(touch)))
    {
        // Returning true keeps the field hearing this touch, so touchEnded can resign focus when
        // it ends outside.
        return true;
    }
    return CATouchView::touchBegan(touch, event);
}

void CATextField::touchMoved(CATouch* touch, CAEvent* event)
{
    // The long press stays armed while the finger moves.
    (void)touch;
    (void)event;
    m_bMoved = true;
}

// While the edit menu shows, a tap ends nothing. A touch that moved is skipped once and its flag
// reset.
void CATextField::touchEnded(CATouch* touch, CAEvent* event)
{
    CATouchView::touchEnded(touch, event);
    if (CATextToolBarView::isShowing())
    {
        return;
    }
    if (m_bMoved)
    {
        m_bMoved = false;
        return;
    }
    // retain and release hold the field alive until the end, across focus changes and delegate
    // calls.
    retain();
    const DPoint point = convertTouchToViewSpace(touch);
    if (getBounds().containsPoint(point))
    {
        if (!isFirstResponder())
        {
            becomeFirstResponder();
        }
        m_iCurPos = locateCursor(point);
        updateLayout(true);
    }
    else
    {
        resignFirstResponder();
    }
    // Whether the tap focused or resigned the field, the selection collapses at the cursor and the
    // overlays close.
    m_iSelStart = m_iSelEnd = m_iCurPos;
    deleteSelection();
    release();
}

void CATextField::longPressed(CATouch* touch, CAEvent* event)
{
    (void)touch;
    (void)event;
    if (isPassword())
    {
        return;
    }
    // With nothing to paste and nothing to select, no menu opens.
    if (getClipboardText().empty() && m_sText.empty())
    {
        return;
    }
    becomeFirstResponder();
    // The select items are offered only when there is text.
    CATextEditing::showEditMenu(this, callfunc_selector(CATextField::ccPasteFromClipboard),
                                callfunc_selector(CATextField::ccSelectAll),
                                callfunc_selector(CATextField::ccSelect), !m_sText.empty(), nullptr);
}

// ---------------------------------------------------------------------------
// Properties

const CAColorRGBA8& CATextField::getColor()
{
    return m_cFontColor;
}

void CATextField::setColor(const CAColorRGBA8& color)
{
    m_cFontColor = color;
    updateImage();
    CAView::setColor(kWhite);
}

CAView* CATextField::getBackgroundView()
{
    return m_pBackgroundView;
}

void CATextField::setBackgroundView(CAView* view)
{
    CATextEditing::replaceBackgroundView(this, m_pBackgroundView, view);
}

const std::string& CATextField::getPlaceHolder()
{
    return m_sPlaceHolder;
}

void CATextField::setPlaceHolder(const std::string& placeHolder)
{
    m_sPlaceHolder = placeHolder;
    updateImage();
}

const std::string& CATextField::getText()
{
    return m_sText;
}

int CATextField::getInputFlags()
{
    return m_iInputFlags;
}

const CAColorRGBA8& CATextField::getPlaceHolderColor()
{
    return m_cPlaceHdrColor;
}

void CATextField::setPlaceHolderColor(const CAColorRGBA8& color)
{
    m_cPlaceHdrColor = color;
    updateImage();
}

const CAColorRGBA8& CATextField::getTextColor()
{
    return m_cTextColor;
}

void CATextField::setTextColor(const CAColorRGBA8& color)
{
    m_cTextColor = color;
    updateImage();
}

CATextFieldDelegate* CATextField::getTextFieldDelegate()
{
    return m_pDelegate;
}

void CATextField::setTextFieldDelegate(CATextFieldDelegate* delegate)
{
    m_pDelegate = delegate;
}

int CATextField::getFontSize()
{
    return m_iFontSize;
}

// A new size changes the line height, the cursor's height and the vertical margin. Then setText
// measures every character again in the new size.
void CATextField::setFontSize(int size)
{
    m_iFontSize = size;
    m_iLineHeight = CAImage::getFontHeight(m_nfontName, size);
    if (m_pCursorMark)
    {
        m_pCursorMark->setBounds(DRect(0.0f, 0.0f, 2.0f, static_cast<float>(m_iLineHeight)));
    }
    m_iVertMargins = static_cast<int>((getContentSize().height - static_cast<float>(m_iLineHeight)) * 0.5f);
    // A copy: setText clears m_sText before it inserts, so passing m_sText itself would insert
    // nothing.
    const std::string text = m_sText;
    setText(text);
}

const std::string& CATextField::getFontName()
{
    return m_nfontName;
}

void CATextField::setFontName(const std::string& fontName)
{
    m_nfontName = fontName;
    // setFontSize does the re-measuring for the new font.
    setFontSize(m_iFontSize);
}

int CATextField::getInputType()
{
    return m_iInputType;
}

void CATextField::setInputType(int type)
{
    m_iInputType = type;
}

const CAColorRGBA8& CATextField::getCursorColor()
{
    return m_cCursorColor;
}

void CATextField::setCursorColor(const CAColorRGBA8& color)
{
    m_cCursorColor = color;
    if (m_pCursorMark)
    {
        m_pCursorMark->setColor(color);
    }
}

int CATextField::getHorizontalMargins()
{
    return m_iHoriMargins;
}

void CATextField::setHorizontalMargins(int margin)
{
    // Margins wider than the field are rejected: a 300 wide field refuses 160. A later
    // setContentSize recomputes the margin from the window width.
    if (2 * margin > static_cast<int>(getContentSize().width))
    {
        return;
    }
    m_iHoriMargins = margin;
    m_iLabelWidth = static_cast<int>(getContentSize().width - 2.0f * static_cast<float>(margin));
}

int CATextField::getVerticalMargins()
{
    return m_iVertMargins;
}

void CATextField::setVerticalMargins(int margin)
{
    const int height = static_cast<int>(getContentSize().height);
    if (2 * margin > height)
    {
        return;
    }
    m_iVertMargins = margin;
    // The margin sets the font size: a 60 high field with margin 10 gets size 38. setFontSize then
    // recomputes m_iVertMargins from the new line height.
    setFontSize(height - 2 * margin - 2);
}

CATextAlignment CATextField::getTextAlignment()
{
    return m_eTextAlignment;
}

void CATextField::setTextAlignment(CATextAlignment alignment)
{
    m_eTextAlignment = alignment;
    updateImage();
    // Re-renders, then lays out again so the alignment offset and the cursor follow.
    updateLayout(true);
}

} // namespace CAKit
