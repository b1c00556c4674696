/*
 * Implements a multi-line text input that draws its whole text as one glyph image inside a
 * vertically scrolling view, with a blinking cursor view, a selection-highlight view and a drag
 * arrow laid over it. The text is held as a UTF-8 byte string, and m_iCurPos, m_iSelStart and
 * m_iSelEnd are byte offsets into it. render turns the text into the image plus the per-line
 * records m_vLinesText, which lineOf, xOfPosition, locateCursor and selectionRects use to map
 * between byte offsets and pixel positions. Edits go through insertText or deleteBackward: they
 * consult the delegate, change m_szText and re-render at once. Most property setters only set
 * m_bUpdateImage, so visit re-renders before the next draw. Focus, keyboard attachment and cursor
 * blinking are linked through becomeFirstResponder and resignFirstResponder.
 */
#include "CAKit/widgets/CATextView.h"

#include <algorithm>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/drawing/CAShaderCache.h"
#include "CAKit/drawing/CAShaders.h"
#include "CAKit/drawing/CAViewAnimation.h"
#include "CAKit/support/CADevice.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAIMEDispatcher.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATextEditing.h"
#include "CAKit/widgets/CATextArrowView.h"
#include "CAKit/widgets/CATextSelViewEx.h"
#include "CAKit/widgets/CATextToolBarView.h"

namespace CAKit {

namespace {

const CAColorRGBA8 kBlack = {0, 0, 0, 255};
const CAColorRGBA8 kWhite = {255, 255, 255, 255};
// The view's own fill and the scroll container's background, so only the background view shows.
const CAColorRGBA8 kClear = {255, 255, 255, 0};
// Default colour for placeholder text.
const CAColorRGBA8 kPlaceHolderGrey = {193, 193, 193, 255};

// Applied to both axes in init.
const int kDefaultMargin = 16;
// The arrow hangs this many line heights below the cursor's centre.
const float kArrowDrop = 1.2f;

} // namespace

// Two-phase creation: if initWithFrame fails the object is released and null is returned;
// otherwise it comes back autoreleased.
CATextView* CATextView::createWithFrame(const DRect& frame)
{
    CATextView* view = new CATextView();
    if (view->initWithFrame(frame))
    {
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

CATextView::CATextView()
    : m_pBackgroundView(nullptr)
    , m_pTextViewDelegate(nullptr)
    , m_cPlaceHdrColor(kPlaceHolderGrey)
    , m_cTextColor(kBlack)
    , m_cCursorColor(kBlack)
    , m_iFontSize(24)
    , m_bWordWrap(true)
    , m_iLineSpacing(0)
    , m_iHoriMargins(0)
    , m_iVertMargins(0)
    , m_iInputType(KeyBoardInputTypeNormal)
    , m_pContainerView(nullptr)
    , m_pCursorMark(nullptr)
    , m_pImageView(nullptr)
    , m_bAttached(false)
    , m_bMoved(false)
    , m_iCurPos(0)
    , m_iLineHeight(CAImage::getFontHeight("", 24))
    , m_bReplaceStarted(false)
    , m_iSelStart(0)
    , m_iSelEnd(0)
    , m_bUpdateImage(false)
    , m_keyboardType(KeyBoardTypeDefault)
    , m_keyBoardReturnType(0)
    , m_pTextSelView(nullptr)
    , m_pTextArrView(nullptr)
    , m_curPos(0.0f, 0.0f)
    , m_cFontColor(kBlack)
{
    setHasNextResponder(false);
}

CATextView::~CATextView()
{
    // Menus whose owner or targets include this view are closed before anything else, so none can
    // call into a destroyed view. Then the keyboard is closed, blink animations are removed and
    // the image view retained in init is released.
    closeOwnOverlays();
    CATextEditing::closeKeyboardOf(this);
    CAViewAnimation::removeAnimations(getObjectIdText());
    CC_SAFE_RELEASE_NULL(m_pImageView);
}

bool CATextView::init()
{
    if (!CAView::init())
    {
        return false;
    }
    CAView::setColor(kClear);

    m_pContainerView = CAScrollView::createWithFrame(DRect(0.0f, 0.0f, 0.0f, 0.0f));
    m_pContainerView->setShowsHorizontalScrollIndicator(false);
    m_pContainerView->setHorizontalScrollEnabled(false);
    m_pContainerView->setBounceHorizontal(false);
    m_pContainerView->setHasNextResponder(true);
    m_pContainerView->setBackgroundColor(kClear);
    addSubview(m_pContainerView);

    m_pImageView = CAImageView::create();
    m_pImageView->setShaderProgram(CAShaderCache::getInstance()->programForKey(kCCShader_PositionTextureA8Color));
    // The extra reference keeps the image view alive until the destructor, independent of the
    // scroll view holding it.
    m_pImageView->retain();
    m_pContainerView->addSubview(m_pImageView);

    m_pTextSelView = CATextSelViewEx::create();
    m_pTextSelView->setVisible(false);
    m_pContainerView->addSubview(m_pTextSelView);
    m_pTextArrView = CATextArrowView::create();
    m_pTextArrView->setVisible(false);
    m_pContainerView->addSubview(m_pTextArrView);

    m_iHoriMargins = kDefaultMargin;
    m_iVertMargins = kDefaultMargin;
    // Installed through setBackgroundView, so it is handled like any background set later.
    setBackgroundView(CAScale9ImageView::createWithImage(CAImage::create("source_material/textField_bg.png")));
    return true;
}

// ---------------------------------------------------------------------------
// Geometry and rendering

int CATextView::getLineStep() const
{
    // Example: line height 28 and spacing 0 give 28 + 7 = 35, so line n starts at y = 35n.
    return m_iLineHeight + m_iLineHeight / 4 + m_iLineSpacing;
}

int CATextView::stringWidth(const std::string& text)
{
    return CAFTFontCache::getInstance()->getStringWidth(m_szFontName, m_iFontSize, text);
}

void CATextView::setContentSize(const DExtent& size)
{
    CAView::setContentSize(size);
    const DExtent& content = getContentSize();
    if (m_pBackgroundView)
    {
        m_pBackgroundView->setFrame(getBounds());
    }
    if (m_pContainerView)
    {
        // The scroll container is inset by the vertical margin at top and bottom: a view 200 high
        // with margin 16 puts it at y = 16 with height 168.
        m_pContainerView->setFrame(DRect(0.0f, static_cast<float>(m_iVertMargins), content.width,
                                         content.height - 2.0f * static_cast<float>(m_iVertMargins)));
    }
    // The cursor mark is created on the first resize, because it needs the container to exist.
    if (m_pCursorMark == nullptr && m_pContainerView != nullptr)
    {
        m_pCursorMark = CAView::createWithColor(m_cCursorColor);
        m_pContainerView->addSubview(m_pCursorMark);
        m_pCursorMark->setVisible(false);
        // The new mark starts hidden, so any blink animation under this view's id is dropped.
        CAViewAnimation::removeAnimations(getObjectIdText());
    }
    if (m_pCursorMark)
    {
        // The cursor is 2 units wide and one line tall, reset on every resize.
        m_pCursorMark->setFrame(DRect(0.0f, 0.0f, 2.0f, static_cast<float>(m_iLineHeight)));
    }
    // The wrapping width follows the view's.
    m_bUpdateImage = true;
}

void CATextView::visit()
{
    // Clearing the flag first means the flagged changes cost at most one render per frame.
    if (m_bUpdateImage)
    {
        m_bUpdateImage = false;
        render();
    }
    CAView::visit();
}

void CATextView::render()
{
    if (m_pImageView == nullptr)
    {
        return;
    }
    const bool empty = m_szText.empty();
    const std::string& shown = empty ? m_sPlaceHolder : m_szText;
    // m_cFontColor is recomputed here each time, from either the placeholder colour or the text
    // colour.
    m_cFontColor = empty ? m_cPlaceHdrColor : m_cTextColor;
    // Wrap width is the bounds minus both horizontal margins, clamped to 0: a view 20 wide with
    // margins of 16 gives −12, which becomes 0.
    const int width = static_cast<int>(getBounds().size.width - 2.0f * static_cast<float>(m_iHoriMargins));

    std::vector<_TextViewLineInfo> lines;
    // lines receives each line's byte range and per-character widths and lengths, which the cursor
    // and selection code read.
    CAImage* image = CAFTFontCache::getInstance()->createImageWithString(
        shown.c_str(), m_cFontColor, m_szFontName.c_str(), m_iFontSize, std::max(width, 0), 0, CATextAlignmentLeft,
        CAVerticalTextAlignmentTop, m_bWordWrap, m_iLineSpacing, false, false, false, &lines);
    // The placeholder's lines are not kept.
    m_vLinesText = empty ? std::vector<_TextViewLineInfo>() : lines;

    m_pImageView->setColor(kWhite);
    m_pImageView->setImage(image);
    const DExtent size = image ? image->getContentSize() : DExtent(0.0f, 0.0f);
    // With no image, the image rect is cleared so nothing is drawn.
    if (image == nullptr)
    {
        m_pImageView->setImageRect(DRect(0.0f, 0.0f, 0.0f, 0.0f));
    }
    m_pContainerView->setScrollContentSize(size);
    m_pImageView->setFrame(DRect(static_cast<float>(m_iHoriMargins), 0.0f, size.width, size.height));
    placeCursorAndScroll();
    if (m_pCursorMark)
    {
        // m_curPos remembers the cursor centre; moveCursorByLine takes its x as the column to
        // keep.
        m_curPos = m_pCursorMark->getCenterOrigin();
    }
}

// Linear search for the first line whose inclusive byte range holds position; if two ranges touch,
// the earlier line wins. Returns −1 when no line matches, including when there are no lines at
// all.
int CATextView::lineOf(int position) const
{
    for (size_t i = 0; i < m_vLinesText.size(); ++i)
    {
        const _TextViewLineInfo& line = m_vLinesText[i];
        if (static_cast<int>(line.iStartCharLocation) <= position &&
            position <= static_cast<int>(line.iEndCharLocation))
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// x is the margin plus the width of the line's text from its start up to position. Both ends are
// clamped to the text size and end never precedes begin; a line index out of range yields just the
// margin.
float CATextView::xOfPosition(int line, int position)
{
    if (line < 0 || line >= static_cast<int>(m_vLinesText.size()))
    {
        return static_cast<float>(m_iHoriMargins);
    }
    int begin = static_cast<int>(m_vLinesText[static_cast<size_t>(line)].iStartCharLocation);
    begin = std::min(begin, static_cast<int>(m_szText.size()));
    const int end = std::max(begin, std::min(position, static_cast<int>(m_szText.size())));
    std::string prefix = m_szText.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
    // A prefix starting with the line break drops it, so the break adds no width.
    if (!prefix.empty() && prefix[0] == '\n')
    {
        prefix.erase(0, 1);
    }
    return static_cast<float>(m_iHoriMargins + stringWidth(prefix));
}

void CATextView::placeCursorAndScroll()
{
    const int line = lineOf(m_iCurPos);
    // With no line found (empty text, for example) the cursor sits at the start of the first line.
    DPoint centre(static_cast<float>(m_iHoriMargins), static_cast<float>(m_iLineHeight) / 2.0f);
    if (line >= 0)
    {
        centre = DPoint(xOfPosition(line, m_iCurPos),
                        static_cast<float>(m_iLineHeight) / 2.0f + static_cast<float>(line * getLineStep()));
    }
    if (m_pCursorMark)
    {
        m_pCursorMark->setCenterOrigin(centre);
    }
    if (m_pContainerView == nullptr)
    {
        return;
    }
    const float visible = getBounds().size.height - 2.0f * static_cast<float>(m_iVertMargins);
    // y is the cursor centre relative to the visible top of the container.
    const float y = centre.y - m_pContainerView->getContentOffset().y;
    const float half = static_cast<float>(m_iLineHeight) / 2.0f;
    if (y < 0.0f)
    {
        // Scrolls up so the cursor's line starts at the top edge.
        m_pContainerView->setContentOffset(DPoint(0.0f, centre.y - half), true);
    }
    else if (y > visible)
    {
        // Scrolls down so the line ends at the bottom edge: visible 168, centre 224 and offset 0
        // give a new offset of 224 − (168 − 14) = 70.
        m_pContainerView->setContentOffset(DPoint(0.0f, centre.y - (visible - half)), true);
    }
}

// Maps a point in view space to a line and byte offset, stores the offset in m_iCurPos, and
// returns the line and cursor x through the out parameters.
void CATextView::locateCursor(const DPoint& viewPoint, int& line, float& x)
{
    line = 0;
    if (m_vLinesText.empty())
    {
        // Nothing laid out: the cursor stays where it is.
        x = static_cast<float>(m_iHoriMargins) +
            static_cast<float>(stringWidth(m_szText.substr(0, static_cast<size_t>(m_iCurPos))));
        return;
    }
    // The point is taken relative to the text: the margins come off.
    const float offsetY = m_pContainerView ? m_pContainerView->getContentOffset().y : 0.0f;
    const float contentY = viewPoint.y - static_cast<float>(m_iVertMargins) + offsetY;
    const float textX = std::max(0.0f, viewPoint.x - static_cast<float>(m_iHoriMargins));
    const int count = static_cast<int>(m_vLinesText.size());
    // The step is at least 1, so the division below cannot be by zero.
    const int step = std::max(getLineStep(), 1);
    const float fromTop = static_cast<float>(static_cast<int>(contentY));
    line = fromTop < 0.0f ? 0 : static_cast<int>(fromTop / static_cast<float>(step));
    if (line >= count)
    {
        line = count - 1;
    }

    const _TextViewLineInfo& info = m_vLinesText[static_cast<size_t>(line)];
    int position = static_cast<int>(info.iStartCharLocation);
    size_t first = 0;
    // A line after a line break starts with the break's own record, which
    // lies before the line's begin.
    if (!info.TextAttrVect.empty() && position > 0 && position <= static_cast<int>(m_szText.size()) &&
        m_szText[static_cast<size_t>(position - 1)] == '\n' && info.TextAttrVect[0].charLength == 1 &&
        info.TextAttrVect[0].charWidth == 0.0f)
    {
        first = 1;
    }
    int acc = 0;
    int half = 0;
    // Each character owns the span from its left neighbour's midpoint to its own midpoint, so the
    // cursor lands before whichever character is nearer. With widths 20 and 20 and textX 25, the
    // loop stops at the second character, after the first. A point past every character leaves
    // position at the line's end.
    for (size_t i = first; i < info.TextAttrVect.size(); ++i)
    {
        const _TextAttribute& c = info.TextAttrVect[i];
        if (static_cast<float>(acc - half) <= textX && textX < static_cast<float>(acc) + c.charWidth * 0.5f)
        {
            break;
        }
        acc = static_cast<int>(static_cast<float>(acc) + c.charWidth);
        position += c.charLength;
        half = static_cast<int>(c.charWidth * 0.5f);
    }
    // Clamped in case the line's records run past the end of the text.
    m_iCurPos = std::min(position, static_cast<int>(m_szText.size()));
    x = xOfPosition(line, m_iCurPos);
}

void CATextView::setCursorCentreAndArrow(int line, float x)
{
    // Same y as placeCursorAndScroll, except the half line height is rounded down as an integer.
    const DPoint centre(x, static_cast<float>(getLineStep() * line) + static_cast<float>(m_iLineHeight / 2));
    if (m_pCursorMark)
    {
        m_pCursorMark->setCenterOrigin(centre);
    }
    const float offsetY = m_pContainerView ? m_pContainerView->getContentOffset().y : 0.0f;
    if (m_pTextArrView)
    {
        // The arrow hangs kArrowDrop line heights below the cursor, shifted by the scroll offset.
        m_pTextArrView->show(
            DPoint(centre.x, centre.y + kArrowDrop * static_cast<float>(m_iLineHeight) + offsetY));
    }
}

// Builds one rect per selected line, in the container's scrolled coordinates.
std::vector<DRect> CATextView::selectionRects()
{
    std::vector<DRect> rects;
    // Start and end are ordered, so a selection dragged backwards gives the same rects.
    const int start = std::min(m_iSelStart, m_iSelEnd);
    const int end = std::max(m_iSelStart, m_iSelEnd);
    int startLine = lineOf(start);
    int endLine = lineOf(end);
    startLine = std::max(startLine, 0);
    endLine = std::max(endLine, 0);
    // The raw lineOf result is passed on, so an offset outside every line gets x = margin.
    const float xs = xOfPosition(lineOf(start), start);
    const float xe = xOfPosition(lineOf(end), end);
    const float width = getFrame().size.width;
    const float margin = static_cast<float>(m_iHoriMargins);
    const float step = static_cast<float>(getLineStep());
    const float lineHeight = static_cast<float>(m_iLineHeight);
    if (startLine == endLine)
    {
        // Example: on one line from x 40 to 100, the rect is 60 wide and one line tall.
        rects.push_back(DRect(xs, startLine * step, xe - xs, lineHeight));
    }
    else
    {
        // The first and middle rects are a full step tall so the gaps between lines are filled;
        // the last is only one line tall.
        rects.push_back(DRect(xs, startLine * step, width - xs - margin, step));
        for (int i = startLine + 1; i < endLine; ++i)
        {
            rects.push_back(DRect(margin, i * step, width - 2.0f * margin, step));
        }
        rects.push_back(DRect(margin, endLine * step, xe - margin, lineHeight));
    }
    const float offsetY = m_pContainerView ? m_pContainerView->getContentOffset().y : 0.0f;
    for (DRect& rect : rects)
    {
        rect.origin.y += offsetY;
    }
    return rects;
}

// ---------------------------------------------------------------------------
// Editing

void CATextView::insertText(const char* text, int len)
{
    if (text == nullptr || len < 1)
    {
        return;
    }
    const std::string inserted(text, static_cast<size_t>(len));
    std::u32string codes;
    if (!UTF8ToUTF32String(inserted, codes))
    {
        // Not UTF-8: the renderer could draw nothing of the whole text.
        return;
    }
    // Either hook returning true cancels the insert; the first hook also receives the byte offset.
    if (m_pTextViewDelegate != nullptr)
    {
        if (m_pTextViewDelegate->textViewWillInsertText(this, text, len, m_iCurPos) ||
            m_pTextViewDelegate->textViewShouldInsertText(this, text, len))
        {
            return;
        }
    }
    // Typed text replaces a selection. deleteSelection also closes any edit menu.
    deleteSelection();
    m_szText.insert(static_cast<size_t>(m_iCurPos), inserted);
    // The cursor moves by bytes: inserting a 3-byte UTF-8 character advances it by 3.
    m_iCurPos += len;
    m_iSelStart = m_iSelEnd = m_iCurPos;
    render();
}

// Returns whether anything was removed. The edit menu is hidden even when the selection is empty.
bool CATextView::deleteSelection()
{
    CATextToolBarView::hide();
    if (m_iSelStart == m_iSelEnd)
    {
        return false;
    }
    const int start = std::min(m_iSelStart, m_iSelEnd);
    // setText re-renders and puts the cursor at the end, so the cursor is moved back to the
    // selection start afterwards.
    setText(CATextEditing::withoutSelection(m_szText, m_iSelStart, m_iSelEnd));
    m_iCurPos = start;
    m_iSelStart = m_iSelEnd = start;
    showCursor();
    placeCursorAndScroll();
    if (m_pTextSelView)
    {
        m_pTextSelView->hide();
    }
    return true;
}

void CATextView::setText(const std::string& text)
{
    CATextViewDelegate* delegate = m_pTextViewDelegate;
    // With the delegate detached, the new text is neither vetoed nor reported. If the text is not
    // UTF-8, insertText drops it and the view is left empty.
    m_pTextViewDelegate = nullptr;
    m_szText.clear();
    m_iCurPos = 0;
    m_vLinesText.clear();
    m_iSelStart = m_iSelEnd = 0;
    insertText(text.c_str(), static_cast<int>(text.size()));
    m_pTextViewDelegate = delegate;
    // render follows directly, so a pending flagged render is redundant.
    m_bUpdateImage = false;
    render();
}

void CATextView::deleteBackward()
{
    if (m_iCurPos == 0 || m_szText.empty())
    {
        return;
    }
    int start = 0;
    int length = 0;
    // backspaceRange supplies the bytes to remove; they are passed to the delegate so it can
    // inspect or veto the deletion.
    CATextEditing::backspaceRange(m_szText, m_iCurPos, m_iSelStart, m_iSelEnd, start, length);
    const std::string deleted = m_szText.substr(static_cast<size_t>(start), static_cast<size_t>(length));
    if (m_pTextViewDelegate != nullptr)
    {
        if (m_pTextViewDelegate->textViewWillDeleteBackward(this, deleted.c_str(), length, start) ||
            m_pTextViewDelegate->textViewShouldDeleteBackward(this, deleted.c_str(), length))
        {
            return;
        }
    }
    // With a selection, backspace removes just the selection.
    if (deleteSelection())
    {
        return;
    }
    m_szText.erase(static_cast<size_t>(m_iCurPos - length), static_cast<size_t>(length));
    m_iCurPos -= length;
    m_iSelStart = m_iSelEnd = m_iCurPos;
    render();
    if (m_pTextArrView)
    {
        m_pTextArrView->hide();
    }
}

// Composing text is inserted and then selected, so the next composition or edit replaces it
// through deleteSelection.
void CATextView::setMarkedText(const char* text, int len)
{
    deleteSelection();
    const int start = m_iCurPos;
    insertText(text, len);
    m_iSelStart = start;
    m_iSelEnd = m_iCurPos;
    if (m_pTextSelView && m_iSelStart != m_iSelEnd)
    {
        m_pTextSelView->showHighlights(this, selectionRects());
    }
}

void CATextView::replaceText(int start, const char* text, int before, int count)
{
    (void)start;
    if (!m_bReplaceStarted)
    {
        // The very first replacement of the view's life is dropped.
        m_bReplaceStarted = true;
        return;
    }
    // before is applied as that many backspaces, each going through the delegate.
    for (int i = 0; i < before; ++i)
    {
        deleteBackward();
    }
    if (count >= 1 && text != nullptr)
    {
        // The whole C string is inserted; count only has to be at least 1.
        insertText(text, static_cast<int>(std::char_traits<char>::length(text)));
    }
}

// The arrow and cursor are hidden while the selection highlights are shown.
void CATextView::showSelection()
{
    if (m_pTextArrView)
    {
        m_pTextArrView->hide();
    }
    if (m_pTextSelView)
    {
        m_pTextSelView->show(this, selectionRects(), static_cast<float>(m_iLineHeight));
    }
    hideCursor();
}

void CATextView::selectAll()
{
    m_iSelStart = 0;
    m_iSelEnd = m_iCurPos = static_cast<int>(m_szText.size());
    showSelection();
}

void CATextView::ccSelect()
{
    if (m_szText.empty())
    {
        return;
    }
    // Selects the character before the cursor, or the first character when the cursor is at the
    // start; the cursor moves to the selection's start in the first case and to its end in the
    // second.
    if (m_iCurPos > 0)
    {
        m_iSelStart = CATextEditing::previousCharStart(m_szText, m_iCurPos);
        m_iSelEnd = m_iCurPos;
        m_iCurPos = m_iSelStart;
    }
    else
    {
        m_iSelStart = 0;
        m_iSelEnd = CATextEditing::nextCharEnd(m_szText, 0);
        m_iCurPos = m_iSelEnd;
    }
    showSelection();
}

void CATextView::moveSelectionHandle(bool start, const DPoint& point)
{
    int line = 0;
    float x = 0.0f;
    // locateCursor writes m_iCurPos as a side effect, so the cursor is saved and restored around
    // it.
    const int saved = m_iCurPos;
    locateCursor(convertToViewSpace(point), line, x);
    const int p = m_iCurPos;
    m_iCurPos = saved;
    if (start)
    {
        // A handle that would reach or cross the other handle is ignored, so the selection never
        // becomes empty or reversed.
        if (p < m_iSelEnd)
        {
            m_iSelStart = p;
        }
    }
    else if (m_iSelStart < p)
    {
        m_iSelEnd = p;
    }
    m_iCurPos = p;
    placeCursorAndScroll();
    showSelection();
}

void CATextView::moveCursorLeft()
{
    if (m_iCurPos <= 0 || m_szText.empty())
    {
        return;
    }
    m_iCurPos = CATextEditing::previousCharStart(m_szText, m_iCurPos);
    // Any selection is dropped by resetting both ends to 0.
    m_iSelStart = m_iSelEnd = 0;
    placeCursorAndScroll();
    if (m_pCursorMark)
    {
        m_curPos = m_pCursorMark->getCenterOrigin();
    }
}

void CATextView::moveCursorRight()
{
    if (m_iCurPos >= static_cast<int>(m_szText.size()) || m_szText.empty())
    {
        return;
    }
    m_iCurPos = CATextEditing::nextCharEnd(m_szText, m_iCurPos);
    m_iSelStart = m_iSelEnd = 0;
    placeCursorAndScroll();
    if (m_pCursorMark)
    {
        m_curPos = m_pCursorMark->getCenterOrigin();
    }
}

void CATextView::moveCursorUp()
{
    moveCursorByLine(-1);
}

void CATextView::moveCursorDown()
{
    moveCursorByLine(1);
}

void CATextView::moveCursorByLine(int lines)
{
    // Nothing happens at offset 0, with empty text, with a visible selection, or before the cursor
    // mark exists.
    if (m_iCurPos == 0 || m_szText.empty() || (m_pTextSelView && m_pTextSelView->hasSelection()) ||
        m_pCursorMark == nullptr)
    {
        return;
    }
    const DPoint c = m_pCursorMark->getCenterOrigin();
    const float offsetY = m_pContainerView->getContentOffset().y;
    // One line step up or down, in the view's coordinates.
    const DPoint target(m_curPos.x, c.y + static_cast<float>(lines * getLineStep()) - offsetY +
                                        static_cast<float>(m_iVertMargins));
    // Down stops at the view's bottom edge.
    if (lines > 0 && !getBounds().containsPoint(target))
    {
        return;
    }
    becomeFirstResponder();
    int line = 0;
    float x = 0.0f;
    locateCursor(target, line, x);
    showCursor();
    setCursorCentreAndArrow(line, x);
    m_iSelStart = m_iSelEnd = m_iCurPos;
    placeCursorAndScroll();
}

void CATextView::moveCursorToPoint(const DPoint& point)
{
    int line = 0;
    float x = 0.0f;
    locateCursor(convertToViewSpace(point), line, x);
    // Any selection is dropped by resetting both ends to 0.
    m_iSelStart = m_iSelEnd = 0;
    placeCursorAndScroll();
    setCursorCentreAndArrow(line, x);
}

void CATextView::copyToClipboard()
{
    setClipboardText(CATextEditing::selectedText(m_szText, m_iSelStart, m_iSelEnd));
}

void CATextView::cutToClipboard()
{
    // Copying comes first, because deleting clears the selection.
    copyToClipboard();
    deleteSelection();
}

void CATextView::pasteFromClipboard()
{
    // Pasted text goes through insertText, so it replaces any selection and can be vetoed by the
    // delegate.
    const std::string text = getClipboardText();
    insertText(text.c_str(), static_cast<int>(text.size()));
}

void CATextView::ccPasteFromClipboard()
{
    // The cc wrappers are parameterless entry points that menus call through callfunc_selector.
    pasteFromClipboard();
}

void CATextView::ccSelectAll()
{
    selectAll();
}

void CATextView::ccCutToClipboard()
{
    cutToClipboard();
}

void CATextView::ccCopyToClipboard()
{
    copyToClipboard();
}

const char* CATextView::getContentText()
{
    return m_szText.c_str();
}

// Counts the bytes before the cursor that are not UTF-8 continuation bytes, which gives a
// character count: "aé" with the cursor at byte 3 returns 2.
int CATextView::getCursorPosition()
{
    int count = 0;
    for (int i = 0; i < m_iCurPos && i < static_cast<int>(m_szText.size()); ++i)
    {
        if (!CATextEditing::isContinuation(static_cast<unsigned char>(m_szText[static_cast<size_t>(i)])))
        {
            ++count;
        }
    }
    return count;
}

// ---------------------------------------------------------------------------
// Keyboard

bool CATextView::canAttachWithIME()
{
    // Refuses when already attached; otherwise the delegate, if set, may veto.
    if (m_bAttached)
    {
        return false;
    }
    return m_pTextViewDelegate ? m_pTextViewDelegate->textViewShouldAttachKeyboard(this) : true;
}

bool CATextView::canDetachWithIME()
{
    if (!m_bAttached)
    {
        return false;
    }
    return m_pTextViewDelegate ? m_pTextViewDelegate->textViewShouldDetachKeyboard(this) : true;
}

void CATextView::didDetachWithIME()
{
    hideCursor();
    m_bAttached = false;
}

void CATextView::didAttachWithIME()
{
    showCursor();
    m_bAttached = true;
}

bool CATextView::attachWithIME()
{
    // The keyboard opens only when the base attach succeeds.
    if (!CAIMEDelegate::attachWithIME())
    {
        return false;
    }
    CATextEditing::openKeyboard(m_keyboardType, m_keyBoardReturnType);
    return true;
}

bool CATextView::detachWithIME()
{
    if (!CAIMEDelegate::detachWithIME())
    {
        return false;
    }
    CATextEditing::closeKeyboard();
    if (m_pTextArrView)
    {
        m_pTextArrView->hide();
    }
    return true;
}

void CATextView::keyboardHeightChanged(int height)
{
    // A keyboard going away (height 0) takes nothing: only one that shows
    // makes the view the first responder.
    if (height > 0)
    {
        CAResponder::becomeFirstResponder();
    }
    if (m_pTextViewDelegate)
    {
        m_pTextViewDelegate->keyboardHeightChanged(height);
    }
}

void CATextView::keyboardReturn()
{
    // Return goes through insertText, so the delegate can veto the newline.
    insertText("\n", 1);
}

void CATextView::keyboardWillHide(CAIMEKeyboardNotificationInfo& info)
{
    (void)info;
    // Collapsing the selection first leaves deleteSelection removing no text; it then only hides
    // the edit menu.
    m_iSelStart = m_iSelEnd = m_iCurPos;
    deleteSelection();
    // A composition's highlight must not outlive the keyboard.
    if (m_pTextSelView)
    {
        m_pTextSelView->hide();
    }
}

void CATextView::resetEditing()
{
    // Drops keyboard, cursor and highlights without resigning first responder.
    detachWithIME();
    hideCursor();
    if (m_pTextSelView)
    {
        m_pTextSelView->hide();
    }
}

// ---------------------------------------------------------------------------
// Focus and touches

bool CATextView::becomeFirstResponder()
{
    // Other text responders are reset before this view takes focus.
    CATextResponder::resetOtherResponders(this);
    if (!CAResponder::becomeFirstResponder())
    {
        return false;
    }
    // The result reports keyboard attachment; the cursor is shown even when attachment fails.
    const bool attached = attachWithIME();
    showCursor();
    return attached;
}

bool CATextView::resignFirstResponder()
{
    if (!CAResponder::resignFirstResponder())
    {
        return false;
    }
    // The result reports the keyboard detach, not the resign.
    const bool detached = detachWithIME();
    hideCursor();
    if (m_pTextSelView)
    {
        m_pTextSelView->hide();
    }
    return detached;
}

void CATextView::showCursor()
{
    // Blinking is keyed by this view's id, the same key the destructor and setContentSize use to
    // remove animations.
    CATextEditing::startBlinking(m_pCursorMark, getObjectIdText());
}

void CATextView::hideCursor()
{
    CATextEditing::stopBlinking(m_pCursorMark, getObjectIdText());
}

void CATextView::closeOwnOverlays()
{
    CATextToolBarView::closeMenusOf(this);
}

void CATextView::willExit()
{
    CAView::willExit();
    resignFirstResponder();
    // Not first responder (a menu was) and still attached: the keyboard
    // must not stay open for a view that has gone.
    detachWithIME();
    hideCursor();
    if (m_pTextSelView)
    {
        m_pTextSelView->hide();
    }
    // Any menu still owned by or targeting this view is closed once the view leaves.
    closeOwnOverlays();
}

void CATextView::didEnter()
{
    CAView::didEnter();
    // Draws the placeholder as soon as the view enters.
    if (!m_sPlaceHolder.empty())
    {
        render();
    }
}

bool CATextView::touchBegan(CATouch* touch, CAEvent* event)
{
    // Touches that begin outside reach the first responder too; only one on
    // the view may become a long press.
    if (!getBounds().containsPoint(convertTouchToViewSpace(touch)))
    {
        return true;
    }
    return CATouchView::touchBegan(touch, event);
}

void CATextView::touchMoved(CATouch* touch, CAEvent* event)
{
    // Any movement marks the touch as a drag, so touchEnded will not move the cursor.
    m_bMoved = true;
    CATouchView::touchMoved(touch, event);
}

void CATextView::touchEnded(CATouch* touch, CAEvent* event)
{
    // While a menu shows, the tap is left to the menu and the cursor stays put.
    if (CATextToolBarView::isShowing())
    {
        CATouchView::touchEnded(touch, event);
        return;
    }
    if (m_bMoved)
    {
        m_bMoved = false;
        CATouchView::touchEnded(touch, event);
        return;
    }
    // The retain/release pair keeps the view alive across the focus changes below.
    retain();
    const DPoint point = convertTouchToViewSpace(touch);
    if (!getBounds().containsPoint(point))
    {
        // A tap outside the view, which touchBegan still accepts, gives up focus.
        resignFirstResponder();
    }
    else if (m_pTextSelView == nullptr || !m_pTextSelView->hasSelection())
    {
        // A tap inside places the cursor only when no selection is shown.
        becomeFirstResponder();
        int line = 0;
        float x = 0.0f;
        locateCursor(point, line, x);
        showCursor();
        setCursorCentreAndArrow(line, x);
        if (m_pCursorMark)
        {
            m_curPos = m_pCursorMark->getCenterOrigin();
        }
        m_iSelStart = m_iSelEnd = m_iCurPos;
    }
    CATouchView::touchEnded(touch, event);
    release();
}

void CATextView::longPressed(CATouch* touch, CAEvent* event)
{
    (void)touch;
    (void)event;
    // No second menu opens over a selection or an existing menu.
    if ((m_pTextSelView && m_pTextSelView->hasSelection()) || CATextToolBarView::isShowing())
    {
        return;
    }
    // The flag passed is whether the view holds any text.
    CATextEditing::showEditMenu(this, callfunc_selector(CATextView::ccPasteFromClipboard),
                                callfunc_selector(CATextView::ccSelectAll), callfunc_selector(CATextView::ccSelect),
                                !m_szText.empty(), this);
}

// ---------------------------------------------------------------------------
// Properties

const CAColorRGBA8& CATextView::getColor()
{
    return m_cFontColor;
}

void CATextView::setColor(const CAColorRGBA8& color)
{
    // Flags a re-render; render then chooses the text or placeholder colour for the image.
    m_cFontColor = color;
    m_bUpdateImage = true;
    requestRedraw();
}

CAView* CATextView::getBackgroundView()
{
    return m_pBackgroundView;
}

void CATextView::setBackgroundView(CAView* view)
{
    CATextEditing::replaceBackgroundView(this, m_pBackgroundView, view);
}

CATextViewDelegate* CATextView::getTextViewDelegate()
{
    return m_pTextViewDelegate;
}

void CATextView::setTextViewDelegate(CATextViewDelegate* delegate)
{
    m_pTextViewDelegate = delegate;
}

const std::string& CATextView::getPlaceHolder()
{
    return m_sPlaceHolder;
}

void CATextView::setPlaceHolder(const std::string& placeHolder)
{
    // Placeholder and text colour setters render at once, unlike the flagged setters.
    m_sPlaceHolder = placeHolder;
    render();
}

const CAColorRGBA8& CATextView::getPlaceHolderColor()
{
    return m_cPlaceHdrColor;
}

void CATextView::setPlaceHolderColor(const CAColorRGBA8& color)
{
    m_cPlaceHdrColor = color;
    render();
}

const CAColorRGBA8& CATextView::getTextColor()
{
    return m_cTextColor;
}

void CATextView::setTextColor(const CAColorRGBA8& color)
{
    m_cTextColor = color;
    render();
}

const CAColorRGBA8& CATextView::getCursorColor()
{
    return m_cCursorColor;
}

void CATextView::setCursorColor(const CAColorRGBA8& color)
{
    m_cCursorColor = color;
    // The mark may not exist until the first setContentSize; the stored colour is used when it is
    // created.
    if (m_pCursorMark)
    {
        m_pCursorMark->setColor(color);
    }
}

const std::string& CATextView::getText()
{
    return m_szText;
}

int CATextView::getFontSize()
{
    return m_iFontSize;
}

void CATextView::setFontSize(int size)
{
    m_iFontSize = size;
    fontChanged();
}

void CATextView::fontChanged()
{
    // Line height follows the font, and the cursor mark is resized to match.
    m_iLineHeight = CAImage::getFontHeight(m_szFontName, m_iFontSize);
    if (m_pCursorMark)
    {
        m_pCursorMark->setFrame(DRect(0.0f, 0.0f, 2.0f, static_cast<float>(m_iLineHeight)));
    }
    m_bUpdateImage = true;
    requestRedraw();
}

bool CATextView::isWordWrap()
{
    return m_bWordWrap;
}

void CATextView::setWordWrap(bool wordWrap)
{
    m_bWordWrap = wordWrap;
    m_bUpdateImage = true;
    requestRedraw();
}

int CATextView::getLineSpacing()
{
    return m_iLineSpacing;
}

void CATextView::setLineSpacing(int lineSpacing)
{
    m_iLineSpacing = lineSpacing;
    m_bUpdateImage = true;
    requestRedraw();
}

int CATextView::getHorizontalMargins()
{
    return m_iHoriMargins;
}

void CATextView::setHorizontalMargins(int margin)
{
    // Only stored; margins take effect at the next render or setContentSize.
    m_iHoriMargins = margin;
}

int CATextView::getVerticalMargins()
{
    return m_iVertMargins;
}

void CATextView::setVerticalMargins(int margin)
{
    m_iVertMargins = margin;
}

const std::string& CATextView::getFontName()
{
    return m_szFontName;
}

void CATextView::setFontName(const std::string& fontName)
{
    m_szFontName = fontName;
    fontChanged();
}

int CATextView::getInputType()
{
    return m_iInputType;
}

void CATextView::setInputType(int type)
{
    m_iInputType = type;
}

void CATextView::setBackgroundColor(const CAColorRGBA8& color)
{
    // The colour goes to the scroll container; the view itself stays clear.
    if (m_pContainerView)
    {
        m_pContainerView->setBackgroundColor(color);
    }
}

} // namespace CAKit
