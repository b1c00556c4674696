#ifndef CAKIT_DRAWING_CACAMERA_H
#define CAKIT_DRAWING_CACAMERA_H

#include "CAKit/basics/CAObject.h"
#include "CAKit/math/kmMath.h"

namespace CAKit {

// A view's camera: a look-at matrix applied after the view's transform. No
// operation moves it, so its matrix stays the identity.
class CACamera : public CAObject
{
public:
    // An autoreleased camera.
    static CACamera* create();

    CACamera();
    virtual ~CACamera();

    // Recomputes the look-at matrix when dirty, then multiplies the current
    // GL matrix by it.
    void locate();

    const kmMat4& getLookupMatrix() const { return m_lookupMatrix; }
    bool isDirty() const { return m_bDirty; }

protected:
    kmVec3 m_eye;
    kmVec3 m_center;
    kmVec3 m_up;
    bool m_bDirty;
    kmMat4 m_lookupMatrix;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CACAMERA_H
