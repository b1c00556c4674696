#ifndef CAKIT_DRAWING_CATEMPTYPEFONT_H
#define CAKIT_DRAWING_CATEMPTYPEFONT_H

#include <map>
#include <memory>
#include <vector>

#include "CAKit/drawing/CAFreeTypeFont.h"

namespace CAKit {

// The fallback font: characters that a font lacks are looked up here. It
// keeps one face of "arial.ttf" (which resolves like any font name, so the
// default font when the bundle has no such file) per pixel size.
class CATempTypeFont : public CAFreeTypeFont
{
public:
    // The process-wide fallback font.
    static CATempTypeFont* getInstance();

    CATempTypeFont();
    virtual ~CATempTypeFont();

    // Makes the face of size current, loading it on first use.
    void setFontSize(int fontSize);
    // The current face; null before setFontSize or when loading failed.
    FT_Face getCurrentFace() const { return m_pCurrentFace; }

private:
    FT_Face m_pCurrentFace;
    std::map<unsigned long, FT_Face> m_faces;
    // The bytes every face of the map reads.
    std::vector<std::shared_ptr<const std::vector<unsigned char>>> m_faceData;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CATEMPTYPEFONT_H
