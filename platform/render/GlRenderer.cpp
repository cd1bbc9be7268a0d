#include "platform/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Highlight.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace platform::render {
namespace {

constexpr int kShadowMapSize = 1024;
constexpr int kMaxTexture = 8192;

GLuint CompileShader(GLenum type, const char* source, std::string* error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        if (error) *error = std::string("shader does not compile: ") + info;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// A linked program and its uniform locations, looked up once by name.
class Program {
public:
    bool Build(const char* vertex, const char* fragment, std::string* error) {
        GLuint vs = CompileShader(GL_VERTEX_SHADER, vertex, error);
        if (!vs) return false;
        GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragment, error);
        if (!fs) {
            glDeleteShader(vs);
            return false;
        }
        id_ = glCreateProgram();
        glAttachShader(id_, vs);
        glAttachShader(id_, fs);
        glLinkProgram(id_);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(id_, GL_LINK_STATUS, &ok);
        if (!ok) {
            char info[2048] = {};
            glGetProgramInfoLog(id_, sizeof info, nullptr, info);
            if (error) *error = std::string("shader program does not link: ") + info;
            return false;
        }
        return true;
    }
    void Release() {
        if (id_) glDeleteProgram(id_);
        id_ = 0;
        locations_.clear();
    }
    void Use() const { glUseProgram(id_); }
    GLint Loc(const char* name) {
        auto it = locations_.find(name);
        if (it != locations_.end()) return it->second;
        GLint loc = glGetUniformLocation(id_, name);
        locations_.emplace(name, loc);
        return loc;
    }
    void Set(const char* n, float v) { glUniform1f(Loc(n), v); }
    void Set(const char* n, int v) { glUniform1i(Loc(n), v); }
    void Set(const char* n, const glm::vec2& v) { glUniform2fv(Loc(n), 1, glm::value_ptr(v)); }
    void Set(const char* n, const glm::vec3& v) { glUniform3fv(Loc(n), 1, glm::value_ptr(v)); }
    void Set(const char* n, const glm::vec4& v) { glUniform4fv(Loc(n), 1, glm::value_ptr(v)); }
    void Set(const char* n, const glm::mat3& v) {
        glUniformMatrix3fv(Loc(n), 1, GL_FALSE, glm::value_ptr(v));
    }
    void Set(const char* n, const glm::mat4& v) {
        glUniformMatrix4fv(Loc(n), 1, GL_FALSE, glm::value_ptr(v));
    }

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    std::uint64_t version = 0;
    std::weak_ptr<Mesh> owner;
};

struct GpuImage {
    GLuint texture = 0;
    std::uint64_t version = 0;
    std::weak_ptr<Image> owner;
};

struct GpuTexture {
    GLuint texture = 0;
    glm::ivec2 size{0};
};

struct CanvasVertex {
    glm::vec2 pos, uv;
    glm::vec4 color;
};

struct ParticleVertex {
    glm::vec3 pos;
    glm::vec4 color;
    float size;
};

// One mesh draw of the frame.
struct DrawItem {
    const MeshRenderer* renderer;
    glm::mat4 model;
    float innerGlow = 0.0f;
    glm::vec4 innerGlowColor{0.0f};
};

void SetFilter(TextureFilter filter, bool repeat) {
    const GLint f = filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

class GlRendererImpl final : public GlRenderer {
public:
    bool Init(std::string* error) {
        alive_ = true;  // so a failed start frees what it made
        GLint major = 0, minor = 0;
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
        if (major * 10 + minor < 33) {
            if (error)
                *error = "OpenGL " + std::to_string(major) + "." + std::to_string(minor) +
                         " found, 3.3 core needed";
            return false;
        }
        if (!lit_.Build(shaders::kLitVertex, shaders::kLitFragment, error) ||
            !depth_.Build(shaders::kDepthVertex, shaders::kDepthFragment, error) ||
            !outline_.Build(shaders::kOutlineVertex, shaders::kFlatFragment, error) ||
            !particles_.Build(shaders::kParticleVertex, shaders::kParticleFragment, error) ||
            !canvas_.Build(shaders::kCanvasVertex, shaders::kCanvasFragment, error))
            return false;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture_);
        maxTexture_ = std::min(maxTexture_, kMaxTexture);

        const std::uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        SetFilter(TextureFilter::Nearest, false);

        glGenTextures(1, &shadowMap_);
        glBindTexture(GL_TEXTURE_2D, shadowMap_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        const bool shadowOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!shadowOk) {
            log::Line(
                "Renderer: no shadow map framebuffer on this driver; drawing without shadows");
            shadowsAvailable_ = false;
        }

        glGenVertexArrays(1, &canvasVao_);
        glGenBuffers(1, &canvasVbo_);
        glBindVertexArray(canvasVao_);
        glBindBuffer(GL_ARRAY_BUFFER, canvasVbo_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(CanvasVertex),
                              reinterpret_cast<void*>(offsetof(CanvasVertex, pos)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(CanvasVertex),
                              reinterpret_cast<void*>(offsetof(CanvasVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(CanvasVertex),
                              reinterpret_cast<void*>(offsetof(CanvasVertex, color)));

        glGenVertexArrays(1, &particleVao_);
        glGenBuffers(1, &particleVbo_);
        glBindVertexArray(particleVao_);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                              reinterpret_cast<void*>(offsetof(ParticleVertex, pos)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                              reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                              reinterpret_cast<void*>(offsetof(ParticleVertex, size)));
        glBindVertexArray(0);
        alive_ = true;
        return true;
    }

    ~GlRendererImpl() override {
        // The window backend calls Shutdown while the context is current; GL calls here would
        // hit a dead context.
    }

    void Shutdown() override {
        if (!alive_) return;
        for (auto& [k, m] : meshes_)
            FreeMesh(m);
        meshes_.clear();
        for (auto& [k, i] : images_)
            glDeleteTextures(1, &i.texture);
        images_.clear();
        for (auto& [id, t] : textures_) {
            glDeleteTextures(1, &t.texture);
            t.texture = 0;
        }
        glDeleteTextures(1, &white_);
        glDeleteTextures(1, &shadowMap_);
        glDeleteFramebuffers(1, &shadowFbo_);
        glDeleteVertexArrays(1, &canvasVao_);
        glDeleteBuffers(1, &canvasVbo_);
        glDeleteVertexArrays(1, &particleVao_);
        glDeleteBuffers(1, &particleVbo_);
        for (Program* p : {&lit_, &depth_, &outline_, &particles_, &canvas_})
            p->Release();
        alive_ = false;
    }

    bool DrawsPixels() const override { return alive_; }
    void WaitIdle() override {
        if (alive_) glFinish();
    }

    // --- textures of the canvas ---
    TextureId CreateTexture(int w, int h, const std::uint8_t* rgba, TextureFilter filter) override {
        if (w <= 0 || h <= 0 || w > maxTexture_ || h > maxTexture_) return kNoTexture;
        GpuTexture t;
        t.size = {w, h};
        if (alive_) {
            glGenTextures(1, &t.texture);
            glBindTexture(GL_TEXTURE_2D, t.texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            std::vector<std::uint8_t> clear;
            if (!rgba) {
                clear.assign(std::size_t(w) * std::size_t(h) * 4, 0);
                rgba = clear.data();
            }
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
            SetFilter(filter, false);
        }
        const TextureId id = ++lastTexture_;
        textures_[id] = t;
        return id;
    }
    bool UpdateTexture(TextureId id, int x, int y, int w, int h,
                       const std::uint8_t* rgba) override {
        auto it = textures_.find(id);
        if (it == textures_.end() || !rgba) return false;
        const glm::ivec2 size = it->second.size;
        if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > size.x || y + h > size.y) return false;
        if (alive_) {
            glBindTexture(GL_TEXTURE_2D, it->second.texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        }
        return true;
    }
    void DestroyTexture(TextureId id) override {
        auto it = textures_.find(id);
        if (it == textures_.end()) return;
        if (alive_) glDeleteTextures(1, &it->second.texture);
        textures_.erase(it);
    }
    glm::ivec2 TextureSize(TextureId id) const override {
        auto it = textures_.find(id);
        return it == textures_.end() ? glm::ivec2(0) : it->second.size;
    }
    int MaxTextureSize() const override { return maxTexture_; }

    // --- the frame ---
    void Render(World& world) override {
        if (!alive_) return;
        const int width = std::max(world.screenWidth, 1), height = std::max(world.screenHeight, 1);
        Collect(world);
        const Camera* camera = Camera::Main(world);
        const glm::vec4 bg = camera ? camera->backgroundColor : glm::vec4(0.05f, 0.05f, 0.06f, 1);

        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilMask(0xFF);
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

        if (camera) {
            const float aspect = float(width) / float(height);
            view_ = camera->ViewMatrix();
            proj_ = camera->ProjectionMatrix(aspect);
            viewProj_ = proj_ * view_;
            cameraPos_ = camera->object().Position();
            cullingMask_ = camera->cullingMask;
            const DirectionalLight* light = FindLight(world);
            const bool shadows = light && light->shadows && shadowsAvailable_;
            if (shadows) DrawShadowMap(*light);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, width, height);
            DrawMeshes(light, shadows);
            DrawParticles(world, height);
            DrawOutlines();
        }
        DrawCanvas(width, height);
        glBindVertexArray(0);
        glUseProgram(0);
        SweepDeadResources();
    }

    bool CaptureFrame(World& world, Image& out) override {
        if (!alive_) return false;
        Render(world);
        const int w = std::max(world.screenWidth, 1), h = std::max(world.screenHeight, 1);
        std::vector<std::uint8_t> rows(std::size_t(w) * std::size_t(h) * 4);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        if (glGetError() != GL_NO_ERROR) return false;
        out = Image(w, h);
        const std::size_t stride = std::size_t(w) * 4;
        for (int y = 0; y < h; ++y)  // GL rows run bottom-up
            std::memcpy(&out.rgba[std::size_t(y) * stride], &rows[std::size_t(h - 1 - y) * stride],
                        stride);
        for (std::size_t i = 3; i < out.rgba.size(); i += 4)
            out.rgba[i] = 255;
        return true;
    }

private:
    static const DirectionalLight* FindLight(World& world) {
        for (const DirectionalLight* l : world.FindComponents<DirectionalLight>())
            if (l->IsActiveAndEnabled()) return l;
        return nullptr;
    }

    bool Visible(const MeshRenderer& r) const {
        return r.mesh && (cullingMask_ >> (r.object().layer() & 31) & 1u);
    }

    // Gathers this frame's draws: mesh renderers with their glow, and the outlines.
    void Collect(World& world) {
        items_.clear();
        outlines_.clear();
        glowOf_.clear();
        for (const HighlightEffect* h : world.FindComponents<HighlightEffect>()) {
            if (!h->IsActiveAndEnabled() || !h->highlighted) continue;
            for (const MeshRenderer* r : h->object().GetComponentsInChildren<MeshRenderer>()) {
                if (glowOf_.count(r)) continue;
                glowOf_[r] = h;
                if (r->enabled() || h->showWhenHidden) outlines_.push_back({r, h});
            }
        }
        for (const MeshRenderer* r : world.FindComponents<MeshRenderer>()) {
            if (!r->IsActiveAndEnabled() || !r->mesh) continue;
            DrawItem item{r, r->object().WorldMatrix()};
            auto it = glowOf_.find(r);
            if (it != glowOf_.end()) {
                item.innerGlow = it->second->innerGlow;
                item.innerGlowColor = it->second->innerGlowColor;
            }
            items_.push_back(item);
        }
    }

    GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh) {
        GpuMesh& g = meshes_[mesh.get()];
        if (g.owner.lock() != mesh) {  // a new mesh, or a dead one's address reused
            FreeMesh(g);
            g = GpuMesh{};
            g.owner = mesh;
        }
        if (g.version == mesh->version()) return &g;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ebo);
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->vertices.size() * sizeof(Vertex)),
                     mesh->vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     GLsizeiptr(mesh->indices.size() * sizeof(std::uint32_t)), mesh->indices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, uv)));
        g.version = mesh->version();
        return &g;
    }

    static void FreeMesh(GpuMesh& g) {
        if (g.vao) glDeleteVertexArrays(1, &g.vao);
        if (g.vbo) glDeleteBuffers(1, &g.vbo);
        if (g.ebo) glDeleteBuffers(1, &g.ebo);
        g.vao = g.vbo = g.ebo = 0;
    }

    GLuint ImageTexture(const std::shared_ptr<Image>& image) {
        GpuImage& g = images_[image.get()];
        if (g.owner.lock() != image) {
            if (g.texture) glDeleteTextures(1, &g.texture);
            g = GpuImage{};
            g.owner = image;
        }
        if (g.version == image->version()) return g.texture;
        if (!g.texture) glGenTextures(1, &g.texture);
        glBindTexture(GL_TEXTURE_2D, g.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const bool valid = image->width > 0 && image->height > 0 &&
                           image->rgba.size() >= std::size_t(image->width) * image->height * 4;
        const std::uint8_t magenta[4] = {255, 0, 255, 255};  // a broken image shows as such
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, valid ? image->width : 1,
                     valid ? image->height : 1, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     valid ? image->rgba.data() : magenta);
        const bool mip = image->filter == TextureFilter::Linear;
        if (mip) glGenerateMipmap(GL_TEXTURE_2D);
        SetFilter(image->filter, image->repeat);
        if (mip) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        g.version = image->version();
        return g.texture;
    }

    void SweepDeadResources() {
        for (auto it = meshes_.begin(); it != meshes_.end();) {
            if (it->second.owner.expired()) {
                FreeMesh(it->second);
                it = meshes_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = images_.begin(); it != images_.end();) {
            if (it->second.owner.expired()) {
                glDeleteTextures(1, &it->second.texture);
                it = images_.erase(it);
            } else {
                ++it;
            }
        }
    }

    void DrawShadowMap(const DirectionalLight& light) {
        const glm::vec3 dir = light.Direction();
        const float e = std::max(light.shadowExtent, 0.01f);
        const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        const glm::vec3 eye = light.shadowFocus - dir * (e * 4.0f);
        const glm::mat4 lightView = glm::lookAt(eye, light.shadowFocus, up);
        const glm::mat4 lightProj = glm::ortho(-e, e, -e, e, 0.0f, e * 8.0f);
        lightViewProj_ = lightProj * lightView;

        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, kShadowMapSize, kShadowMapSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);  // thin boards and open meshes still cast
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        depth_.Use();
        for (const DrawItem& item : items_) {
            const MeshRenderer& r = *item.renderer;
            if (!r.castShadows || !Visible(r)) continue;
            const Material* m = r.MaterialFor(0);
            if (m && (m->transparent || m->unlit)) continue;
            GpuMesh* g = Upload(r.mesh);
            depth_.Set("uMvp", lightViewProj_ * item.model);
            glBindVertexArray(g->vao);
            glDrawElements(GL_TRIANGLES, GLsizei(r.mesh->indices.size()), GL_UNSIGNED_INT, nullptr);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    void DrawMeshes(const DirectionalLight* light, bool shadows) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        lit_.Use();
        lit_.Set("uViewProj", viewProj_);
        lit_.Set("uLightViewProj", lightViewProj_);
        lit_.Set("uCameraPos", cameraPos_);
        lit_.Set("uTexture", 0);
        lit_.Set("uShadowMap", 1);
        lit_.Set("uShadowTexel", glm::vec2(1.0f / kShadowMapSize));
        if (light) {
            lit_.Set("uLightDir", light->Direction());
            lit_.Set("uLightColor", light->color * light->intensity);
            lit_.Set("uAmbientSky", light->ambientSky);
            lit_.Set("uAmbientGround", light->ambientGround);
            lit_.Set("uShadowStrength", light->shadowStrength);
        } else {
            lit_.Set("uLightDir", glm::vec3(0, -1, 0));
            lit_.Set("uLightColor", glm::vec3(0));
            lit_.Set("uAmbientSky", glm::vec3(1));
            lit_.Set("uAmbientGround", glm::vec3(1));
            lit_.Set("uShadowStrength", 0.0f);
        }
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowMap_);
        glActiveTexture(GL_TEXTURE0);

        // Opaque first in scene order, then see-through ones from far to near.
        std::vector<std::pair<float, std::size_t>> transparent;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const MeshRenderer& r = *items_[i].renderer;
            if (!Visible(r)) continue;
            const Material* m = r.MaterialFor(0);
            if (m && m->transparent) {
                const glm::vec3 p{items_[i].model[3]};
                transparent.push_back({glm::dot(p - cameraPos_, p - cameraPos_), i});
                continue;
            }
            DrawItemLit(items_[i], shadows);
        }
        if (!transparent.empty()) {
            std::sort(transparent.begin(), transparent.end(),
                      [](auto& a, auto& b) { return a.first > b.first; });
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            for (auto& [d, i] : transparent)
                DrawItemLit(items_[i], shadows);
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
    }

    void DrawItemLit(const DrawItem& item, bool shadows) {
        const MeshRenderer& r = *item.renderer;
        GpuMesh* g = Upload(r.mesh);
        lit_.Use();
        lit_.Set("uModel", item.model);
        lit_.Set("uNormalMatrix", glm::transpose(glm::inverse(glm::mat3(item.model))));
        lit_.Set("uInnerGlow", item.innerGlow);
        lit_.Set("uInnerGlowColor", item.innerGlowColor);
        lit_.Set("uShadowOn", shadows && r.receiveShadows ? 1.0f : 0.0f);
        glBindVertexArray(g->vao);
        static const Material kDefault;
        for (std::size_t s = 0; s < r.mesh->SubMeshCount(); ++s) {
            const Material* m = r.MaterialFor(s);
            if (!m) m = &kDefault;
            const Mesh::SubMesh sub = r.mesh->GetSubMesh(s);
            if (sub.indexCount == 0) continue;
            lit_.Set("uBaseColor", m->baseColor);
            lit_.Set("uSpecular", m->specular);
            lit_.Set("uShininess", std::max(m->shininess, 1.0f));
            lit_.Set("uMetallic", m->metallic);
            lit_.Set("uEmission", m->emission);
            lit_.Set("uUnlit", m->unlit ? 1.0f : 0.0f);
            if (m->texture) {
                glBindTexture(GL_TEXTURE_2D, ImageTexture(m->texture));
                lit_.Set("uHasTexture", 1.0f);
            } else {
                glBindTexture(GL_TEXTURE_2D, white_);
                lit_.Set("uHasTexture", 0.0f);
            }
            glDrawElements(GL_TRIANGLES, GLsizei(sub.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(std::uintptr_t(sub.firstIndex) * 4));
        }
    }

    void DrawParticles(World& world, int height) {
        particleVertices_.clear();
        for (const ParticleSystem* ps : world.FindComponents<ParticleSystem>()) {
            if (!ps->IsActiveAndEnabled() || !(cullingMask_ >> (ps->object().layer() & 31) & 1u))
                continue;
            for (const auto& p : ps->Particles()) {
                const float life = p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
                const float fade = 1.0f - life * life;
                // A spark flickers out near its end, as burning powder does.
                const float flicker =
                    life > 0.6f ? 0.6f + 0.4f * float((int(p.age * 40.0f)) & 1) : 1.0f;
                particleVertices_.push_back(
                    {p.position, glm::vec4(glm::vec3(p.color), p.color.a * fade * flicker),
                     p.size});
            }
        }
        if (particleVertices_.empty()) return;
        glEnable(GL_PROGRAM_POINT_SIZE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glDepthMask(GL_FALSE);
        glEnable(GL_DEPTH_TEST);
        particles_.Use();
        particles_.Set("uViewProj", viewProj_);
        particles_.Set("uPixelsPerUnit", 0.5f * float(height) * proj_[1][1]);
        glBindVertexArray(particleVao_);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleVertices_.size() * sizeof(ParticleVertex)),
                     particleVertices_.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_POINTS, 0, GLsizei(particleVertices_.size()));
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_PROGRAM_POINT_SIZE);
    }

    // A glow around each highlighted mesh: its silhouette is marked in the stencil buffer, then
    // grown copies are drawn outside it, widest and faintest first.
    void DrawOutlines() {
        if (outlines_.empty()) return;
        glDisable(GL_CULL_FACE);
        glEnable(GL_STENCIL_TEST);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        outline_.Use();
        int ref = 0;
        for (auto& [r, h] : outlines_) {
            if (!Visible(*r)) continue;
            ref = ref % 255 + 1;
            GpuMesh* g = Upload(r->mesh);
            glBindVertexArray(g->vao);
            const glm::mat4 model = r->object().WorldMatrix();
            const glm::mat4 mvp = viewProj_ * model;
            const Bounds& b = r->mesh->bounds();
            const glm::vec3 size = b.Size() * glm::abs(r->object().LossyScale());
            outline_.Set("uMvp", mvp);
            outline_.Set("uCentre", b.Center());
            const GLsizei count = GLsizei(r->mesh->indices.size());
            const bool through = h->showWhenHidden;
            if (through)
                glDisable(GL_DEPTH_TEST);
            else
                glEnable(GL_DEPTH_TEST);

            // The silhouette itself, stencil only.
            glStencilFunc(GL_ALWAYS, ref, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            glStencilMask(0xFF);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            outline_.Set("uGrow", glm::vec3(1.0f));
            outline_.Set("uColor", glm::vec4(0.0f));
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

            // A hidden mesh keeps a faint body so the outline reads as the piece.
            glStencilMask(0x00);
            if (!r->enabled()) {
                glStencilFunc(GL_EQUAL, ref, 0xFF);
                outline_.Set("uColor", glm::vec4(glm::vec3(h->outlineColor), 0.18f));
                glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
            }
            glStencilFunc(GL_NOTEQUAL, ref, 0xFF);
            constexpr float kLayers[3][2] = {{1.0f, 0.22f}, {0.62f, 0.3f}, {0.3f, 0.45f}};
            for (const auto& layer : kLayers) {
                const float w = h->outlineWidth * layer[0];
                glm::vec3 grow{1.0f};
                for (int a = 0; a < 3; ++a)
                    if (size[a] > 1e-6f) grow[a] = (size[a] + 2.0f * w) / size[a];
                outline_.Set("uGrow", grow);
                outline_.Set("uColor",
                             glm::vec4(glm::vec3(h->outlineColor), h->outlineColor.a * layer[1]));
                glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
            }
        }
        glStencilMask(0xFF);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
    }

    void DrawCanvas(int width, int height) {
        const auto& quads = canvas().Quads();
        if (quads.empty()) return;
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        canvas_.Use();
        canvas_.Set("uScreen", glm::vec2(float(width), float(height)));
        canvas_.Set("uTexture", 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(canvasVao_);
        glBindBuffer(GL_ARRAY_BUFFER, canvasVbo_);

        canvasVertices_.clear();
        canvasVertices_.reserve(quads.size() * 6);
        for (const CanvasQuad& q : quads) {
            const float x0 = q.rect.x, y0 = q.rect.y, x1 = x0 + q.rect.w, y1 = y0 + q.rect.h;
            const float u0 = q.uv.x, v0 = q.uv.y, u1 = u0 + q.uv.w, v1 = v0 + q.uv.h;
            const glm::vec4 c = q.color;
            canvasVertices_.insert(canvasVertices_.end(), {{{x0, y0}, {u0, v0}, c},
                                                           {{x0, y1}, {u0, v1}, c},
                                                           {{x1, y0}, {u1, v0}, c},
                                                           {{x1, y0}, {u1, v0}, c},
                                                           {{x0, y1}, {u0, v1}, c},
                                                           {{x1, y1}, {u1, v1}, c}});
        }
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(canvasVertices_.size() * sizeof(CanvasVertex)),
                     canvasVertices_.data(), GL_STREAM_DRAW);
        // Runs of quads that share texture and clipping go out in one draw.
        std::size_t start = 0;
        while (start < quads.size()) {
            std::size_t end = start + 1;
            auto sameState = [&](const CanvasQuad& a, const CanvasQuad& b) {
                if (a.texture != b.texture || a.scissor.has_value() != b.scissor.has_value())
                    return false;
                if (!a.scissor) return true;
                return a.scissor->x == b.scissor->x && a.scissor->y == b.scissor->y &&
                       a.scissor->w == b.scissor->w && a.scissor->h == b.scissor->h;
            };
            while (end < quads.size() && sameState(quads[start], quads[end]))
                ++end;
            const CanvasQuad& q = quads[start];
            GLuint tex = white_;
            if (q.texture != kNoTexture) {
                auto it = textures_.find(q.texture);
                tex = it != textures_.end() ? it->second.texture : 0;
            }
            if (tex) {  // a destroyed texture draws nothing rather than a white box
                glBindTexture(GL_TEXTURE_2D, tex);
                if (q.scissor) {
                    glEnable(GL_SCISSOR_TEST);
                    const ScissorRect& s = *q.scissor;
                    glScissor(s.x, height - (s.y + std::max(s.h, 0)), std::max(s.w, 0),
                              std::max(s.h, 0));
                } else {
                    glDisable(GL_SCISSOR_TEST);
                }
                glDrawArrays(GL_TRIANGLES, GLint(start * 6), GLsizei((end - start) * 6));
            }
            start = end;
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
    }

    bool alive_ = false;
    bool shadowsAvailable_ = true;
    GLint maxTexture_ = 2048;
    Program lit_, depth_, outline_, particles_, canvas_;
    GLuint white_ = 0, shadowMap_ = 0, shadowFbo_ = 0;
    GLuint canvasVao_ = 0, canvasVbo_ = 0, particleVao_ = 0, particleVbo_ = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Image*, GpuImage> images_;
    std::unordered_map<TextureId, GpuTexture> textures_;
    TextureId lastTexture_ = kNoTexture;

    std::vector<DrawItem> items_;
    std::vector<std::pair<const MeshRenderer*, const HighlightEffect*>> outlines_;
    std::unordered_map<const MeshRenderer*, const HighlightEffect*> glowOf_;
    std::vector<CanvasVertex> canvasVertices_;
    std::vector<ParticleVertex> particleVertices_;
    glm::mat4 view_{1.0f}, proj_{1.0f}, viewProj_{1.0f}, lightViewProj_{1.0f};
    glm::vec3 cameraPos_{0.0f};
    std::uint32_t cullingMask_ = 0xFFFFFFFFu;
};

}  // namespace

std::shared_ptr<GlRenderer> GlRenderer::Create(std::string* error) {
    auto r = std::make_shared<GlRendererImpl>();
    if (!r->Init(error)) {
        r->Shutdown();
        return nullptr;
    }
    return r;
}

}  // namespace platform::render
