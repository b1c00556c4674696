#ifndef CAKIT_PLATFORM_LINUX_CAWEBFRAMEIMAGE_H
#define CAKIT_PLATFORM_LINUX_CAWEBFRAMEIMAGE_H

#include "CAKit/drawing/CAImage.h"

namespace CAKit {

// The texture a web page's frames are drawn from: one texture, its pixels
// replaced by each new frame (RGBA, alpha premultiplied, rows top first).
// It keeps no pixel bytes of its own. Main thread only.
class CAWebFrameImage : public CAImage
{
public:
    // An autoreleased image with no frame yet.
    static CAWebFrameImage* create();

    // Puts a frame of width x height pixels into the texture (storage made
    // again only when the size changes). False without a GL context.
    bool updateFrame(const unsigned char* rgba, unsigned int width, unsigned int height);
    // Frames uploaded so far.
    unsigned long getUploadCount() const { return m_uUploads; }

private:
    CAWebFrameImage();

    unsigned long m_uUploads;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAWEBFRAMEIMAGE_H
