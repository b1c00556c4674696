#ifndef CAKIT_DRAWING_CAGLPROGRAM_H
#define CAKIT_DRAWING_CAGLPROGRAM_H

#include <string>
#include <unordered_map>
#include <vector>

#include "CAKit/basics/CAObject.h"
#include "CAKit/drawing/CAGL.h"

namespace CAKit {

// Names of the fixed vertex attributes and of the built-in uniforms.
#define kCCAttributeNamePosition "a_position"
#define kCCAttributeNameColor "a_color"
#define kCCAttributeNameTexCoord "a_texCoord"

#define kCCUniformPMatrix_s "CC_PMatrix"
#define kCCUniformMVMatrix_s "CC_MVMatrix"
#define kCCUniformMVPMatrix_s "CC_MVPMatrix"
#define kCCUniformTime_s "CC_Time"
#define kCCUniformSinTime_s "CC_SinTime"
#define kCCUniformCosTime_s "CC_CosTime"
#define kCCUniformRandom01_s "CC_Random01"
#define kCCUniformSampler_s "CC_Texture0"
#define kCCUniformAlphaTestValue "CC_alpha_value"

// One GL ES 2.0 shader program. Sources are compiled behind a precision line
// and the uniform prelude, the fixed attributes are bound before linking, and
// uniforms go through a per-program cache that skips values the program
// already holds.
//
// A source that does not compile or a program that does not link is reported
// on the console with the GL info log ("CAKit: ..."); the call returns false
// and the program is left unusable (isLinked() false, use() does nothing).
class CAGLProgram : public CAObject
{
public:
    enum UniformIndex {
        kUniformPMatrix,
        kUniformMVMatrix,
        kUniformMVPMatrix,
        kUniformTime,
        kUniformSinTime,
        kUniformCosTime,
        kUniformRandom01,
        kUniformSampler,
        kUniformCount
    };

    CAGLProgram();
    virtual ~CAGLProgram();

    // Creates the GL program and compiles each source that is not null.
    // False when a source fails to compile.
    bool initWithSources(const char* vertexSource, const char* fragmentSource);
    // type is GL_VERTEX_SHADER or GL_FRAGMENT_SHADER.
    bool compileShader(GLenum type, const char* source);
    // Binds an attribute name to an index; call before link().
    void addAttribute(const char* name, GLuint index);
    // Links, detaches and deletes the shaders and reads the link status. The
    // program can be built again afterwards (initWithSources, link).
    bool link();
    // Looks the built-in uniforms up, makes the program current and points
    // "CC_Texture0" at texture unit 0.
    void updateUniforms();
    // Makes the program current through the GL state cache.
    void use();
    // Sends the projection, model-view and their product from the matrix
    // stacks, and the time and random uniforms when the program has them.
    void setUniformsForBuiltins();

    // Setters through the uniform cache. A location below 0, or a program
    // that is not linked, sends nothing. A value that is sent makes the
    // program current first (glUniform* writes to the current program).
    void setUniformInt(GLint location, GLint value);
    void setUniformFloat(GLint location, GLfloat value);
    void setUniformFloat4(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
    void setUniformFloat4v(GLint location, const GLfloat* values, unsigned int count);
    void setUniformMatrix4v(GLint location, const GLfloat* matrices, unsigned int count);

    // Stores value under location when it differs from the cached one (sizes
    // compared first, then bytes). True when the value must be sent.
    bool updateUniformLocation(GLint location, const void* data, std::size_t bytes);

    GLint getUniformLocationForName(const char* name) const;
    GLint getUniformLocation(UniformIndex index) const { return m_uUniforms[index]; }
    GLuint getProgram() const { return m_uProgram; }
    bool isLinked() const { return m_bLinked; }
    bool usesTime() const { return m_bUsesTime; }
    // The info log of the last failed compile or link (empty when none).
    const std::string& getLastError() const { return m_sLastError; }

    // Replaces where the "CC_Time" family takes its seconds from (tests).
    // Null restores the default: the application's draw count times its
    // animation interval, 0 before the application exists.
    typedef float (*TimeSource)();
    static void setTimeSource(TimeSource source);

private:
    bool compileInto(GLuint* shader, GLenum type, const char* source);
    // The cache step of every setter: true when the value must be sent, the
    // program then being current.
    bool prepareUniform(GLint location, const void* data, std::size_t bytes);
    // Detaches and deletes a compiled shader, and zeroes its name.
    void dropShader(GLuint* shader);

    GLuint m_uProgram;
    GLuint m_uVertShader;
    GLuint m_uFragShader;
    GLint m_uUniforms[kUniformCount];
    std::unordered_map<GLint, std::vector<unsigned char>> m_uniformCache;
    bool m_bUsesTime;
    bool m_bLinked;
    std::string m_sLastError;

    static TimeSource s_timeSource;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CAGLPROGRAM_H
