/*
 * GLSL sources for the built-in programs, each held as one C string constant. Vertex stages
 * multiply a_position by CC_MVPMatrix and pass per-vertex attributes or uniforms on as varyings.
 * Fragment stages combine those varyings with texture samples. Declarations inside #ifdef GL_ES
 * get lowp or mediump precision qualifiers only when compiled for GL ES.
 */
#include "CAKit/drawing/CAShaders.h"

namespace CAKit {

// Passes vertex color and texture coordinate through unchanged; the fragment stage does the
// combining.
const char* const ccPositionTextureColor_vert =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "attribute vec4 a_color;\n"
    "#ifdef GL_ES\n"
    "varying lowp vec4 v_fragmentColor;\n"
    "varying mediump vec2 v_texCoord;\n"
    "#else\n"
    "varying vec4 v_fragmentColor;\n"
    "varying vec2 v_texCoord;\n"
    "#endif\n"
    "void main()\n"
    "{\n"
    "\tgl_Position = CC_MVPMatrix * a_position;\n"
    "\tv_fragmentColor = a_color;\n"
    "\tv_texCoord = a_texCoord;\n"
    "}\n";

// Tints the texel by the interpolated vertex color: a color of (1,1,1,1) shows the texture as is,
// and an alpha of 0.5 halves the texel's alpha.
const char* const ccPositionTextureColor_frag =
    "#ifdef GL_ES\n"
    "precision lowp float;\n"
    "#endif\n"
    "varying vec4 v_fragmentColor;\n"
    "varying vec2 v_texCoord;\n"
    "uniform sampler2D CC_Texture0;\n"
    "void main()\n"
    "{\n"
    "\tgl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);\n"
    "}\n";

// Discards on the texel's own alpha, before the vertex color is applied. With CC_alpha_value 0.5,
// a texel alpha of 0.5 is discarded and 0.51 is kept, even if the vertex alpha then makes it
// invisible.
const char* const ccPositionTextureColorAlphaTest_frag =
    "#ifdef GL_ES\n"
    "precision lowp float;\n"
    "#endif\n"
    "varying vec4 v_fragmentColor;\n"
    "varying vec2 v_texCoord;\n"
    "uniform sampler2D CC_Texture0;\n"
    "uniform float CC_alpha_value;\n"
    "void main()\n"
    "{\n"
    "\tvec4 texColor = texture2D(CC_Texture0, v_texCoord);\n"
    "\tif ( texColor.a <= CC_alpha_value )\n"
    "\t\tdiscard;\n"
    "\tgl_FragColor = texColor * v_fragmentColor;\n"
    "}\n";

// Vertex stage for untextured geometry: only position and color.
const char* const ccPositionColor_vert =
    "attribute vec4 a_position;\n"
    "attribute vec4 a_color;\n"
    "#ifdef GL_ES\n"
    "varying lowp vec4 v_fragmentColor;\n"
    "#else\n"
    "varying vec4 v_fragmentColor;\n"
    "#endif\n"
    "void main()\n"
    "{\n"
    "\tgl_Position = CC_MVPMatrix * a_position;\n"
    "\tv_fragmentColor = a_color;\n"
    "}\n";

// The leading tabs are whitespace, which GLSL allows before a preprocessor directive, so the
// #ifdef still works.
const char* const ccPositionColor_frag =
    "\t\t\t\t\t\t\t\t\t\t\t\t\t#ifdef GL_ES\n"
    "\t\t\t\t\t\t\t\t\t\t\t\t\tprecision lowp float;\n"
    "\t\t\t\t\t\t\t\t\t\t\t\t\t#endif\n"
    "\t\t\t\t\t\t\t\t\t\t\t\t\tvarying vec4 v_fragmentColor;\n"
    "\t\t\t\t\t\t\t\t\t\t\t\t\tvoid main()\n"
    "\t\t\t\t\t\t\t\t\t\t\t\t\t{\n"
    "\t\t\t\t\t\t\t\t\t\t\t\t\t\tgl_FragColor = v_fragmentColor;\n"
    "\t\t\t\t\t\t\t\t\t\t\t\t\t}\n";

// Textured geometry with no color attribute; the fragment stage shows the texel unchanged.
const char* const ccPositionTexture_vert =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "#ifdef GL_ES\n"
    "varying mediump vec2 v_texCoord;\n"
    "#else\n"
    "varying vec2 v_texCoord;\n"
    "#endif\n"
    "void main()\n"
    "{\n"
    "\tgl_Position = CC_MVPMatrix * a_position;\n"
    "\tv_texCoord = a_texCoord;\n"
    "}\n";

const char* const ccPositionTexture_frag =
    "#ifdef GL_ES\n"
    "precision lowp float;\n"
    "#endif\n"
    "varying vec2 v_texCoord;\n"
    "uniform sampler2D CC_Texture0;\n"
    "void main()\n"
    "{\n"
    "\tgl_FragColor =  texture2D(CC_Texture0, v_texCoord);\n"
    "}\n";

// Same vertex stage as ccPositionTexture_vert; the tint is applied in the fragment stage.
const char* const ccPositionTexture_uColor_vert =
    "\tattribute vec4 a_position;\n"
    "\tattribute vec2 a_texCoord;\n"
    "\t#ifdef GL_ES\n"
    "\tvarying mediump vec2 v_texCoord;\n"
    "\t#else\n"
    "\tvarying vec2 v_texCoord;\n"
    "\t#endif\n"
    "\tvoid main()\n"
    "\t{\n"
    "\t\tgl_Position = CC_MVPMatrix * a_position;\n"
    "\t\tv_texCoord = a_texCoord;\n"
    "\t}\n";

// One tint, u_color, for the whole draw instead of a per-vertex color.
const char* const ccPositionTexture_uColor_frag =
    "#ifdef GL_ES\n"
    "precision lowp float;\n"
    "#endif\n"
    "uniform\t\tvec4 u_color;\n"
    "varying vec2 v_texCoord;\n"
    "uniform sampler2D CC_Texture0;\n"
    "void main()\n"
    "{\n"
    "\tgl_FragColor =  texture2D(CC_Texture0, v_texCoord) * u_color;\n"
    "}\n";

// Only the texture's alpha is used, as a coverage mask over the vertex color. Vertex color
// (1,0,0,1) with texel alpha 0.25 gives (1,0,0,0.25).
const char* const ccPositionTextureA8Color_frag =
    "#ifdef GL_ES\n"
    "precision lowp float;\n"
    "#endif\n"
    "varying vec4 v_fragmentColor;\n"
    "varying vec2 v_texCoord;\n"
    "uniform sampler2D CC_Texture0;\n"
    "void main()\n"
    "{\n"
    "\tgl_FragColor = vec4( v_fragmentColor.rgb,\n"
    "\t\tv_fragmentColor.a * texture2D(CC_Texture0, v_texCoord).a\n"
    "\t);\n"
    "}\n";

// Color and point size come from uniforms, so every vertex of a draw shares them. gl_PointSize
// only takes effect when drawing points.
const char* const ccPosition_uColor_vert =
    "attribute vec4 a_position;\n"
    "uniform\tvec4 u_color;\n"
    "uniform float u_pointSize;\n"
    "#ifdef GL_ES\n"
    "varying lowp vec4 v_fragmentColor;\n"
    "#else\n"
    "varying vec4 v_fragmentColor;\n"
    "#endif\n"
    "void main()\n"
    "{\n"
    "\tgl_Position = CC_MVPMatrix * a_position;\n"
    "\tgl_PointSize = u_pointSize;\n"
    "\tv_fragmentColor = u_color;\n"
    "}\n";

const char* const ccPosition_uColor_frag =
    "\t\t\t\t\t\t\t\t\t\t#ifdef GL_ES\n"
    "\t\t\t\t\t\t\t\t\t\tprecision lowp float;\n"
    "\t\t\t\t\t\t\t\t\t\t#endif\n"
    "\t\t\t\t\t\t\t\t\t\tvarying vec4 v_fragmentColor;\n"
    "\t\t\t\t\t\t\t\t\t\tvoid main()\n"
    "\t\t\t\t\t\t\t\t\t\t{\n"
    "\t\t\t\t\t\t\t\t\t\t\tgl_FragColor = v_fragmentColor;\n"
    "\t\t\t\t\t\t\t\t\t\t}\n";

// Premultiplies the color by its alpha: a_color (1,0.5,0,0.5) becomes v_color (0.5,0.25,0,0.5).
// Its attribute is a_texcoord, spelled differently from the a_texCoord of the other shaders.
const char* const ccPositionColorLengthTexture_vert =
    "#ifdef GL_ES\n"
    "attribute mediump vec4 a_position;\n"
    "attribute mediump vec2 a_texcoord;\n"
    "attribute mediump vec4 a_color;\n"
    "varying mediump vec4 v_color;\n"
    "varying mediump vec2 v_texcoord;\n"
    "#else\n"
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texcoord;\n"
    "attribute vec4 a_color;\n"
    "varying vec4 v_color;\n"
    "varying vec2 v_texcoord;\n"
    "#endif\n"
    "void main()\n"
    "{\n"
    "\tv_color = vec4(a_color.rgb * a_color.a, a_color.a);\n"
    "\tv_texcoord = a_texcoord;\n"
    "\tgl_Position = CC_MVPMatrix * a_position;\n"
    "}\n";

// step(0.0, 1.0 - length) is 1 inside the unit circle of texture coordinates and 0 outside.
// (0.6,0.8) has length 1.0 and is drawn; (0.8,0.8) has length about 1.13 and comes out fully
// transparent.
const char* const ccPositionColorLengthTexture_frag =
    "#ifdef GL_ES\n"
    "varying mediump vec4 v_color;\n"
    "varying mediump vec2 v_texcoord;\n"
    "#else\n"
    "varying vec4 v_color;\n"
    "varying vec2 v_texcoord;\n"
    "#endif\n"
    "void main()\n"
    "{\n"
    "\tgl_FragColor = v_color*step(0.0, 1.0 - length(v_texcoord));\n"
    "}\n";

// Color comes from u_texture, and alpha is the mask alpha times the texture alpha: texture alpha 1
// with mask alpha 0.5 gives 0.5. The result is then tinted by the vertex color.
const char* const ccControlSwitch_frag =
    "#ifdef GL_ES\n"
    "precision lowp float;\n"
    "#endif\n"
    "varying vec4        v_fragmentColor;\n"
    "varying vec2        v_texCoord;\n"
    "uniform sampler2D   u_texture;\n"
    "uniform sampler2D   u_mask;\n"
    "void main()\n"
    "{\n"
    "\tvec4 texColor   = texture2D(u_texture, v_texCoord);\n"
    "\tvec4 maskColor  = texture2D(u_mask, v_texCoord);\n"
    "\tvec4 finalColor = vec4(texColor.r, texColor.g, texColor.b, maskColor.a * texColor.a);\n"
    "\tgl_FragColor    = v_fragmentColor * finalColor;\n"
    "}\n";

} // namespace CAKit
