#ifndef CAKIT_DRAWING_CAIMAGE_H
#define CAKIT_DRAWING_CAIMAGE_H

#include <cstddef>
#include <string>

#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAGeometry.h"
#include "CAKit/basics/CAObject.h"
#include "CAKit/drawing/CAFreeTypeFont.h"
#include "CAKit/drawing/CAGL.h"

namespace CAKit {

class CAGLProgram;

enum CAImagePixelFormat {
    CAImagePixelFormat_RGBA8888 = 0,
    CAImagePixelFormat_RGB888 = 1,
    CAImagePixelFormat_RGB565 = 2,
    CAImagePixelFormat_A8 = 3,
    CAImagePixelFormat_I8 = 4,
    CAImagePixelFormat_AI88 = 5,
    CAImagePixelFormat_RGBA4444 = 6,
    CAImagePixelFormat_RGB5A1 = 7,
};

// File types recognised by their first bytes (never by the file name).
enum CAImageType {
    CAImageType_JPEG = 0,
    CAImageType_PNG = 1,
    CAImageType_GIF = 2,
    CAImageType_TIFF = 3,
    CAImageType_WEBP = 4,
    CAImageType_UNKNOWN = 8,
};

// A picture: one GL texture together with the pixel bytes it was made from.
// The bytes stay in memory after the upload, for saving, copies and reduced
// copies, unless the owner lets them go (releaseData) for a picture that is
// only drawn. Files and downloaded bytes are decoded here (JPEG, PNG, GIF, TIFF,
// WebP); PNG and JPEG files are written here.
//
// Decoding takes bytes from anywhere: every decoder checks the picture's size
// before it allocates (no side above the GL texture limit, no picture above
// kMaxDecodedPixels) and a failed decode leaves the image as it was.
class CAImage : public CAObject
{
public:
    // Largest picture a decoder accepts, in pixels (64 Mpx).
    static const std::size_t kMaxDecodedPixels = std::size_t(64) << 20;

    CAImage();
    virtual ~CAImage();

    // The image of a file through the image cache: owned by the cache, not
    // autoreleased. Null for an empty path or an undecodable file.
    static CAImage* create(const std::string& path);
    // An autoreleased image decoded from encoded file bytes; null on failure.
    static CAImage* createWithData(const unsigned char* data, unsigned long length);
    // createWithData, then kept in the image cache under key.
    static CAImage* createWithDataAndKey(const unsigned char* data, unsigned long length, const std::string& key);

    // The process-wide white image (2 x 2, A8, every byte 255), made on first
    // use and kept until purgeWhiteImage. Views without a picture of their
    // own draw it.
    static CAImage* getWhiteImage();
    // Lets go of the white image with its texture and program, while their
    // GL context is still current: the application's purge, so that an
    // application started again on a new context makes its own.
    static void purgeWhiteImage();

    // An autoreleased image of raw pixels (rows tightly packed, top row first).
    static CAImage* createWithRawData(const unsigned char* pixels, CAImagePixelFormat format,
                                      unsigned int width, unsigned int height);

    static unsigned int bitsPerPixelForFormat(CAImagePixelFormat format);
    static bool formatHasAlpha(CAImagePixelFormat format);
    static CAImageType detectImageType(const unsigned char* data, unsigned long length);

    // Text shortcuts through the font cache.
    static CAImage* createWithString(const std::string& text, const CAColorRGBA8& color, const std::string& fontName,
                                     const DExtent& dimensions, CATextAlignment hAlignment,
                                     CAVerticalTextAlignment vAlignment, bool wordWrap = true, int lineSpacing = 0,
                                     float fontSize = 24, bool bold = false, bool italics = false,
                                     bool underline = false);
    static int getFontHeight(const std::string& fontName, int size);
    static int getStringWidth(const std::string& fontName, int size, const std::string& text);
    static int getStringHeight(const std::string& fontName, int size, const std::string& text, int width,
                               int lineSpacing = 0, bool wordWrap = true);

    // Largest texture side the decoders accept: GL_MAX_TEXTURE_SIZE, read on
    // the main thread at the first upload (8192 until then).
    static int getMaxTextureSize();

    // Reads the file (resolved through the file utilities), decodes and uploads.
    bool initWithImageFile(const std::string& path);
    // For the image loader thread: reads and decodes; no GL call. The texture
    // is made later on the main thread by uploadTexture.
    bool initWithImageFileThreadSafe(const std::string& path);
    // Decodes encoded file bytes and uploads the texture. False (and the image
    // unchanged) for null bytes, an unrecognised type or a failed decode.
    bool initWithImageData(const unsigned char* data, unsigned long length);
    // Decodes without uploading (any thread): detection plus decoder.
    bool decodeImageData(const unsigned char* data, unsigned long length);
    // The decoders, each on its own (any thread, no GL). On success the
    // decoded pixels become the image's data; on failure nothing changes.
    bool initWithJpgData(const unsigned char* data, unsigned long length);
    bool initWithPngData(const unsigned char* data, unsigned long length);
    bool initWithGifData(const unsigned char* data, unsigned long length);
    bool initWithTiffData(const unsigned char* data, unsigned long length);
    bool initWithWebpData(const unsigned char* data, unsigned long length);

    bool initWithRawData(const unsigned char* pixels, CAImagePixelFormat format,
                         unsigned int width, unsigned int height);
    // Makes the texture from the pixel bytes; runs once. Main thread only.
    void uploadTexture();
    // Lets go of the pixel bytes once the texture holds the picture. The
    // image draws and measures as before; getData() is null from then on,
    // so saving, copy() and createReducedCopy() fail. False, with nothing
    // changed, while there is no texture yet.
    bool releaseData();
    // A new texture name, bound through the GL state cache, with linear
    // filtering and edges clamped (no storage yet). Main thread only.
    static GLuint createTextureName();

    // A plain copy (below a diagonal of 2895 pixels) or a copy halved with a
    // 2 x 2 box filter (RGB888 and RGBA8888 only; null for other formats).
    CAImage* createReducedCopy();
    // A new RGBA8888 image of the given size, drawn with GL. Main thread.
    CAImage* createScaledImage(const DExtent& size);

    // Writes JPEG when the lower-cased path contains ".jpg" or ".jpeg", else
    // PNG. RGBA8888 and RGB888 only. The file is written beside its final
    // name and renamed into place, so a failed save leaves no partial file.
    bool saveToFile(const std::string& path, bool toRGB = false);
    bool saveToPNG(const std::string& path, bool toRGB = false);
    // mode: the file's permission bits (0600 for a picture no other user
    // may read).
    bool saveToJPEG(const std::string& path, unsigned int mode = 0644);
    // Writes width x height pixels (rows top first, tightly packed; RGBA when
    // alpha, else RGB) as a PNG file, beside path first and then renamed into
    // place; toRGB drops the alpha of RGBA rows. False when anything fails.
    static bool writePNGFile(const std::string& path, const unsigned char* pixels, unsigned int width,
                             unsigned int height, bool alpha, bool toRGB = false);

    // A new autoreleased image with its own pixel bytes and its own texture.
    virtual CAObject* copy() override;
    virtual const CAImagePixelFormat& getPixelFormat() { return m_ePixelFormat; }
    virtual unsigned int getPixelsWide() { return m_uPixelsWide; }
    virtual unsigned int getPixelsHigh() { return m_uPixelsHigh; }
    virtual GLuint getTextureName() { return m_uName; }
    virtual float getMaxS() { return m_fMaxS; }
    virtual void setMaxS(float maxS) { m_fMaxS = maxS; }
    virtual float getMaxT() { return m_fMaxT; }
    virtual void setMaxT(float maxT) { m_fMaxT = maxT; }
    virtual const DExtent& getContentSize() { return m_tContentSize; }
    virtual CAGLProgram* getShaderProgram() { return m_pShaderProgram; }
    virtual void setShaderProgram(CAGLProgram* program);
    virtual bool isWhiteImage() { return m_bWhiteImage; }
    virtual unsigned char* getData() { return m_pData; }
    virtual unsigned long getDataLength() { return m_uDataLength; }

    bool hasPremultipliedAlpha() const { return m_bHasPremultipliedAlpha; }
    bool hasAlpha() const { return m_bHasAlpha; }
    bool isTextureUploaded() const { return m_bTextureUploaded; }

    // One decoder's output, handed to setDecodedData.
    struct DecodedPixels {
        unsigned char* data = nullptr; // new[]
        std::size_t length = 0;
        unsigned int width = 0;
        unsigned int height = 0;
        CAImagePixelFormat format = CAImagePixelFormat_RGBA8888;
        bool premultiplied = false;
        bool hasAlpha = false;
    };

protected:
    // Takes the decoded pixels as the image's data (no GL call, any thread).
    void setDecodedData(DecodedPixels& decoded);
    bool commitDecode(bool ok, DecodedPixels& decoded);

    CAImagePixelFormat m_ePixelFormat;
    unsigned int m_uPixelsWide;
    unsigned int m_uPixelsHigh;
    GLuint m_uName;
    float m_fMaxS;
    float m_fMaxT;
    DExtent m_tContentSize;
    CAGLProgram* m_pShaderProgram;
    bool m_bWhiteImage;
    unsigned char* m_pData;
    unsigned long m_uDataLength;
    bool m_bTextureUploaded;
    bool m_bHasPremultipliedAlpha;
    bool m_bHasAlpha;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CAIMAGE_H
