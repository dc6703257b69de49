/*
 * Collects triangles in design units into batches and draws them onto a letterboxed surface in the
 * canvas's drawing buffer. beginFrame measures the buffer and sets viewport, scissor and scale;
 * drawTriangles only appends vertices; flush sends the waiting batch as one draw call when the
 * texture, blend mode or clip changes, and at endFrame. Vertex layout and fixed GL state are set
 * once in the constructor and relied on by later frames. Without a linked program ok() is false
 * and the frame methods issue no GL calls.
 */
#include "engine/render/web/WebGlRenderer.h"

#include <GLES2/gl2.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/scene/Texture.h"

namespace engine {

// Whether the context the textures were made in still lives: a texture freed after the
// renderer is gone must not call into a dead context.
struct WebGlRenderer::State {
    bool alive = true;
};

namespace {

// Positions arrive in design units and leave in clip space; the colour is four bytes
// (normalised) and multiplies the texel.
const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec4 a_color;
attribute vec2 a_uv;
uniform vec2 u_scale;
varying vec4 v_color;
varying vec2 v_uv;
void main() {
    gl_Position = vec4(a_pos * u_scale - 1.0, 0.0, 1.0);
    v_color = a_color;
    v_uv = a_uv;
})";

// GLSL ES gives fragment shaders no default float precision, so the precision line is required for
// this to compile.
const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec4 v_color;
varying vec2 v_uv;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_color;
})";

// x, y, the colour's four bytes in one float's space, u, v: 20 bytes a vertex. The attribute
// offsets in the constructor and the writes in drawTriangles must change together with it.
constexpr int kFloatsPerVertex = 5;

// Returns 0 on failure, which GL never uses as a shader name, so the constructor can test the
// result directly.
GLuint compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {0};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        logError("webgl: a shader does not compile: %s", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// With source 200 at half alpha over 100, Alpha gives about 150 and Additive about 200. The second
// pair of factors applies to alpha and keeps the destination's value.
void setBlend(BlendMode b) {
    // Straight alpha in the textures, as the software and SDL backends take them; the
    // drawing buffer's own alpha stays 1 (the page behind must not show through).
    if (b == BlendMode::Additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
}

}  // namespace

// An early return leaves m_program at 0, which is what ok() reports. A design size that is not
// positive is replaced, since beginFrame divides by it.
WebGlRenderer::WebGlRenderer(Size design)
    : m_state(std::make_shared<State>()),
      m_design(design.width > 0 && design.height > 0 ? design : Size{480.f, 800.f}),
      m_backendId(Texture::newBackendId()) {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader), fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) return;
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Locations take effect at link time, so they are bound before glLinkProgram; the numbers
    // match the attribute pointers below.
    glBindAttribLocation(p, 0, "a_pos");
    glBindAttribLocation(p, 1, "a_color");
    glBindAttribLocation(p, 2, "a_uv");
    glLinkProgram(p);
    // The program still holds the attached shaders, so GL frees them only when it no longer needs
    // them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &linked);
    if (!linked) {
        logError("webgl: the shaders do not link");
        glDeleteProgram(p);
        return;
    }
    m_program = p;
    glUseProgram(p);
    m_scaleUniform = glGetUniformLocation(p, "u_scale");
    glUniform1i(glGetUniformLocation(p, "u_texture"), 0);
    glGenBuffers(1, &m_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    // Attribute offsets are 0, 8 and 12 bytes. flush refills this same buffer object and never
    // sets the pointers again, so other code using the context must not leave them changed.
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    // Normalised, so a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    // Solid triangles sample this texel; multiplying by 1 leaves the vertex colour, so one program
    // serves both kinds of draw.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

WebGlRenderer::~WebGlRenderer() {
    m_state->alive = false;
    if (m_program) glDeleteProgram(m_program);
    if (m_buffer) glDeleteBuffers(1, &m_buffer);
    if (m_white) glDeleteTextures(1, &m_white);
}

void WebGlRenderer::beginFrame(Color4B clear) {
    // The counters and batch are cleared even when there is no program, and before resetClip, so
    // no leftover vertices can be flushed into the new frame.
    m_triangles = 0;
    m_drawCalls = 0;
    m_batchVertices = 0;
    m_batchTexture = nullptr;
    resetClip();
    if (!ok()) return;
    int w = 0, h = 0;
    emscripten_webgl_get_drawing_buffer_size(emscripten_webgl_get_current_context(), &w, &h);
    if (w <= 0 || h <= 0) {
        w = static_cast<int>(m_design.width);
        h = static_cast<int>(m_design.height);
    }
    m_output = {0, 0, w, h};
    m_surface = letterbox(w, h, m_design);
    m_sx = static_cast<float>(m_surface.w) / m_design.width;
    m_sy = static_cast<float>(m_surface.h) / m_design.height;
    // glClear obeys the scissor but not the viewport. It is switched off to blacken the whole
    // buffer, bars included, then set to the surface for the clear colour.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, w, h);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    // GL counts rows from the bottom; the letterbox from the top.
    glViewport(m_surface.x, h - m_surface.y - m_surface.h, m_surface.w, m_surface.h);
    glClearColor(clear.r / 255.f, clear.g / 255.f, clear.b / 255.f, 1.f);
    glEnable(GL_SCISSOR_TEST);
    glScissor(m_surface.x, h - m_surface.y - m_surface.h, m_surface.w, m_surface.h);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(m_program);
    // The shader computes position * scale - 1: with a width of 480, x = 0 gives -1 and x = 480
    // gives 1.
    glUniform2f(m_scaleUniform, 2.f / m_design.width, 2.f / m_design.height);
    m_clipEmpty = false;
}

// Waiting triangles were recorded under the old clip, so they are flushed before the scissor
// moves.
void WebGlRenderer::clipChanged() {
    if (!ok()) return;
    flush();
    m_clipEmpty = false;
    const std::optional<Rect>& clip = clipRect();
    const int outH = m_output.h;
    // sy is the surface's bottom edge in GL rows: an 800-row surface starting 100 rows down a
    // 1001-row buffer gives 1001 - 100 - 800 = 101.
    const int sx = m_surface.x, sy = outH - m_surface.y - m_surface.h;
    if (!clip) {
        glScissor(sx, sy, m_surface.w, m_surface.h);
        return;
    }
    // The first pixel whose centre is at or past the edge. A clip from 10.2 to 12.7 gives 10 and
    // 13, so columns 10 to 12 show. The clamp keeps huge edges within int range.
    auto first = [](float edge) { return static_cast<int>(std::ceil(std::clamp(edge, -1e6f, 1e6f) - 0.5f)); };
    // Surface pixels, rows from the bottom (design y is up, as GL's).
    int x0 = std::max(0, first(clip->getMinX() * m_sx)),
        x1 = std::min(m_surface.w, first(clip->getMaxX() * m_sx));
    int y0 = std::max(0, first(clip->getMinY() * m_sy)),
        y1 = std::min(m_surface.h, first(clip->getMaxY() * m_sy));
    // An empty clip leaves the scissor alone, as GL rejects negative sizes; drawTriangles drops
    // its input instead.
    m_clipEmpty = x1 <= x0 || y1 <= y0;
    if (!m_clipEmpty) glScissor(sx + x0, sy + y0, x1 - x0, y1 - y0);
}

// The GL texture name itself is stored as the pointer value, so the pointer must never be
// dereferenced. The test is on use_count because a failed upload is remembered as an owned null,
// which returns 0 here.
unsigned WebGlRenderer::textureFor(const Texture& texture) {
    if (auto data = texture.backendData(m_backendId); data.use_count() > 0)
        return static_cast<unsigned>(reinterpret_cast<uintptr_t>(data.get()));
    const Image& img = texture.image();
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 img.rgba.data());
    const GLint filter = texture.getFilter() == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Pictures of any size (WebGL 1 wraps only powers of two).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (glGetError() != GL_NO_ERROR) {
        logError("picture '%s' cannot become a %dx%d WebGL texture", texture.getName().c_str(), img.width,
                 img.height);
        glDeleteTextures(1, &t);
        // Remembering the failure keeps later frames from uploading and logging again.
        texture.setBackendData(m_backendId, std::shared_ptr<void>(static_cast<void*>(nullptr), [](void*) {}));
        return 0;
    }
    // Held weakly, so a surviving texture does not keep the renderer's state alive.
    std::weak_ptr<State> alive = m_state;
    texture.setBackendData(
        m_backendId,
        std::shared_ptr<void>(reinterpret_cast<void*>(static_cast<uintptr_t>(t)), [alive](void* p) {
            if (auto s = alive.lock(); s && s->alive) {
                GLuint id = static_cast<GLuint>(reinterpret_cast<uintptr_t>(p));
                glDeleteTextures(1, &id);
            }
        }));
    return t;
}

void WebGlRenderer::drawTriangles(const Vertex* vertices, size_t count, const Texture* texture,
                                  BlendMode blend) {
    if (!vertices || count < 3) return;
    // Leftover vertices are dropped: 7 become 6. Triangles are counted even when the clip or a
    // missing program keeps them from being drawn.
    count -= count % 3;
    m_triangles += count / 3;
    if (!ok() || m_clipEmpty) return;
    if (texture && texture->image().empty()) return;
    // The batch keeps only a pointer to the texture, which must therefore stay alive until the
    // flush.
    if (m_batchVertices > 0 && (texture != m_batchTexture || blend != m_batchBlend)) flush();
    m_batchTexture = texture;
    m_batchBlend = blend;
    // Vertices already waiting are kept; after a flush the new ones overwrite from the start.
    m_batch.resize((m_batchVertices + count) * kFloatsPerVertex);
    float* out = m_batch.data() + m_batchVertices * kFloatsPerVertex;
    for (size_t i = 0; i < count; ++i, out += kFloatsPerVertex) {
        const Vertex& v = vertices[i];
        out[0] = v.pos.x;
        out[1] = v.pos.y;
        const uint8_t rgba[4] = {v.color.r, v.color.g, v.color.b, v.color.a};
        // The bytes are copied as they are, because converting the colour to a float value would
        // change them.
        std::memcpy(&out[2], rgba, 4);
        out[3] = v.uv.x;
        out[4] = v.uv.y;
    }
    m_batchVertices += count;
}

void WebGlRenderer::flush() {
    if (m_batchVertices == 0) return;
    GLuint t = m_white;
    if (m_batchTexture) {
        t = textureFor(*m_batchTexture);
        // The picture could not be uploaded, so its triangles are discarded and not counted as a
        // draw call.
        if (!t) {
            m_batchVertices = 0;
            return;
        }
    }
    glBindTexture(GL_TEXTURE_2D, t);
    setBlend(m_batchBlend);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_batchVertices * kFloatsPerVertex * sizeof(float)),
                 m_batch.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_batchVertices));
    ++m_drawCalls;
    m_batchVertices = 0;
}

void WebGlRenderer::endFrame() {
    // Flushed first, while the last batch's own clip is still in force.
    flush();
    resetClip();
}

}  // namespace engine
