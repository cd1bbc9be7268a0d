#pragma once

// What the passes of the OpenGL renderer share: GPU objects kept per mesh, image and texture,
// the vertex layouts, shader programs and a hash of a frame's inputs.

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/Canvas.h"
#include "platform/render/Mesh.h"

namespace platform::render::gl {

// 0 with the driver's log in `error` when the source does not compile.
GLuint CompileShader(GLenum type, const char* source, std::string* error);

// A linked program and its uniform locations, looked up once by name.
class Program {
public:
    bool Build(const char* vertex, const char* fragment, std::string* error,
               const std::string& defines = {}) {
        // Defines go right after the #version line.
        auto withDefines = [&defines](const char* source) {
            std::string s = source;
            s.insert(s.find('\n') + 1, defines);
            return s;
        };
        GLuint vs = CompileShader(GL_VERTEX_SHADER, withDefines(vertex).c_str(), error);
        if (!vs) return false;
        GLuint fs = CompileShader(GL_FRAGMENT_SHADER, withDefines(fragment).c_str(), error);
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
    std::uint64_t version = 0;  // one more with every update of its pixels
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

// FNV-1a over the bytes of what it is given.
struct Hasher {
    std::uint64_t value = 1469598103934665603ull;
    void AddBytes(const void* data, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i)
            value = (value ^ b[i]) * 1099511628211ull;
    }
    template <typename... T>
    void Add(const T&... v) {
        static_assert((std::is_trivially_copyable_v<T> && ...));
        (AddBytes(&v, sizeof v), ...);
    }
};

void SetFilter(TextureFilter filter, bool repeat);

}  // namespace platform::render::gl
