#ifndef CAKIT_DRAWING_CASHADERS_H
#define CAKIT_DRAWING_CASHADERS_H

// Sources of the built-in shader programs. Each is compiled behind the
// precision line and the uniform prelude that CAGLProgram adds.

namespace CAKit {

extern const char* const ccPositionTextureColor_vert;
extern const char* const ccPositionTextureColor_frag;
extern const char* const ccPositionTextureColorAlphaTest_frag;
extern const char* const ccPositionColor_vert;
extern const char* const ccPositionColor_frag;
extern const char* const ccPositionTexture_vert;
extern const char* const ccPositionTexture_frag;
extern const char* const ccPositionTexture_uColor_vert;
extern const char* const ccPositionTexture_uColor_frag;
extern const char* const ccPositionTextureA8Color_frag;
extern const char* const ccPosition_uColor_vert;
extern const char* const ccPosition_uColor_frag;
extern const char* const ccPositionColorLengthTexture_vert;
extern const char* const ccPositionColorLengthTexture_frag;
extern const char* const ccControlSwitch_frag;

} // namespace CAKit

#endif // CAKIT_DRAWING_CASHADERS_H
