#ifndef CAKIT_DRAWING_CALABEL_H
#define CAKIT_DRAWING_CALABEL_H

#include <functional>
#include <string>

#include "CAKit/drawing/CAFreeTypeFont.h"
#include "CAKit/widgets/CATouchView.h"

namespace CAKit {

// The framework's text view: a UTF-8 text in one font, size and colour, laid
// out in the view's bounds and rendered into one image. Rendering is lazy:
// a change of a text property marks the label, and the image is made again
// at the next visit (or when the label enters the tree).
//
// The colour of a label is its text colour. The view's own colour stays
// opaque white while a text image is shown, so the text is not tinted twice;
// the colour's alpha becomes the view's alpha.
class CALabel : public CATouchView
{
public:
    static CALabel* createWithFrame(const DRect& rect);
    static CALabel* createWithCenter(const DRect& rect);

    CALabel();
    virtual ~CALabel();

    virtual bool initWithFrame(const DRect& rect) override;
    virtual bool initWithCenter(const DRect& rect) override;
    virtual void didEnter() override;
    virtual void visit() override;
    virtual const CAColorRGBA8& getColor() override;
    virtual void setColor(const CAColorRGBA8& color) override;
    virtual void setContentSize(const DExtent& size) override;
    virtual void updateVertexRect() override;

    // With copying enabled, shows the copy menu.
    virtual void longPressed(CATouch* touch, CAEvent* event) override;

    virtual const std::string& getText();
    virtual void setText(const std::string& text);
    virtual int getFontSize();
    virtual void setFontSize(int fontSize);
    virtual bool isWordWrap();
    virtual void setWordWrap(bool wordWrap);
    virtual bool isBold();
    virtual void setBold(bool bold);
    virtual bool isUnderLine();
    virtual void setUnderLine(bool underLine);
    virtual bool isItalics();
    virtual void setItalics(bool italics);
    virtual int getLineSpacing();
    virtual void setLineSpacing(int lineSpacing);
    virtual const std::string& getFontName();
    virtual void setFontName(const std::string& fontName);
    virtual CAVerticalTextAlignment getVerticalTextAlignment();
    virtual void setVerticalTextAlignment(CAVerticalTextAlignment alignment);
    virtual CATextAlignment getTextAlignment();
    virtual void setTextAlignment(CATextAlignment alignment);
    virtual const DExtent& getDimensions();
    virtual void setDimensions(const DExtent& dimensions);
    virtual unsigned int getNumberOfLine();
    virtual void setNumberOfLine(unsigned int numberOfLine);
    virtual bool isEnableCopy();
    virtual void setEnableCopy(bool enableCopy);
    virtual DExtent getLabelSize();

    // The edit-menu action: puts the text on the clipboard.
    void ccCopyToClipboard();

    // The copy menu comes from the text-editing views, which build on the
    // label; they install how it is shown (an edit menu with one entry,
    // "复制", whose action is ccCopyToClipboard). Until then a long press
    // shows nothing.
    typedef std::function<void(CALabel* label)> CopyMenuPresenter;
    static void setCopyMenuPresenter(const CopyMenuPresenter& presenter);

    // The update is pending (the image is rendered at the next visit).
    bool isUpdatePending() const { return m_bUpdateImage; }
    // Distance of the text area below the top of the view.
    float getVerticalOffset() const { return m_fTextHeightOffset; }
    // Number of text images made so far (renderings).
    unsigned long getRenderCount() const { return m_uRenderCount; }

protected:
    void markForUpdate();
    // Marks only when there is a text to render again.
    void markIfText();
    void updateImage();

    std::string m_nText;
    int m_nFontSize;
    bool m_bWordWrap;
    bool m_bBold;
    bool m_bUnderLine;
    bool m_bItalics;
    int m_iLineSpacing;
    std::string m_nfontName;
    CAVerticalTextAlignment m_nVerticalTextAlignmet;
    CATextAlignment m_nTextAlignment;
    DExtent m_nDimensions;
    unsigned int m_nNumberOfLine;
    bool m_bEnableCopy;
    DExtent m_cLabelSize;
    bool m_bUpdateImage;
    float m_fTextHeightOffset;
    CAColorRGBA8 m_cFontColor;
    unsigned long m_uRenderCount;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CALABEL_H
