#ifndef CAKIT_DRAWING_CAIMAGECACHE_H
#define CAKIT_DRAWING_CAIMAGECACHE_H

#include <string>

#include "CAKit/basics/CAMap.h"
#include "CAKit/basics/CAObject.h"

namespace CAKit {

class CAImage;

// The callback of an asynchronous load: a member function of the target that
// takes the delivered image.
typedef void (CAObject::*ImageLoadedSelector)(CAObject*);
#define image_loaded_selector(_SELECTOR) static_cast<CAKit::ImageLoadedSelector>(&_SELECTOR)

// The process-wide store of decoded images, keyed by text (as a rule the path
// exactly as the caller wrote it), and the asynchronous loader: one loader
// thread decodes files; the main thread uploads the textures and delivers the
// results, one per frame. All operations are for the main thread.
class CAImageCache : public CAObject
{
public:
    static CAImageCache* getInstance();
    // Releases the cache: its loader thread is stopped and joined, the queued
    // requests and results are dropped (targets and images released).
    static void destroyInstance();

    CAImageCache();
    virtual ~CAImageCache();

    // The cached image of path, or the file decoded, uploaded and cached under
    // path; null for an empty path or an undecodable file. Owned by the cache.
    CAImage* addImage(const std::string& path);
    // Decodes path on the loader thread and later calls selector on target
    // with the image, on the main thread. The target is retained until then.
    // A file that cannot be decoded releases the target without a call, or,
    // with reportFailure, after a call with null.
    void addImageAsync(const std::string& path, CAObject* target, ImageLoadedSelector selector,
                       bool reportFailure = false);
    CAImage* imageForKey(const std::string& key);
    // Keeps image under key (retained); nothing when the key is present.
    void setImageForKey(CAImage* image, const std::string& key);
    void removeImageForKey(const std::string& key);
    void removeImage(CAImage* image);
    // Drops every image that only the cache holds.
    void removeUnusedImages();
    // Stops the loader thread and drops what it had queued (see destroyInstance).
    void purgeAsyncLoading();

    // Requests queued and not yet delivered.
    unsigned int getPendingCount() const { return m_uPendingCount; }
    unsigned int getImageCount() const { return static_cast<unsigned int>(m_mImages.size()); }

    // The delivery pump: hands over one finished load (scheduled every frame
    // while loads are pending).
    void addImageAsyncCallBack(float dt);

private:
    struct Loader;
    void stopLoader();

    CAMap<std::string, CAImage*> m_mImages;
    Loader* m_pLoader;
    unsigned int m_uPendingCount;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CAIMAGECACHE_H
