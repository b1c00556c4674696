#ifndef CAKIT_DRAWING_CASHADERCACHE_H
#define CAKIT_DRAWING_CASHADERCACHE_H

#include <map>
#include <string>

#include "CAKit/basics/CAObject.h"

namespace CAKit {

class CAGLProgram;

// Keys of the built-in programs.
#define kCCShader_PositionTextureColor "ShaderPositionTextureColor"
#define kCCShader_PositionTextureColorAlphaTest "ShaderPositionTextureColorAlphaTest"
#define kCCShader_PositionColor "ShaderPositionColor"
#define kCCShader_PositionTexture "ShaderPositionTexture"
#define kCCShader_PositionTexture_uColor "ShaderPositionTexture_uColor"
#define kCCShader_PositionTextureA8Color "ShaderPositionTextureA8Color"
#define kCCShader_Position_uColor "ShaderPosition_uColor"
#define kCCShader_PositionLengthTexureColor "ShaderPositionLengthTextureColor"
#define kCCShader_ControlSwitch "Shader_ControlSwitch"

// The process-wide map from key to program. The first getInstance() builds
// the nine built-in programs in the current GL context. Made while no
// context is current, the built-ins wait under their keys, unbuilt (not
// linked), and the first getInstance() with a context builds those same
// objects in place: a view made before the window draws once it has one.
class CAShaderCache : public CAObject
{
public:
    enum ShaderType {
        kShaderType_PositionTextureColor,
        kShaderType_PositionTextureColorAlphaTest,
        kShaderType_PositionColor,
        kShaderType_PositionTexture,
        kShaderType_PositionTexture_uColor,
        kShaderType_PositionTextureA8Color,
        kShaderType_Position_uColor,
        kShaderType_PositionLengthTexureColor,
        kShaderType_ControlSwitch,
        kShaderType_MAX
    };

    static CAShaderCache* getInstance();
    // Releases the instance and its programs; the next getInstance() builds
    // them again. The application's purge calls it.
    static void destroyInstance();

    // The program under key, or null. A built-in program that failed to build
    // is not in the map; one still waiting for a context is.
    CAGLProgram* programForKey(const char* key);
    void loadDefaultShaders();
    // Builds program as the built-in of type: sources, attributes, link,
    // uniforms. False when it does not build; a type outside 0-8 does nothing.
    bool loadDefaultShader(CAGLProgram* program, int type);

    // Key of a built-in type (null outside 0-8).
    static const char* keyForType(int type);

    virtual ~CAShaderCache();

private:
    CAShaderCache();

    std::map<std::string, CAGLProgram*> m_mPrograms; // retained
    // The built-ins were made without a context and wait to be built.
    bool m_bDefaultsWaiting;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CASHADERCACHE_H
