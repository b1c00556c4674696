/*
 * Builds and drives one GL ES 2.0 program. initWithSources creates the GL program once and
 * compiles each given source as three strings: a precision line, the prelude declaring the CC_
 * matrix, time and random uniforms, then the caller's text. addAttribute must come before link,
 * which deletes the shaders whatever its result. After a successful link, updateUniforms reads the
 * built-in locations and sets the sampler. Every setter goes through a byte cache keyed by
 * location and makes the program current through the GL state cache, so an unchanged value costs
 * no GL call.
 */
#include "CAKit/drawing/CAGLProgram.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CAKit/basics/CALog.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAGLStateCache.h"
#include "CAKit/math/kmMatrixStack.h"

namespace CAKit {

// Null means applicationTime() supplies the seconds.
CAGLProgram::TimeSource CAGLProgram::s_timeSource = nullptr;

namespace {

// Prepended to every shader, so sources use the built-in uniforms without declaring them.
const char* const kUniformPrelude =
    "uniform mat4 CC_PMatrix;\n"
    "uniform mat4 CC_MVMatrix;\n"
    "uniform mat4 CC_MVPMatrix;\n"
    "uniform vec4 CC_Time;\n"
    "uniform vec4 CC_SinTime;\n"
    "uniform vec4 CC_CosTime;\n"
    "uniform vec4 CC_Random01;\n"
    "//CC INCLUDES END\n\n";

// Indexed by UniformIndex: updateUniforms looks each name up at its enum index, so the order here
// must follow the enum.
const char* const kBuiltinUniformNames[CAGLProgram::kUniformCount] = {
    kCCUniformPMatrix_s, kCCUniformMVMatrix_s, kCCUniformMVPMatrix_s, kCCUniformTime_s,
    kCCUniformSinTime_s, kCCUniformCosTime_s,  kCCUniformRandom01_s,  kCCUniformSampler_s,
};

// Seconds for the "CC_Time" family: the application's draw count times its
// animation interval; 0 before the application exists.
float applicationTime()
{
    CAApplication* application = CAApplication::peekApplication();
    if (application == nullptr)
    {
        return 0.0f;
    }
    // The product is taken in double and then narrowed; at 600 draws with an interval of 1/60 s it
    // gives 10.0 seconds.
    return static_cast<float>(static_cast<double>(application->getDrawCount()) *
                              application->getAnimationInterval());
}

// The info log of a shader or a program, read with the matching pair of GL
// getters.
std::string infoLog(GLuint object, void (*getInteger)(GLuint, GLenum, GLint*),
                    void (*getLog)(GLuint, GLsizei, GLsizei*, GLchar*))
{
    GLint length = 0;
    getInteger(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
    {
        return std::string();
    }
    std::string log(static_cast<std::size_t>(length), '\0');
    GLsizei written = 0;
    getLog(object, length, &written, &log[0]);
    // GL's length counts the terminating null while written does not, so cutting to written drops
    // it: a 12-character log has length 13 and written 12.
    log.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return log;
}

} // namespace

CAGLProgram::CAGLProgram()
    : m_uProgram(0)
    , m_uVertShader(0)
    , m_uFragShader(0)
    , m_bUsesTime(false)
    , m_bLinked(false)
{
    // Locations stay 0 until updateUniforms reads them.
    for (GLint& location : m_uUniforms)
    {
        location = 0;
    }
}

CAGLProgram::~CAGLProgram()
{
    // The shaders go before the program so that they can still be detached from it.
    dropShader(&m_uVertShader);
    dropShader(&m_uFragShader);
    if (m_uProgram != 0)
    {
        glStateDeleteProgram(m_uProgram);
    }
}

void CAGLProgram::setTimeSource(TimeSource source)
{
    s_timeSource = source;
}

bool CAGLProgram::initWithSources(const char* vertexSource, const char* fragmentSource)
{
    // A rebuild starts from an empty uniform cache, since values cached for the old link would
    // otherwise suppress sends to the new one.
    m_uniformCache.clear();
    m_bLinked = false;
    m_sLastError.clear();
    // The GL program is created once and reused on rebuilds; only its shaders are replaced.
    if (m_uProgram == 0)
    {
        m_uProgram = glCreateProgram();
        if (m_uProgram == 0)
        {
            m_sLastError = "glCreateProgram failed";
            logMessage("glCreateProgram failed (no current GL context?)");
            return false;
        }
    }
    bool ok = true;
    if (vertexSource != nullptr)
    {
        // "&& ok" comes after the call, so the fragment source is still compiled, and its log
        // reported, when the vertex one fails.
        ok = compileShader(GL_VERTEX_SHADER, vertexSource) && ok;
    }
    if (fragmentSource != nullptr)
    {
        ok = compileShader(GL_FRAGMENT_SHADER, fragmentSource) && ok;
    }
    // A shader whose compile failed is 0 here and is not attached; link() then reports that there
    // are no compiled shaders.
    if (m_uVertShader != 0)
    {
        glAttachShader(m_uProgram, m_uVertShader);
    }
    if (m_uFragShader != 0)
    {
        glAttachShader(m_uProgram, m_uFragShader);
    }
    return ok;
}

bool CAGLProgram::compileShader(GLenum type, const char* source)
{
    if (type == GL_VERTEX_SHADER)
    {
        return compileInto(&m_uVertShader, type, source);
    }
    if (type == GL_FRAGMENT_SHADER)
    {
        return compileInto(&m_uFragShader, type, source);
    }
    logMessage("unknown shader type 0x%X", type);
    return false;
}

void CAGLProgram::dropShader(GLuint* shader)
{
    if (*shader == 0)
    {
        return;
    }
    // A deleted shader lives on while it is attached, and GL attaches only
    // one shader of each type: detach it so that the program can take a new
    // one when it is built again.
    if (m_uProgram != 0)
    {
        glDetachShader(m_uProgram, *shader);
    }
    glDeleteShader(*shader);
    *shader = 0;
}

bool CAGLProgram::compileInto(GLuint* shader, GLenum type, const char* source)
{
    // The old shader is dropped even when the new source is null or fails, so a failed compile
    // leaves the slot empty instead of keeping a stale shader.
    dropShader(shader);
    if (source == nullptr)
    {
        return false;
    }
    GLuint name = glCreateShader(type);
    if (name == 0)
    {
        m_sLastError = "glCreateShader failed";
        logMessage("glCreateShader failed");
        return false;
    }
    // GL joins the strings in order: vertex shaders get highp, fragment shaders mediump, then the
    // prelude, then the caller's source.
    const GLchar* sources[] = {
        type == GL_VERTEX_SHADER ? "precision highp float;\n" : "precision mediump float;\n",
        kUniformPrelude,
        source,
    };
    // Null lengths make GL read each string up to its terminating null.
    glShaderSource(name, 3, sources, nullptr);
    glCompileShader(name);

    GLint status = GL_FALSE;
    glGetShaderiv(name, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE)
    {
        m_sLastError = infoLog(name, glGetShaderiv, glGetShaderInfoLog);
        logMessage("ERROR: Failed to compile %s shader:\n%s",
                   type == GL_VERTEX_SHADER ? "vertex" : "fragment", m_sLastError.c_str());
        // The failed shader is deleted here, so its slot stays 0.
        glDeleteShader(name);
        return false;
    }
    *shader = name;
    return true;
}

void CAGLProgram::addAttribute(const char* name, GLuint index)
{
    if (m_uProgram != 0 && name != nullptr)
    {
        // Bindings take effect only at the next glLinkProgram.
        glBindAttribLocation(m_uProgram, index, name);
    }
}

bool CAGLProgram::link()
{
    m_bLinked = false;
    if (m_uProgram == 0)
    {
        return false;
    }
    // Linking is tried only with both shaders. Either way they are dropped right after, leaving
    // the slots free for a later rebuild.
    const bool haveShaders = m_uVertShader != 0 && m_uFragShader != 0;
    if (haveShaders)
    {
        glLinkProgram(m_uProgram);
    }
    dropShader(&m_uVertShader);
    dropShader(&m_uFragShader);
    if (!haveShaders)
    {
        m_sLastError = "program has no compiled shaders";
        logMessage("ERROR: Failed to link program %u: it has no compiled shaders", m_uProgram);
        return false;
    }

    GLint status = GL_FALSE;
    glGetProgramiv(m_uProgram, GL_LINK_STATUS, &status);
    // m_bLinked stays false, so use() and every setter do nothing until a rebuild links.
    if (status != GL_TRUE)
    {
        m_sLastError = infoLog(m_uProgram, glGetProgramiv, glGetProgramInfoLog);
        logMessage("ERROR: Failed to link program %u:\n%s", m_uProgram, m_sLastError.c_str());
        return false;
    }
    m_bLinked = true;
    return true;
}

void CAGLProgram::updateUniforms()
{
    // Without a link every location becomes -1, which the setters refuse, and the time uniforms
    // are never computed.
    if (!m_bLinked)
    {
        for (GLint& location : m_uUniforms)
        {
            location = -1;
        }
        m_bUsesTime = false;
        return;
    }
    for (int i = 0; i < kUniformCount; ++i)
    {
        m_uUniforms[i] = glGetUniformLocation(m_uProgram, kBuiltinUniformNames[i]);
    }
    // Only the three time uniforms count here; CC_Random01 is checked on its own in
    // setUniformsForBuiltins.
    m_bUsesTime = m_uUniforms[kUniformTime] != -1 || m_uUniforms[kUniformSinTime] != -1 ||
                  m_uUniforms[kUniformCosTime] != -1;
    use();
    // A program without CC_Texture0 has location -1 here and nothing is sent.
    setUniformInt(m_uUniforms[kUniformSampler], 0);
}

void CAGLProgram::use()
{
    if (m_bLinked)
    {
        glStateUseProgram(m_uProgram);
    }
}

GLint CAGLProgram::getUniformLocationForName(const char* name) const
{
    if (!m_bLinked || name == nullptr)
    {
        return -1;
    }
    return glGetUniformLocation(m_uProgram, name);
}

bool CAGLProgram::updateUniformLocation(GLint location, const void* data, std::size_t bytes)
{
    if (location < 0)
    {
        return false;
    }
    const unsigned char* p = static_cast<const unsigned char*>(data);
    auto it = m_uniformCache.find(location);
    // The first value for a location is always sent.
    if (it == m_uniformCache.end())
    {
        m_uniformCache.emplace(location, std::vector<unsigned char>(p, p + bytes));
        return true;
    }
    std::vector<unsigned char>& cached = it->second;
    // A value is unchanged only when both its size and its bytes match: a 16-byte vec4 equal to
    // the cached one returns false, while the same location set with another count counts as a
    // change. bytes 0 skips memcmp, so two empty values are equal.
    if (cached.size() == bytes && (bytes == 0 || std::memcmp(cached.data(), p, bytes) == 0))
    {
        return false;
    }
    cached.assign(p, p + bytes);
    return true;
}

bool CAGLProgram::prepareUniform(GLint location, const void* data, std::size_t bytes)
{
    // Short-circuit order: an unlinked program leaves the cache untouched, and an unchanged value
    // does not switch programs.
    if (!m_bLinked || !updateUniformLocation(location, data, bytes))
    {
        return false;
    }
    // glUniform* writes to the current program. Sent anywhere else, the value
    // would miss this program while its cache took it as sent.
    glStateUseProgram(m_uProgram);
    return true;
}

void CAGLProgram::setUniformInt(GLint location, GLint value)
{
    if (prepareUniform(location, &value, sizeof(value)))
    {
        glUniform1i(location, value);
        glStateRecordCalls();
    }
}

void CAGLProgram::setUniformFloat(GLint location, GLfloat value)
{
    if (prepareUniform(location, &value, sizeof(value)))
    {
        glUniform1f(location, value);
        glStateRecordCalls();
    }
}

void CAGLProgram::setUniformFloat4(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4)
{
    const GLfloat values[4] = {f1, f2, f3, f4};
    if (prepareUniform(location, values, sizeof(values)))
    {
        glUniform4f(location, f1, f2, f3, f4);
        glStateRecordCalls();
    }
}

void CAGLProgram::setUniformFloat4v(GLint location, const GLfloat* values, unsigned int count)
{
    if (values == nullptr || count == 0)
    {
        return;
    }
    // Each vec4 is 4 floats, so count 2 compares 32 bytes.
    if (prepareUniform(location, values, sizeof(GLfloat) * 4 * count))
    {
        glUniform4fv(location, static_cast<GLsizei>(count), values);
        glStateRecordCalls();
    }
}

void CAGLProgram::setUniformMatrix4v(GLint location, const GLfloat* matrices, unsigned int count)
{
    if (matrices == nullptr || count == 0)
    {
        return;
    }
    // Each matrix is 16 floats, so one matrix compares 64 bytes.
    if (prepareUniform(location, matrices, sizeof(GLfloat) * 16 * count))
    {
        glUniformMatrix4fv(location, static_cast<GLsizei>(count), GL_FALSE, matrices);
        glStateRecordCalls();
    }
}

void CAGLProgram::setUniformsForBuiltins()
{
    if (!m_bLinked)
    {
        return;
    }
    kmMat4 projection;
    kmMat4 modelView;
    kmMat4 mvp;
    kmGLGetMatrix(KM_GL_PROJECTION, &projection);
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelView);
    // mvp is projection times model-view, so vertices go through the model-view matrix first.
    kmMat4Multiply(&mvp, &projection, &modelView);

    setUniformMatrix4v(m_uUniforms[kUniformPMatrix], projection.mat, 1);
    setUniformMatrix4v(m_uUniforms[kUniformMVMatrix], modelView.mat, 1);
    setUniformMatrix4v(m_uUniforms[kUniformMVPMatrix], mvp.mat, 1);

    if (m_bUsesTime)
    {
        // t is read once so that the three vectors agree within one call.
        const float t = s_timeSource != nullptr ? s_timeSource() : applicationTime();
        // With t = 2: CC_Time is (0.2, 2, 4, 8) and CC_SinTime is (0.25, 0.5, 1, sin 2).
        setUniformFloat4(m_uUniforms[kUniformTime], t / 10.0f, t, t * 2.0f, t * 4.0f);
        setUniformFloat4(m_uUniforms[kUniformSinTime], t / 8.0f, t / 4.0f, t / 2.0f, std::sin(t));
        setUniformFloat4(m_uUniforms[kUniformCosTime], t / 8.0f, t / 4.0f, t / 2.0f, std::cos(t));
    }
    if (m_uUniforms[kUniformRandom01] != -1)
    {
        // Each component is rand() scaled by 1/2^31; rand() returning 1073741824 gives 0.5.
        const float scale = 1.0f / 2147483648.0f;
        setUniformFloat4(m_uUniforms[kUniformRandom01], std::rand() * scale, std::rand() * scale,
                         std::rand() * scale, std::rand() * scale);
    }
}

} // namespace CAKit
