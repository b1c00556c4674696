#ifndef CAKIT_DRAWING_CAVIEWMODEL_H
#define CAKIT_DRAWING_CAVIEWMODEL_H

#include <cstdint>

#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAGeometry.h"
#include "CAKit/basics/CAObject.h"

namespace CAKit {

class CAView;

// The recorded change of one view inside one animation block: for every
// animatable property a start value (read when the block starts), an end
// value (recorded by the view's setter) and the delta between them. Only the
// properties whose changed flag is set are animated. The model retains its
// view.
class CAViewModel : public CAObject
{
public:
    explicit CAViewModel(CAView* view);
    virtual ~CAViewModel();

    CAView* getView() const { return m_pView; }

    // Reads the start values from the view and computes the deltas of the
    // changed properties. Runs once, when the block starts.
    void prepare();
    bool isPrepared() const { return m_bPrepared; }

    // Applies start + k * delta of every changed property through the view's
    // setters; with finished set, the end values of the flips too.
    void apply(float k, bool finished);

    template <class T>
    struct Track {
        T start{};
        T end{};
        T delta{};
        bool changed = false;
        void record(const T& value)
        {
            end = value;
            changed = true;
        }
    };

    struct ColorTrack {
        CAColorRGBA8 start{255, 255, 255, 255};
        CAColorRGBA8 end{255, 255, 255, 255};
        std::int16_t delta[4] = {0, 0, 0, 0};
        bool changed = false;
    };

    struct FlagTrack {
        bool start = false;
        bool end = false;
        bool changed = false;
    };

    Track<DPoint> anchorPosition;
    Track<DExtent> contentSize;
    Track<float> scaleX;
    Track<float> scaleY;
    Track<int> zOrder;
    Track<float> zPosition;
    Track<float> skewX;
    Track<float> skewY;
    Track<float> rotationX;
    Track<float> rotationY;
    ColorTrack color;
    Track<float> alpha;
    Track<DRect> imageRect;
    FlagTrack flipX;
    FlagTrack flipY;

private:
    CAView* m_pView;
    bool m_bPrepared;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CAVIEWMODEL_H
