/*
 * Draws shapes, textures and text through OpenGL by collecting vertices and indices in memory and
 * sending them in batches. Drawing methods end in push_quad or draw_triangle, where reserve starts
 * a new batch if the texture changes or space runs out. flush uploads changed glyph rows, binds
 * program and blending, streams both arrays and issues one draw call. Changes to the material, its
 * uniforms, the target, the window size or a texture in use must flush first, because queued
 * vertices do not record that state. Solid shapes sample a white patch in the glyph atlas, so they
 * can share batches with text.
 */
#include "gl_canvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include <fmt/format.h>

#include "ferrow/shared/saturating.hpp"

#include "text_measure.hpp"

namespace ferrow::gfx {
namespace {

// Indices are 16 bits wide, so they reach vertices 0 to 65535, which makes 65536 per batch.
constexpr std::size_t kMaxBatchVertices = std::numeric_limits<std::uint16_t>::max() + std::size_t{1};
// A quad takes 6 indices for 4 vertices, so a full batch of quads needs 65536 * 6 / 4 = 98304.
// Separate triangles use one index per vertex and reach the vertex limit first.
constexpr std::size_t kMaxBatchIndices = kMaxBatchVertices * 6 / 4;
// Room for several full batches per stream buffer.
constexpr std::size_t kStreamBatches = 4;
// Shapes split into more pieces than this are drawn with this many.
constexpr std::uint32_t kMaxSegments = 4096;
// Multiplying degrees by this gives radians.
constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

// link() ties these locations to attribute names in each program, and init() describes the vertex
// layout with them once. That lets a single vertex array serve the default program and all
// materials.
constexpr GLuint kPositionLocation = 0;
constexpr GLuint kTexcoordLocation = 1;
constexpr GLuint kColorLocation = 2;

// The attribute names must match those bound in link(), and the uniform names those looked up
// after linking.
constexpr const char* kDefaultVertexShader = R"(#version 330 core
in vec3 position;
in vec2 texcoord;
in vec4 color0;
uniform mat4 Model;
uniform mat4 Projection;
out vec2 uv;
out vec4 color;
void main() {
  gl_Position = Projection * Model * vec4(position, 1.0);
  uv = texcoord;
  color = color0;
}
)";

// The texel is multiplied by the vertex colour, so a white texel leaves the colour unchanged.
// Solid shapes depend on this.
constexpr const char* kDefaultFragmentShader = R"(#version 330 core
in vec2 uv;
in vec4 color;
uniform sampler2D Texture;
out vec4 frag_color;
void main() {
  frag_color = color * texture(Texture, uv);
}
)";

// Used as the Model matrix for every program, since vertices are already stored in surface
// coordinates.
constexpr std::array<float, 16> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Clamping comes first so that out-of-range colours end at 0 or 255. The added half rounds to
// nearest: 0.5 becomes 127.5 + 0.5 = 128.
std::uint8_t to_byte(float component) {
  return saturating_cast<std::uint8_t>(std::clamp(component, 0.0f, 1.0f) * 255.0f + 0.5f);
}

std::array<std::uint8_t, 4> to_bytes(Color c) {
  return {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)};
}

// Asking for at least one byte keeps the buffer non-empty when GL reports length 0. The trailing
// nulls and newlines are then trimmed, so a missing log becomes an empty string.
std::string shader_log(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

// Works like shader_log, but link errors are kept on the program object and need the program
// queries.
std::string program_log(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
  glGetProgramInfoLog(program, length, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

// On success the caller owns the returned shader name and must delete it; on failure nothing is
// left to release.
Result<GLuint> compile(GLenum stage, const std::string& source) {
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    // The log belongs to the shader object, so it has to be read before the delete.
    std::string log = shader_log(shader);
    glDeleteShader(shader);
    return fail(fmt::format("Failed to compile {} shader: {}",
                            stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log));
  }
  return shader;
}

// Both shaders are released on every path, and the caller receives only the program name, which it
// then owns.
Result<GLuint> link(const std::string& vertex_source, const std::string& fragment_source) {
  FERROW_TRY_ASSIGN(const GLuint vertex, compile(GL_VERTEX_SHADER, vertex_source));
  auto fragment = compile(GL_FRAGMENT_SHADER, fragment_source);
  if (!fragment.ok()) {
    // The vertex shader has already compiled at this point and would leak if the fragment stage
    // simply returned.
    glDeleteShader(vertex);
    return fail(std::move(fragment).error());
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, *fragment);
  // Attribute bindings take effect at the next link, so they must be set before glLinkProgram.
  glBindAttribLocation(program, kPositionLocation, "position");
  glBindAttribLocation(program, kTexcoordLocation, "texcoord");
  glBindAttribLocation(program, kColorLocation, "color0");
  glLinkProgram(program);
  // GL keeps an attached shader alive until its program is deleted, so the names can be given up
  // here whether or not linking worked.
  glDeleteShader(vertex);
  glDeleteShader(*fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    std::string log = program_log(program);
    glDeleteProgram(program);
    return fail(fmt::format("Failed to link shader program: {}", log));
  }
  return program;
}

GLenum gl_factor(BlendFactor factor) {
  switch (factor) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::SourceAlpha: return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSourceAlpha: return GL_ONE_MINUS_SRC_ALPHA;
  }
  // Reached only by a value outside the enumerators, since each case above returns.
  return GL_ONE;
}

// A texture the canvas made: deleted with its last handle while the canvas lives.
class GlTexture final : public TextureResource {
 public:
  GlTexture(std::uint32_t width, std::uint32_t height, GLuint name, std::weak_ptr<GlContextToken> token)
      : TextureResource(width, height), name_(name), token_(std::move(token)) {}
  ~GlTexture() override {
    if (!token_.expired()) glDeleteTextures(1, &name_);
  }
  [[nodiscard]] GLuint name() const { return name_; }

 private:
  GLuint name_;
  std::weak_ptr<GlContextToken> token_;
};

// Owns a linked program together with its uniform locations, which are looked up once. A location
// of -1 means the program has no such active uniform, and bind_program_state skips it.
class GlMaterial final : public MaterialResource {
 public:
  GlMaterial(std::vector<UniformDesc> uniforms, BlendSettings blend, GLuint program,
             std::weak_ptr<GlContextToken> token)
      : MaterialResource(std::move(uniforms), blend), program_(program), token_(std::move(token)) {
    model_ = glGetUniformLocation(program, "Model");
    projection_ = glGetUniformLocation(program, "Projection");
    texture_ = glGetUniformLocation(program, "Texture");
    // One entry is stored per declared uniform, even when it is -1, so an index into uniforms()
    // also fits locations_.
    for (const auto& u : this->uniforms())
      locations_.push_back(glGetUniformLocation(program, u.name.c_str()));
  }
  ~GlMaterial() override {
    if (!token_.expired()) glDeleteProgram(program_);
  }
  [[nodiscard]] GLuint program() const { return program_; }
  [[nodiscard]] GLint model() const { return model_; }
  [[nodiscard]] GLint projection() const { return projection_; }
  [[nodiscard]] GLint texture() const { return texture_; }
  [[nodiscard]] const std::vector<GLint>& locations() const { return locations_; }

 private:
  GLuint program_;
  std::weak_ptr<GlContextToken> token_;
  GLint model_ = -1;
  GLint projection_ = -1;
  GLint texture_ = -1;
  std::vector<GLint> locations_;
};

// Owns the framebuffer, while the base class holds a handle to the colour texture. The destructor
// body runs before the base is destroyed, so the framebuffer goes before this handle to its
// attachment is dropped.
class GlRenderTarget final : public RenderTargetResource {
 public:
  GlRenderTarget(Texture texture, GLuint framebuffer, std::weak_ptr<GlContextToken> token)
      : RenderTargetResource(std::move(texture)), framebuffer_(framebuffer), token_(std::move(token)) {}
  ~GlRenderTarget() override {
    if (!token_.expired()) glDeleteFramebuffers(1, &framebuffer_);
  }
  [[nodiscard]] GLuint framebuffer() const { return framebuffer_; }

 private:
  GLuint framebuffer_;
  std::weak_ptr<GlContextToken> token_;
};

// Both size checks run before a name is generated, so a failed call leaves nothing to delete. The
// new texture stays bound on the active unit; flush binds the batch texture again before it draws.
Result<GLuint> make_gl_texture(std::uint32_t width, std::uint32_t height, const std::uint8_t* rgba) {
  FERROW_TRY(rgba_byte_count(width, height));
  GLint max_side = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_side);
  if (width > static_cast<std::uint32_t>(max_side) || height > static_cast<std::uint32_t>(max_side)) {
    return fail(fmt::format("Texture {}x{} is larger than the GPU's limit {}", width, height, max_side));
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // Only level 0 is uploaded, and the default minifying filter expects mipmaps, so without this
  // setting the texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Four bytes per pixel make every row a multiple of 4, which suits this alignment. A row length
  // of 0 means rows are exactly as long as the texture is wide.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
               GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return name;
}

// Takes the cosine and sine ready made, so one pair serves all four corners. With c = 0 and s = 1
// the point (1, 0) about the origin becomes (0, 1), a clockwise quarter turn on the window, where
// y grows downwards.
Point rotate(Point p, Point pivot, float c, float s) {
  const float dx = p.x - pivot.x;
  const float dy = p.y - pivot.y;
  return {pivot.x + dx * c - dy * s, pivot.y + dx * s + dy * c};
}

}  // namespace

// Needs a current GL context. If init() fails partway, the unique_ptr destroys the canvas, and the
// destructor skips names that are still zero.
Result<std::unique_ptr<GlCanvas>> GlCanvas::create() {
  std::unique_ptr<GlCanvas> canvas(new GlCanvas());
  FERROW_TRY(canvas->init());
  return canvas;
}

Status GlCanvas::init() {
  FERROW_TRY_ASSIGN(default_program_.name, link(kDefaultVertexShader, kDefaultFragmentShader));
  default_program_.model = glGetUniformLocation(default_program_.name, "Model");
  default_program_.projection = glGetUniformLocation(default_program_.name, "Projection");
  default_program_.texture = glGetUniformLocation(default_program_.name, "Texture");

  glGenVertexArrays(1, &vao_);
  // The vertex array must be bound before the steps below, because it records the attribute
  // layout, the vertex buffer behind each attribute and the element buffer.
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Reserves storage without filling it; stream() writes each batch into it later and must be
  // given the same capacity.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kStreamBatches * kMaxBatchVertices * sizeof(Vertex)),
               nullptr, GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(kStreamBatches * kMaxBatchIndices * sizeof(std::uint16_t)), nullptr,
               GL_STREAM_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(kPositionLocation);
  glVertexAttribPointer(kPositionLocation, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(kTexcoordLocation);
  glVertexAttribPointer(kTexcoordLocation, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(kColorLocation);
  // Normalised bytes reach the shader as 0 to 1, so a stored 255 arrives as 1.0.
  glVertexAttribPointer(kColorLocation, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, r)));

  vertices_.reserve(kMaxBatchVertices);
  indices_.reserve(kMaxBatchIndices);
  // The atlas can draw the pending batch through this callback from inside a glyph request. It
  // captures this, so the canvas must not move while the atlas exists.
  atlas_ = std::make_unique<GlyphAtlas>([this] { flush(); });

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_FALSE);
  // GL holds an error until it is asked for, so one check here covers all the setup calls above.
  if (glGetError() != GL_NO_ERROR) return fail("Failed to set up the drawing state");
  return {};
}

GlCanvas::~GlCanvas() {
  token_.reset();  // handles that outlive the canvas no longer touch GL
  atlas_pages_.clear();
  if (ibo_ != 0) glDeleteBuffers(1, &ibo_);
  if (vbo_ != 0) glDeleteBuffers(1, &vbo_);
  if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
  if (default_program_.name != 0) glDeleteProgram(default_program_.name);
}

// Queued vertices were placed for the old size, so they are drawn before it changes. The lower
// limit of 1 keeps projection() from dividing by zero when a window reports no area.
void GlCanvas::set_window_size(Point logical, PixelSize drawable) {
  flush();
  window_logical_ = {std::max(logical.x, 1.0f), std::max(logical.y, 1.0f)};
  window_drawable_ = {std::max(drawable.width, 1U), std::max(drawable.height, 1U)};
  apply_surface();
}

// Drawing coordinates are texels inside a target and logical units on the window. A window of
// 800x600 units may have 1600x1200 pixels: the projection uses the first size, the viewport the
// second.
Point GlCanvas::surface_size() const {
  if (target_.valid()) return {static_cast<float>(target_.width()), static_cast<float>(target_.height())};
  return window_logical_;
}

// Makes GL follow target_, so it must run after target_ or the window size changes. Framebuffer 0
// is the window's own.
void GlCanvas::apply_surface() {
  if (target_.valid()) {
    const auto* target = static_cast<const GlRenderTarget*>(target_.resource());
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
    glViewport(0, 0, static_cast<GLsizei>(target_.width()), static_cast<GLsizei>(target_.height()));
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, static_cast<GLsizei>(window_drawable_.width),
               static_cast<GLsizei>(window_drawable_.height));
  }
}

std::array<float, 16> GlCanvas::projection() const {
  // Column-major orthographic projection. On the window, y = 0 is the top edge. In a
  // target, y = 0 maps to the first texel row, which is also row 0 of an uploaded
  // image, so a target's texture draws the right way up.
  const Point size = surface_size();
  // On a window 600 high, top = 1 and bottom = -1, so m[5] is -2 / 600: y = 0 maps to 1 and y =
  // 600 to -1. In a target the signs swap and y = 0 maps to -1.
  const float top = target_.valid() ? -1.0f : 1.0f;
  const float bottom = -top;
  std::array<float, 16> m{};
  m[0] = 2.0f / size.x;
  m[5] = (bottom - top) / size.y;
  m[10] = 1.0f;
  m[12] = -1.0f;
  m[13] = top;
  m[15] = 1.0f;
  return m;
}

void GlCanvas::clear(Color color) {
  // Without this, shapes queued before the clear would be drawn after it and show on top.
  flush();
  apply_surface();
  glClearColor(color.r, color.g, color.b, color.a);
  glClear(GL_COLOR_BUFFER_BIT);
}

// The texture must hold a GlTexture, as the cast is unchecked. draw_texture tests this first, and
// atlas pages are created as such.
GlCanvas::BatchTexture GlCanvas::batch_texture_of(const Texture& texture) {
  const auto* gl = static_cast<const GlTexture*>(texture.resource());
  return {gl->name(), texture.id(), static_cast<float>(texture.width()),
          static_cast<float>(texture.height())};
}

// Creates GL textures for atlas pages on demand, in order, so that atlas_pages_ keeps the atlas's
// own page numbers. With one page made and page 2 requested, pages 1 and 2 are both created.
GlCanvas::BatchTexture GlCanvas::atlas_texture(std::uint32_t page) {
  while (atlas_pages_.size() <= page) {
    const auto& image = atlas_->page(atlas_pages_.size());
    // The whole page goes up here, so the dirty range is then taken and discarded to spare
    // upload_atlas sending the same rows again.
    auto made = make_gl_texture(image.width, image.height, image.rgba.data());
    if (!made.ok()) fatal("Failed to create the glyph atlas texture: " + made.error().message());
    atlas_pages_.emplace_back(std::make_shared<GlTexture>(image.width, image.height, *made, token_));
    (void)atlas_->take_dirty(atlas_pages_.size() - 1);
  }
  return batch_texture_of(atlas_pages_[page]);
}

// The white patch lies on page 0, which is created at the first request if no glyph was drawn
// before.
GlCanvas::BatchTexture GlCanvas::white_texture() {
  return atlas_texture(0);
}

// Sends only the rows changed since the last upload. Pages without a GL texture are left out,
// since atlas_texture uploads them whole when they are first used.
void GlCanvas::upload_atlas() {
  for (std::size_t p = 0; p < atlas_->page_count() && p < atlas_pages_.size(); ++p) {
    const auto dirty = atlas_->take_dirty(p);
    // The end row is exclusive, so an end at or before first means there is nothing to send.
    if (!dirty || dirty->end <= dirty->first) continue;
    const Image& image = atlas_->page(p);
    const auto* gl = static_cast<const GlTexture*>(atlas_pages_[p].resource());
    glBindTexture(GL_TEXTURE_2D, gl->name());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Rows span the full page width, so the changed ones lie together in memory. For first = 10
    // and end = 14, four rows are read from byte 10 * width * 4 onwards.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, static_cast<GLint>(dirty->first), static_cast<GLsizei>(image.width),
                    static_cast<GLsizei>(dirty->end - dirty->first), GL_RGBA, GL_UNSIGNED_BYTE,
                    image.rgba.data() + static_cast<std::size_t>(dirty->first) * image.width * 4);
  }
}

// Returns the index of the first vertex the caller is about to add, so it must be called before
// anything is pushed. With 65534 vertices queued, a quad would need 65538, so the batch is flushed
// and the result is 0. One request must fit in an empty batch; the callers ask for 3 or 4
// vertices.
std::uint16_t GlCanvas::reserve(const BatchTexture& texture, std::size_t vertices, std::size_t indices) {
  if (!(texture == batch_texture_) || vertices_.size() + vertices > kMaxBatchVertices ||
      indices_.size() + indices > kMaxBatchIndices) {
    // The flush must come before the new texture is stored, because it draws with batch_texture_.
    flush();
    batch_texture_ = texture;
  }
  return static_cast<std::uint16_t>(vertices_.size());
}

void GlCanvas::push_vertex(float x, float y, float u, float v, const std::array<std::uint8_t, 4>& c) {
  vertices_.push_back({x, y, 0.0f, u, v, c[0], c[1], c[2], c[3]});
}

// Corners run round the outline, and uvs follow the same order. The two triangles share the
// diagonal from corner 0 to corner 2, so a base of 8 gives indices 8, 9, 10, 8, 10, 11. Either
// winding works, since face culling is off.
void GlCanvas::push_quad(const std::array<Point, 4>& corners, const std::array<Point, 4>& uvs,
                         const std::array<std::uint8_t, 4>& color, const BatchTexture& texture) {
  const std::uint16_t base = reserve(texture, 4, 6);
  const std::size_t v = vertices_.size();
  vertices_.resize(v + 4);
  for (std::size_t i = 0; i < 4; ++i) {
    vertices_[v + i] = {corners[i].x, corners[i].y, 0.0f,     uvs[i].x, uvs[i].y,
                        color[0],     color[1],     color[2], color[3]};
  }
  const std::size_t at = indices_.size();
  indices_.resize(at + 6);
  constexpr std::array<std::uint16_t, 6> kQuadIndices = {0, 1, 2, 0, 2, 3};
  for (std::size_t i = 0; i < kQuadIndices.size(); ++i) {
    indices_[at + i] = static_cast<std::uint16_t>(base + kQuadIndices[i]);
  }
}

void GlCanvas::push_solid_quad(const std::array<Point, 4>& corners, Color color) {
  const BatchTexture white = white_texture();
  // All four corners use the middle of the white patch, so every pixel reads the same texel and
  // neighbouring glyphs cannot bleed in.
  const float centre = static_cast<float>(GlyphAtlas::kWhiteSide) / 2.0f;
  const Point uv{centre / white.width, centre / white.height};
  push_quad(corners, {uv, uv, uv, uv}, to_bytes(color), white);
}

void GlCanvas::draw_rect(const Rect& r, Color color) {
  push_solid_quad({Point{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}}, color);
}

void GlCanvas::draw_rect_outline(const Rect& r, float thickness, Color color) {
  // The negated comparisons also turn away NaN, which a plain test for zero or less would let
  // through.
  if (!(thickness > 0.0f) || !(r.w > 0.0f) || !(r.h > 0.0f)) return;
  // Each bar is at most half the rectangle, so opposite bars meet but never overlap. A width of 10
  // with thickness 8 gives tx = 5, a filled rectangle.
  const float tx = std::min(thickness, r.w / 2.0f);
  const float ty = std::min(thickness, r.h / 2.0f);
  draw_rect({r.x, r.y, r.w, ty}, color);
  draw_rect({r.x, r.y + r.h - ty, r.w, ty}, color);
  // The side bars fit between the top and bottom ones, so translucent corners are not blended
  // twice. With a height of 20 and ty = 3 they are 14 high.
  draw_rect({r.x, r.y + ty, tx, r.h - 2.0f * ty}, color);
  draw_rect({r.x + r.w - tx, r.y + ty, tx, r.h - 2.0f * ty}, color);
}

void GlCanvas::draw_line(Point a, Point b, float thickness, Color color) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // Points that coincide have no direction, and the division below would yield NaN.
  if (!(length > 0.0f) || !(thickness > 0.0f)) return;
  // This is half the thickness at right angles to the line. From (0, 0) to (10, 0) with thickness
  // 2, the offset is one unit in y and the quad runs from y = 1 to y = -1. The ends stop flat at a
  // and b.
  const float nx = -dy / length * thickness / 2.0f;
  const float ny = dx / length * thickness / 2.0f;
  push_solid_quad(
      {Point{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}, color);
}

void GlCanvas::draw_triangle(Point a, Point b, Point c, Color color) {
  const BatchTexture white = white_texture();
  const float centre = static_cast<float>(GlyphAtlas::kWhiteSide) / 2.0f;
  const Point uv{centre / white.width, centre / white.height};
  const auto bytes = to_bytes(color);
  // The white texture is fetched first because reserve compares it with the current batch. The
  // base is taken before the vertices are pushed, so it names the first of the three.
  const std::uint16_t base = reserve(white, 3, 3);
  for (const Point& p : {a, b, c}) push_vertex(p.x, p.y, uv.x, uv.y, bytes);
  for (std::uint16_t i = 0; i < 3; ++i) indices_.push_back(static_cast<std::uint16_t>(base + i));
}

// Fans triangles out from the center. With 4 sides, radius 10 and no rotation, the corners start
// at (10, 0) and go on to (0, 10) relative to it.
void GlCanvas::draw_polygon(Point center, std::uint32_t sides, float radius, float rotation_degrees,
                            Color color) {
  if (sides < 3) return;
  sides = std::min(sides, kMaxSegments);
  const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(sides);
  const float start = rotation_degrees * kDegrees;
  Point previous{center.x + radius * std::cos(start), center.y + radius * std::sin(start)};
  for (std::uint32_t i = 1; i <= sides; ++i) {
    // Each angle is computed from the start instead of by adding to the last one, so rounding
    // errors do not build up round the polygon.
    const float angle = start + step * static_cast<float>(i);
    const Point next{center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
    draw_triangle(center, previous, next, color);
    previous = next;
  }
}

void GlCanvas::draw_arc(Point center, float radius, std::uint32_t segments, float start_degrees,
                        float sweep_degrees, float thickness, Color color) {
  if (segments == 0 || !(thickness > 0.0f)) return;
  segments = std::min(segments, kMaxSegments);
  // The band is centred on the radius: radius 10 and thickness 4 cover 8 to 12. When the thickness
  // reaches twice the radius, the inner edge stays at the center and the arc becomes a filled
  // wedge.
  const float inner = std::max(radius - thickness / 2.0f, 0.0f);
  const float outer = radius + thickness / 2.0f;
  // Keeps the sign of the sweep, so a negative sweep runs the other way round.
  const float step = sweep_degrees * kDegrees / static_cast<float>(segments);
  const float start = start_degrees * kDegrees;
  for (std::uint32_t i = 0; i < segments; ++i) {
    const float a0 = start + step * static_cast<float>(i);
    const float a1 = a0 + step;
    const float c0 = std::cos(a0);
    const float s0 = std::sin(a0);
    const float c1 = std::cos(a1);
    const float s1 = std::sin(a1);
    push_solid_quad({Point{center.x + inner * c0, center.y + inner * s0},
                     {center.x + outer * c0, center.y + outer * s0},
                     {center.x + outer * c1, center.y + outer * s1},
                     {center.x + inner * c1, center.y + inner * s1}},
                    color);
  }
}

Result<Texture> GlCanvas::create_texture(std::uint32_t width, std::uint32_t height,
                                         std::span<const std::uint8_t> rgba) {
  FERROW_TRY_ASSIGN(const std::size_t size,
                    rgba_byte_count(width, height).context("Failed to create texture"));
  // GL reads as many bytes as the size implies without knowing the span's length, so the two must
  // match exactly.
  if (rgba.size() != size) {
    return fail(
        fmt::format("Failed to create texture: {} bytes for {}x{} pixels", rgba.size(), width, height));
  }
  FERROW_TRY_ASSIGN(const GLuint name,
                    make_gl_texture(width, height, rgba.data()).context("Failed to create texture"));
  return Texture(std::make_shared<GlTexture>(width, height, name, token_));
}

// Replaces all pixels of an existing texture and keeps its size, so handles to it stay valid.
Status GlCanvas::update_texture(const Texture& texture, std::span<const std::uint8_t> rgba) {
  const auto* gl = dynamic_cast<const GlTexture*>(texture.resource());
  if (gl == nullptr) return fail("Failed to update texture: not a texture of this canvas");
  // The cast on the first factor makes the whole product size_t, so large sides do not wrap at 32
  // bits.
  if (rgba.size() != static_cast<std::size_t>(texture.width()) * texture.height() * 4) {
    return fail(fmt::format("Failed to update texture: {} bytes for {}x{} pixels", rgba.size(),
                            texture.width(), texture.height()));
  }
  // Quads already queued with this texture were meant to show the old pixels, so they are drawn
  // before those are overwritten.
  if (batch_texture_.id == texture.id()) flush();
  glBindTexture(GL_TEXTURE_2D, gl->name());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(texture.width()),
                  static_cast<GLsizei>(texture.height()), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return {};
}

void GlCanvas::draw_texture(const Texture& texture, const Rect& dest, const TextureDraw& options) {
  // The cast gives null for an empty handle and for another kind of resource, and the draw is then
  // skipped.
  if (dynamic_cast<const GlTexture*>(texture.resource()) == nullptr) return;
  const BatchTexture bt = batch_texture_of(texture);
  // The source is in texels and defaults to the whole texture. In a texture 64 wide, x = 16 with w
  // = 16 gives u from 0.25 to 0.5.
  const Rect src = options.source.value_or(Rect{0.0f, 0.0f, bt.width, bt.height});
  float u0 = src.x / bt.width;
  float u1 = (src.x + src.w) / bt.width;
  float v0 = src.y / bt.height;
  float v1 = (src.y + src.h) / bt.height;
  // Swapping texture coordinates mirrors the image while the corners stay in place, so a flip
  // affects neither the position nor the pivot.
  if (options.flip_x) std::swap(u0, u1);
  if (options.flip_y) std::swap(v0, v1);
  std::array<Point, 4> corners = {Point{dest.x, dest.y},
                                  {dest.x + dest.w, dest.y},
                                  {dest.x + dest.w, dest.y + dest.h},
                                  {dest.x, dest.y + dest.h}};
  if (options.rotation != 0.0f) {
    // The rotation is in radians, unlike the degrees of draw_polygon and draw_arc, and turns about
    // the middle of dest unless a pivot is given.
    const Point pivot = options.pivot.value_or(Point{dest.x + dest.w / 2.0f, dest.y + dest.h / 2.0f});
    const float c = std::cos(options.rotation);
    const float s = std::sin(options.rotation);
    for (Point& p : corners) p = rotate(p, pivot, c, s);
  }
  push_quad(corners, {Point{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}, to_bytes(options.tint), bt);
}

// Places each glyph relative to the baseline by the offsets in its box. Nothing here breaks lines;
// the pen moves along x alone.
void GlCanvas::draw_text(std::string_view text, Point baseline, const Font& font, std::uint16_t size,
                         Color color) {
  if (!font.valid() || text.empty()) return;
  size = std::min(size, kMaxTextSize);
  // Measuring walks the whole string, so it is done only when a box is wanted.
  if (text_boxes_.wants_box()) text_boxes_.text_drawn(baseline, measure_text(text, font, size));
  const auto bytes = to_bytes(color);
  // Whole-unit positions suit the nearest filtering of the atlas, which would sample glyphs
  // unevenly at fractional ones.
  const float origin_x = std::round(baseline.x);
  const float origin_y = std::round(baseline.y);
  float pen = 0.0f;
  for (const char32_t cp : decode_utf8(text)) {
    // This request can flush the batch through the atlas callback, so it comes before the quad is
    // pushed. It can also return nothing, and then the character is skipped without moving the
    // pen.
    const auto glyph = atlas_->glyph(*font.face(), cp, size);
    if (!glyph) continue;
    const GlyphBox& box = glyph->box;
    // A glyph without pixels, such as a space, draws nothing but still advances the pen below.
    if (box.width > 0 && box.height > 0) {
      const BatchTexture page = atlas_texture(glyph->page);
      // The pen keeps its fraction and is rounded only for placement, so errors do not add up.
      // With advances of 7.4 the next glyphs start at 7 and 15, where adding rounded advances
      // would give 14 for the second.
      const float x = origin_x + std::round(pen) + static_cast<float>(box.left);
      const float y = origin_y + static_cast<float>(box.top);
      const float w = static_cast<float>(box.width);
      const float h = static_cast<float>(box.height);
      const float u0 = static_cast<float>(glyph->x) / page.width;
      const float v0 = static_cast<float>(glyph->y) / page.height;
      const float u1 = (static_cast<float>(glyph->x) + w) / page.width;
      const float v1 = (static_cast<float>(glyph->y) + h) / page.height;
      push_quad({Point{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}},
                {Point{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}, bytes, page);
    }
    pen += box.advance;
  }
}

// Takes its boxes from the same atlas and applies the same size cap as draw_text, so the metrics
// fit what is drawn. Measuring therefore requests glyphs from the atlas as well.
TextMetrics GlCanvas::measure_text(std::string_view text, const Font& font, std::uint16_t size) {
  if (!font.valid() || text.empty()) return {};
  size = std::min(size, kMaxTextSize);
  return measure_glyphs(text, [&](char32_t cp) -> std::optional<GlyphBox> {
    const auto glyph = atlas_->glyph(*font.face(), cp, size);
    if (!glyph) return std::nullopt;
    return glyph->box;
  });
}

// Sources in the ES 1.00 dialect are translated first, and others go to the compiler unchanged.
// The material owns the linked program from here on.
Result<Material> GlCanvas::create_material(const MaterialDesc& desc) {
  std::string vertex = desc.vertex_source;
  std::string fragment = desc.fragment_source;
  if (desc.dialect == ShaderDialect::GlslEs100) {
    vertex = translate_es100_to_330(desc.vertex_source, ShaderStage::Vertex);
    fragment = translate_es100_to_330(desc.fragment_source, ShaderStage::Fragment);
  }
  FERROW_TRY_ASSIGN(const GLuint program, link(vertex, fragment));
  return Material(std::make_shared<GlMaterial>(desc.uniforms, desc.blend, program, token_));
}

// An empty handle or a foreign resource selects the default material.
void GlCanvas::use_material(const Material& material) {
  if (dynamic_cast<const GlMaterial*>(material.resource()) == nullptr) {
    use_default_material();
    return;
  }
  // Selecting the current material again keeps the batch open.
  if (material == material_) return;
  // flush reads material_, so queued shapes must be drawn before it is replaced.
  flush();
  material_ = material;
}

void GlCanvas::use_default_material() {
  if (!material_.valid()) return;
  flush();
  material_ = Material{};
}

// The value is only stored here; bind_program_state sends it to GL at a later flush. Queued shapes
// belong to the current material, so a change to that one draws them with the old value first,
// while other materials need no flush.
bool GlCanvas::set_uniform(const Material& material, std::string_view name, float value) {
  if (material.resource() == nullptr) return false;
  if (material == material_) flush();
  return material.resource()->store(name, value);
}

bool GlCanvas::set_uniform(const Material& material, std::string_view name, Vec3 value) {
  if (material.resource() == nullptr) return false;
  if (material == material_) flush();
  return material.resource()->store(name, value);
}

// The slot overloads keep the same order of flush, then store.
bool GlCanvas::set_uniform(const Material& material, UniformSlot slot, float value) {
  if (material.resource() == nullptr) return false;
  if (material == material_) flush();
  return material.resource()->store(slot, value);
}

bool GlCanvas::set_uniform(const Material& material, UniformSlot slot, Vec3 value) {
  if (material.resource() == nullptr) return false;
  if (material == material_) flush();
  return material.resource()->store(slot, value);
}

Result<RenderTarget> GlCanvas::create_render_target(std::uint32_t width, std::uint32_t height) {
  FERROW_TRY_ASSIGN(const std::size_t size,
                    rgba_byte_count(width, height).context("Failed to create render target"));
  // Uploading zeros makes the target start fully transparent instead of with undefined contents.
  const std::vector<std::uint8_t> transparent(size, 0);
  FERROW_TRY_ASSIGN(Texture texture,
                    create_texture(width, height, transparent).context("Failed to create render target"));
  const auto* gl = static_cast<const GlTexture*>(texture.resource());
  // flush draws into whichever framebuffer is bound, so queued shapes must go out before the new
  // one takes its place.
  flush();
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl->name(), 0);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    glDeleteFramebuffers(1, &framebuffer);
    // Puts the canvas's own surface back, as the success path does too. The texture is released by
    // its handle on return.
    apply_surface();
    return fail(fmt::format("Failed to create render target: framebuffer status 0x{:x}", status));
  }
  apply_surface();
  return RenderTarget(std::make_shared<GlRenderTarget>(std::move(texture), framebuffer, token_));
}

// Redirects drawing into the target. Calls do not stack: a second one replaces the first, and
// end_target goes back to the window. A handle without a GlRenderTarget is ignored.
void GlCanvas::begin_target(const RenderTarget& target) {
  if (dynamic_cast<const GlRenderTarget*>(target.resource()) == nullptr) return;
  flush();
  // The order matters: the flush above still draws to the old surface, and apply_surface below
  // reads the new target_.
  target_ = target;
  text_boxes_.set_in_target(true);
  apply_surface();
}

void GlCanvas::end_target() {
  flush();
  target_ = RenderTarget{};
  text_boxes_.set_in_target(false);
  apply_surface();
}

// Sets up everything a draw needs apart from the texture and buffers, on every flush. The
// projection is recomputed each time, so it follows changes of surface.
void GlCanvas::bind_program_state(const Program& program, const MaterialResource* material) {
  // The glUniform calls below write to the program in use, so this must come first.
  glUseProgram(program.name);
  const auto proj = projection();
  if (program.projection >= 0) glUniformMatrix4fv(program.projection, 1, GL_FALSE, proj.data());
  if (program.model >= 0) glUniformMatrix4fv(program.model, 1, GL_FALSE, kIdentity.data());
  // Unit 0 is the one flush activates before it binds the batch texture.
  if (program.texture >= 0) glUniform1i(program.texture, 0);
  const BlendSettings blend = material != nullptr ? material->blend() : BlendSettings{};
  if (!blend.enabled) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    if (material != nullptr) {
      glBlendFunc(gl_factor(blend.source), gl_factor(blend.destination));
    } else {
      // Alpha accumulates like coverage, so a target's texture keeps sensible alpha.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
  }
  if (material == nullptr) return;
  const auto* gl = static_cast<const GlMaterial*>(material);
  for (std::size_t i = 0; i < gl->uniforms().size(); ++i) {
    const GLint location = gl->locations()[i];
    if (location < 0) continue;
    const UniformValue& value = gl->values()[i];
    // A value is either a float or a Vec3. Should another type be added to the variant, std::get
    // below would throw until it is handled here.
    if (const auto* f = std::get_if<float>(&value)) {
      glUniform1f(location, *f);
    } else {
      const Vec3 v = std::get<Vec3>(value);
      glUniform3f(location, v.x, v.y, v.z);
    }
  }
}

// Writes data into the next free part of a buffer and returns its byte offset. used carries the
// end of the last write between calls. A batch must fit in the capacity, which the batch limits
// ensure.
std::size_t GlCanvas::stream(GLenum target, std::size_t capacity, std::size_t& used, std::size_t align,
                             const void* data, std::size_t bytes) {
  // Rounds up to a multiple of align: used = 50 with align = 24 gives 73 / 24 = 3, so 72. Vertex
  // data needs this so that flush can turn the offset into a whole vertex number.
  std::size_t offset = (used + align - 1) / align * align;
  // The GPU may still be reading earlier batches, but this range lies beyond them, so there is no
  // need to wait.
  GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT;
  if (offset + bytes > capacity) {
    offset = 0;
    // Back at the start the range may still be in use. Invalidating the whole buffer lets the
    // driver supply fresh storage while earlier draws keep the old contents.
    access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
  }
  void* mapped =
      glMapBufferRange(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), access);
  if (mapped != nullptr) {
    std::memcpy(mapped, data, bytes);
    glUnmapBuffer(target);
  } else {
    // Mapping can fail, and the batch is then copied by an ordinary upload to the same offset.
    glBufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
  }
  used = offset + bytes;
  return offset;
}

void GlCanvas::flush() {
  // Vertices without indices cannot be drawn, so they are dropped and no draw call is counted.
  if (indices_.empty()) {
    vertices_.clear();
    return;
  }
  // Glyphs added since the last draw must reach the GPU first. This binds atlas textures, so it
  // also has to precede the binding of the batch texture.
  upload_atlas();
  if (material_.valid()) {
    const auto* gl = static_cast<const GlMaterial*>(material_.resource());
    bind_program_state({gl->program(), gl->model(), gl->projection(), gl->texture()}, gl);
  } else {
    bind_program_state(default_program_, nullptr);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, batch_texture_.name);
  // The element buffer binding belongs to the vertex array, so the array is bound before the index
  // data is streamed.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const std::size_t vertex_offset =
      stream(GL_ARRAY_BUFFER, kStreamBatches * kMaxBatchVertices * sizeof(Vertex), vbo_used_, sizeof(Vertex),
             vertices_.data(), vertices_.size() * sizeof(Vertex));
  const std::size_t index_offset =
      stream(GL_ELEMENT_ARRAY_BUFFER, kStreamBatches * kMaxBatchIndices * sizeof(std::uint16_t), ibo_used_,
             sizeof(std::uint16_t), indices_.data(), indices_.size() * sizeof(std::uint16_t));
  // Indices count from the start of the batch, and the base vertex shifts them to where it was
  // streamed. If the batch starts at vertex 100, index 5 reads vertex 105, without setting the
  // attribute pointers again.
  glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(index_offset),
                           static_cast<GLint>(vertex_offset / sizeof(Vertex)));
  ++stats_.draw_calls;
  stats_.vertices += vertices_.size();
  // Clearing empties both arrays for the next batch. batch_texture_ stays set, so further shapes
  // with the same texture need no flush.
  vertices_.clear();
  indices_.clear();
}

// Returns the current surface with the top row first. The flush makes sure queued shapes are part
// of the image.
Result<Image> GlCanvas::read_pixels() {
  flush();
  const PixelSize size = target_.valid() ? target_.texture().size() : window_drawable_;
  Image image = Image::blank(size.width, size.height);
  if (image.rgba.empty()) return fail("Failed to read pixels: empty surface");
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height), GL_RGBA,
               GL_UNSIGNED_BYTE, image.rgba.data());
  // GL rows run bottom up on the window; a target's rows are already top first.
  if (!target_.valid()) {
    const std::size_t row = static_cast<std::size_t>(size.width) * 4;
    // Swaps rows from the outside in, up to half the height. With 5 rows it swaps 0 with 4 and 1
    // with 3, and the middle row stays.
    for (std::uint32_t y = 0; y < size.height / 2; ++y) {
      std::swap_ranges(image.rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                       image.rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                       image.rgba.begin() + static_cast<std::ptrdiff_t>((size.height - 1 - y) * row));
    }
  }
  return image;
}

Result<Image> GlCanvas::read_target(const RenderTarget& target) {
  if (dynamic_cast<const GlRenderTarget*>(target.resource()) == nullptr) return fail("Not a render target");
  // A copied handle keeps the current target alive while target_ points elsewhere.
  const RenderTarget previous = target_;
  begin_target(target);
  auto image = read_pixels();
  // Targets do not stack, so the earlier surface is restored by hand. This happens before the
  // result is returned, even when reading failed.
  if (previous.valid()) {
    begin_target(previous);
  } else {
    end_target();
  }
  return image;
}

}  // namespace ferrow::gfx
