/*
 * Holds an eye, centre and up vector with a cached look-at matrix; locate rebuilds the matrix only
 * when dirty and multiplies it onto the current GL matrix.
 */
#include "CAKit/drawing/CACamera.h"

#include <cfloat>

#include "CAKit/math/kmMatrixStack.h"

namespace CAKit {

CACamera* CACamera::create()
{
    CACamera* camera = new CACamera();
    camera->autorelease();
    return camera;
}

CACamera::CACamera()
    : m_bDirty(false)
{
    // The eye sits FLT_EPSILON off the centre, so their difference is never zero.
    kmVec3Fill(&m_eye, 0.0f, 0.0f, FLT_EPSILON);
    kmVec3Fill(&m_center, 0.0f, 0.0f, 0.0f);
    kmVec3Fill(&m_up, 0.0f, 1.0f, 0.0f);
    kmMat4Identity(&m_lookupMatrix);
}

CACamera::~CACamera() {}

void CACamera::locate()
{
    if (m_bDirty)
    {
        kmMat4LookAt(&m_lookupMatrix, &m_eye, &m_center, &m_up);
        m_bDirty = false;
    }
    kmGLMultMatrix(&m_lookupMatrix);
}

} // namespace CAKit
