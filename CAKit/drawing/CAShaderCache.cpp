/*
 * Keeps the built-in GL programs in a map keyed by name, one per row of a table that gives each
 * program's shader sources and the vertex attributes it binds. The shared instance is made on the
 * first getInstance call. loadDefaultShaders either builds every built-in or, with no current
 * context, puts unbuilt programs under the keys; later getInstance calls build those in place once
 * a context is current. The map holds one reference per program and releases each in the
 * destructor.
 */
#include "CAKit/drawing/CAShaderCache.h"

#include "CAKit/drawing/CAGLExtensions.h"
#include "CAKit/drawing/CAGLProgram.h"
#include "CAKit/drawing/CAGLStateCache.h"
#include "CAKit/drawing/CAShaders.h"

namespace CAKit {

namespace {

CAShaderCache* s_sharedShaderCache = nullptr;

// One row per shader type. The table is indexed by type, so its order must follow the type enum up
// to kShaderType_MAX.
struct BuiltinProgram {
    const char* key;
    const char* const* vertex;
    const char* const* fragment;
    bool color;
    bool texCoords;
    const char* texCoordName;
};

const BuiltinProgram kBuiltins[CAShaderCache::kShaderType_MAX] = {
    {kCCShader_PositionTextureColor, &ccPositionTextureColor_vert, &ccPositionTextureColor_frag, true, true,
     kCCAttributeNameTexCoord},
    {kCCShader_PositionTextureColorAlphaTest, &ccPositionTextureColor_vert,
     &ccPositionTextureColorAlphaTest_frag, true, true, kCCAttributeNameTexCoord},
    {kCCShader_PositionColor, &ccPositionColor_vert, &ccPositionColor_frag, true, false, nullptr},
    {kCCShader_PositionTexture, &ccPositionTexture_vert, &ccPositionTexture_frag, false, true,
     kCCAttributeNameTexCoord},
    {kCCShader_PositionTexture_uColor, &ccPositionTexture_uColor_vert, &ccPositionTexture_uColor_frag, false,
     true, kCCAttributeNameTexCoord},
    {kCCShader_PositionTextureA8Color, &ccPositionTextureColor_vert, &ccPositionTextureA8Color_frag, true,
     true, kCCAttributeNameTexCoord},
    {kCCShader_Position_uColor, &ccPosition_uColor_vert, &ccPosition_uColor_frag, false, false, nullptr},
    {kCCShader_PositionLengthTexureColor, &ccPositionColorLengthTexture_vert,
     &ccPositionColorLengthTexture_frag, true, true, "a_texcoord"},
    {kCCShader_ControlSwitch, &ccPositionTextureColor_vert, &ccControlSwitch_frag, true, true,
     kCCAttributeNameTexCoord},
};

} // namespace

CAShaderCache* CAShaderCache::getInstance()
{
    // A cache made without a context is returned with its programs waiting. Each later call checks
    // again and builds them the first time a context is current.
    if (s_sharedShaderCache == nullptr)
    {
        s_sharedShaderCache = new CAShaderCache();
        s_sharedShaderCache->loadDefaultShaders();
    }
    else if (s_sharedShaderCache->m_bDefaultsWaiting && CAGLExtensions::hasCurrentContext())
    {
        s_sharedShaderCache->loadDefaultShaders();
    }
    return s_sharedShaderCache;
}

void CAShaderCache::destroyInstance()
{
    CC_SAFE_RELEASE_NULL(s_sharedShaderCache);
}

CAShaderCache::CAShaderCache()
    : m_bDefaultsWaiting(false)
{
}

CAShaderCache::~CAShaderCache()
{
    for (auto& entry : m_mPrograms)
    {
        entry.second->release();
    }
    m_mPrograms.clear();
}

// A type outside the table gives null, and programForKey turns that into a null program.
const char* CAShaderCache::keyForType(int type)
{
    if (type < 0 || type >= kShaderType_MAX)
    {
        return nullptr;
    }
    return kBuiltins[type].key;
}

// Returns the map's pointer without retaining it. Unknown keys, and keys whose build failed, give
// null.
CAGLProgram* CAShaderCache::programForKey(const char* key)
{
    if (key == nullptr)
    {
        return nullptr;
    }
    auto it = m_mPrograms.find(key);
    return it == m_mPrograms.end() ? nullptr : it->second;
}

void CAShaderCache::loadDefaultShaders()
{
    // Nothing compiles without a current context. The built-ins then wait
    // under their keys, unbuilt, so that whoever takes one now (a view made
    // before the window) holds the very program that is built in place once
    // a context is current.
    const bool canBuild = CAGLExtensions::hasCurrentContext();
    m_bDefaultsWaiting = !canBuild;
    for (int type = 0; type < kShaderType_MAX; ++type)
    {
        // With still no context, an existing waiting entry is kept as it is, so repeated calls add
        // no duplicates.
        auto waiting = m_mPrograms.find(kBuiltins[type].key);
        if (!canBuild)
        {
            if (waiting == m_mPrograms.end())
            {
                m_mPrograms.emplace(kBuiltins[type].key, new CAGLProgram());
            }
            continue;
        }
        // A waiting program is built in place, so anyone holding it keeps the same pointer. If its
        // build fails, it is released and removed. getInstance does not retry, because
        // m_bDefaultsWaiting is now false.
        if (waiting != m_mPrograms.end() && !waiting->second->isLinked())
        {
            if (!loadDefaultShader(waiting->second, type))
            {
                waiting->second->release();
                m_mPrograms.erase(waiting);
            }
            continue;
        }
        // Otherwise a fresh program replaces any linked entry. A fresh program that fails to build
        // leaves the old entry, or no entry, under the key.
        CAGLProgram* program = new CAGLProgram();
        if (loadDefaultShader(program, type))
        {
            auto it = m_mPrograms.find(kBuiltins[type].key);
            if (it != m_mPrograms.end())
            {
                it->second->release();
                m_mPrograms.erase(it);
            }
            // This retain is the map's reference. The release after the if balances the one from
            // new, so a failed program is freed and a stored one keeps only the map's.
            program->retain();
            m_mPrograms.emplace(kBuiltins[type].key, program);
        }
        program->release();
    }
}

// Compiles the sources, binds position always and colour and texture coordinates as the table row
// says, then links. Attributes are bound first because GL applies attribute locations at link
// time. link is called before the && so it runs even after a failed compile, as does
// updateUniforms, but the result is then false.
bool CAShaderCache::loadDefaultShader(CAGLProgram* program, int type)
{
    if (program == nullptr || type < 0 || type >= kShaderType_MAX)
    {
        return false;
    }
    const BuiltinProgram& builtin = kBuiltins[type];
    bool ok = program->initWithSources(*builtin.vertex, *builtin.fragment);
    program->addAttribute(kCCAttributeNamePosition, kCAVertexAttrib_Position);
    if (builtin.color)
    {
        program->addAttribute(kCCAttributeNameColor, kCAVertexAttrib_Color);
    }
    if (builtin.texCoords)
    {
        program->addAttribute(builtin.texCoordName, kCAVertexAttrib_TexCoords);
    }
    ok = program->link() && ok;
    program->updateUniforms();
    return ok;
}

} // namespace CAKit
