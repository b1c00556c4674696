/*
 * Caches one FreeType face per clamped size behind a function-local singleton; setFontSize loads
 * each size once and afterwards only switches m_pCurrentFace.
 */
#include "CAKit/drawing/CATempTypeFont.h"

namespace CAKit {

CATempTypeFont* CATempTypeFont::getInstance()
{
    static CATempTypeFont s_instance;
    return &s_instance;
}

CATempTypeFont::CATempTypeFont()
    : m_pCurrentFace(nullptr)
{
}

CATempTypeFont::~CATempTypeFont()
{
    // The base destructor releases m_face; the faces of the map are ours.
    m_face = nullptr;
    for (auto& entry : m_faces)
    {
        m_face = entry.second;
        releaseFace();
    }
    m_faces.clear();
    m_pCurrentFace = nullptr;
}

void CATempTypeFont::setFontSize(int fontSize)
{
    // Sizes below 1 clamp to 1, so 0 and -5 share key 1.
    const unsigned long key = static_cast<unsigned long>(fontSize < 1 ? 1 : fontSize);
    auto found = m_faces.find(key);
    if (found == m_faces.end())
    {
        m_face = nullptr;
        if (!initWithFont("arial.ttf", static_cast<int>(key)))
        {
            releaseFace();
        }
        if (m_fontData)
        {
            m_faceData.push_back(m_fontData);
        }
        found = m_faces.emplace(key, m_face).first;
        // Clearing m_face hands the face to the map, so the base destructor leaves it alone;
        // m_faceData keeps its bytes alive after m_fontData is reset.
        m_face = nullptr;
        m_fontData.reset();
    }
    m_pCurrentFace = found->second;
}

} // namespace CAKit
