/*
 * Feeds a web page's frames into the single GL texture of the CAImage base. The first frame, or a
 * frame of a new size, makes new storage with glTexImage2D and sets the image's pixel size,
 * content size and full texture coordinates. Later frames of the same size overwrite those pixels
 * in place with glTexSubImage2D.
 */
#include "CAKit/platform/linux/CAWebFrameImage.h"

#include "CAKit/drawing/CAGL.h"
#include "CAKit/drawing/CAGLExtensions.h"
#include "CAKit/drawing/CAGLStateCache.h"

namespace CAKit {

CAWebFrameImage* CAWebFrameImage::create()
{
    CAWebFrameImage* image = new CAWebFrameImage();
    image->autorelease();
    return image;
}

CAWebFrameImage::CAWebFrameImage()
    : m_uUploads(0)
{
    // Declares the format every frame arrives in: 8-bit RGBA with premultiplied alpha.
    m_ePixelFormat = CAImagePixelFormat_RGBA8888;
    m_bHasAlpha = true;
    m_bHasPremultipliedAlpha = true;
}

bool CAWebFrameImage::updateFrame(const unsigned char* rgba, unsigned int width, unsigned int height)
{
    // Rejects a bad frame, or a call with no current context, before any GL call is made.
    if (rgba == nullptr || width == 0 || height == 0 || !CAGLExtensions::hasCurrentContext())
    {
        return false;
    }
    // RGBA rows are always a multiple of 4 bytes, so an alignment of 4 matches every width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (m_uName == 0 || width != m_uPixelsWide || height != m_uPixelsHigh)
    {
        if (m_uName != 0)
        {
            glStateDeleteTexture(m_uName);
        }
        m_uName = createTextureName();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba);
        m_uPixelsWide = width;
        m_uPixelsHigh = height;
        m_tContentSize = DExtent(static_cast<float>(width), static_cast<float>(height));
        // The texture is exactly the frame's size with no padding, so the whole texture is drawn.
        m_fMaxS = 1.0f;
        m_fMaxT = 1.0f;
    }
    else
    {
        glStateBindTexture2D(m_uName);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA,
                        GL_UNSIGNED_BYTE, rgba);
    }
    m_bTextureUploaded = true;
    // Counts uploads of both kinds, new storage and in-place.
    ++m_uUploads;
    return true;
}

} // namespace CAKit
