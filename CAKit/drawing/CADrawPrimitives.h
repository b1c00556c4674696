#ifndef CAKIT_DRAWING_CADRAWPRIMITIVES_H
#define CAKIT_DRAWING_CADRAWPRIMITIVES_H

#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAGeometry.h"

// Solid shapes in one colour, drawn with "ShaderPosition_uColor" in the
// current model-view space. The clipping view draws its stencil with them.

namespace CAKit {

// Takes the program from the shader cache once (retained).
void drawPrimitivesInit();
// Releases the program; the application's purge calls it.
void drawPrimitivesFree();

// A triangle fan through count points. Blending stays as the state cache has it.
void drawSolidPolygon(const DPoint* points, unsigned int count, const CAColorRGBAF& color);
// The rectangle with corners origin and destination.
void drawSolidRect(const DPoint& origin, const DPoint& destination, const CAColorRGBAF& color);

} // namespace CAKit

#endif // CAKIT_DRAWING_CADRAWPRIMITIVES_H
