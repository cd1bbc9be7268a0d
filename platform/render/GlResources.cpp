/*
 * Keeps the GL objects that draws use in step with the meshes and images they come from. Both are
 * cached by address: a weak owner tells a live entry from a dead one, and a version number tells
 * whether the data must be sent again. Per-instance data takes another path: UploadInstances packs
 * every group into one stream buffer, and BindInstances points a mesh's vertex array at one slice
 * of it. The groups must therefore be complete before UploadInstances runs, and it must run before
 * anything is drawn from them.
 */
#include "platform/render/GlRendererImpl.h"

#include <epoxy/gl.h>

#include <glm/mat3x3.hpp>

namespace platform::render::gl {

// The caller owns the returned shader and has to delete it. A null `error` drops the log, and a
// log longer than the buffer is cut but still terminated.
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

// Acts on the texture bound to GL_TEXTURE_2D on the active unit. The minification filter matters
// even without mipmaps: GL's default one reads mip levels, so a texture with only level 0 would be
// incomplete.
void SetFilter(TextureFilter filter, bool repeat) {
    const GLint f = filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

GlRendererImpl::Instance GlRendererImpl::MakeInstance(const glm::mat4& model,
                                                      const glm::vec4& glow) {
    Instance i{model, glow, {}};
    // Normals take the inverse transpose, or a non-uniform scale would tilt them: a scale of (2,
    // 1, 1) gives the diagonal (0.5, 1, 1). Lengths are not kept, so the lit vertex shader
    // normalises.
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(model)));
    for (int c = 0; c < 3; ++c)
        i.normal[c] = glm::vec4(n[c], 0.0f);
    return i;
}

void GlRendererImpl::UploadInstances() {
    instanceData_.clear();
    for (auto* list : {&opaque_, &transparent_, &staticCasters_, &dynamicCasters_, &layerOpaque_,
                       &layerTransparent_}) {
        for (Group& g : *list) {
            // Counted in instances, not bytes. With one opaque group of 3 and one transparent
            // group of 2, the offsets are 0 and 3, and the next list starts at 5.
            g.offset = instanceData_.size();
            instanceData_.insert(instanceData_.end(), g.instances.begin(), g.instances.end());
        }
    }
    for (Outline& o : outlines_) {
        o.instance = instanceData_.size();
        instanceData_.push_back(MakeInstance(o.renderer->object().WorldMatrix(), glm::vec4(0.0f)));
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceData_.size() * sizeof(Instance)),
                 instanceData_.data(), GL_STREAM_DRAW);
}

void GlRendererImpl::BindInstances(GpuMesh& g, std::size_t first) {
    glBindVertexArray(g.vao);
    // glVertexAttribPointer records the buffer bound at that moment, so this must precede the
    // pointers below.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // The instanced draw call takes no first instance, so the slice is chosen by moving the
    // pointers: instance 5 starts 5 * sizeof(Instance) bytes in. Locations 3 to 6 take the model's
    // columns, which must come first in Instance.
    const auto base = first * sizeof(Instance);
    for (int c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + sizeof(glm::vec4) * c));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, glow)));
    for (int c = 0; c < 3; ++c)
        glVertexAttribPointer(
            8 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
            reinterpret_cast<void*>(base + offsetof(Instance, normal) + sizeof(glm::vec4) * c));
}

GpuMesh* GlRendererImpl::Upload(const std::shared_ptr<Mesh>& mesh) {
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
        glBindVertexArray(g.vao);
        // Enables and divisors are stored in the vertex array, so setting them once is enough. The
        // pointers for 3 to 10 are left to BindInstances, which must run before a draw.
        for (int a = 3; a <= 10; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->vertices.size() * sizeof(Vertex)),
                 mesh->vertices.data(), GL_STATIC_DRAW);
    // This binding is stored in the bound vertex array, so g.vao has to be bound first.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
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

void GlRendererImpl::FreeMesh(GpuMesh& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ebo) glDeleteBuffers(1, &g.ebo);
    // Zeroed names make a second call do nothing and make Upload generate new objects.
    g.vao = g.vbo = g.ebo = 0;
}

// The image must not be null. An unchanged image returns early with nothing bound, while an upload
// leaves the texture bound, so a caller that samples it must bind the returned name itself.
GLuint GlRendererImpl::ImageTexture(const std::shared_ptr<Image>& image) {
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
    image->EnsurePixels();
    // A 2 by 2 image needs 16 bytes; with fewer, glTexImage2D would read past the end of the
    // vector. The cast makes the product a std::size_t before it can overflow an int.
    const bool valid = image->width > 0 && image->height > 0 &&
                       image->rgba.size() >= std::size_t(image->width) * image->height * 4;
    const std::uint8_t magenta[4] = {255, 0, 255, 255};  // a broken image shows as such
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, valid ? image->width : 1, valid ? image->height : 1, 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, valid ? image->rgba.data() : magenta);
    const bool mip = image->filter == TextureFilter::Linear && image->mipmaps;
    if (mip) glGenerateMipmap(GL_TEXTURE_2D);
    // Must come before the mipmap filter is set, because it resets the minification filter to one
    // without mip levels.
    SetFilter(image->filter, image->repeat);
    // One mip level per lookup: trilinear costs twice as much on a software rasteriser.
    if (mip) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    // The driver has its own copy now.
    image->ReleasePixels();
    g.version = image->version();
    return g.texture;
}

void GlRendererImpl::Prepare(const std::shared_ptr<Image>& image) {
    if (!alive_ || !image) return;
    ImageTexture(image);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The smaller copies are drawn by the rasteriser's threads: started now, they are done
    // by the time the loading frame waits for its picture.
    glFlush();
}

void GlRendererImpl::Prepare(const std::shared_ptr<Mesh>& mesh) {
    if (!alive_ || !mesh) return;
    Upload(mesh);
    // Unbound so that a later index buffer binding cannot replace the one stored in this mesh's
    // vertex array.
    glBindVertexArray(0);
}

void GlRendererImpl::SweepDeadResources() {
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
            // The entry holds a bare GL name without a destructor, so the texture must go before
            // the entry is erased.
            glDeleteTextures(1, &it->second.texture);
            it = images_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform::render::gl
