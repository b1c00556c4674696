#ifndef CAKIT_DRAWING_CAGL_H
#define CAKIT_DRAWING_CAGL_H

// The one place the GL headers come from. Only OpenGL ES 2.0 and its OES
// extensions are used, even where the driver hands back a newer context.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#endif // CAKIT_DRAWING_CAGL_H
