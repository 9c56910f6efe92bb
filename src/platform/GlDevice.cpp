/*
 * Draws the game's screen through an OpenGL 3.3 core context made by SDL. One shader program takes
 * pixel-space vertices with a flat per-vertex colour and texture coordinates, and a 1x1 white
 * texture stands in when no texture is set. GlDevice creates and owns the context, the program,
 * one vertex array and one streaming vertex buffer. The textures and off-screen targets it hands
 * out keep a shared GlShared record, so their destructors and uploads skip GL calls once the
 * context is gone or is not current. Triangle lists are appended to the vertex buffer through the
 * frame, and Clear resets it; captures read framebuffers back in bands and flip OpenGL's bottom-up
 * rows.
 */
#include "platform/GlDevice.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

namespace platform {

// What the device's textures and targets share with it: their context, whether it still lives, and
// which texture the renderer bound, so uploads can put it back. GL calls go only to our own current
// context; objects of a context that is gone or not current went, or go, with it.
struct GlShared {
  // The SDL context every texture and target here was made in.
  void* context = nullptr;
  // The device's destructor sets this to false before it deletes the context.
  bool alive = true;
  // The texture the renderer last set, 0 for none. Each temporary bind in an upload, download or
  // creation puts this back afterwards.
  GLuint boundTexture = 0;

  // alive is checked as well, since comparing pointers alone says nothing once the context has
  // been deleted.
  bool Current() const { return alive && SDL_GL_GetCurrentContext() == context; }
};

namespace {

// A frame of some hundred sprites fits the first storage.
constexpr size_t kFirstVertexBytes = size_t{256} * 1024;

// Vertices are in pixels with y pointing down. With targetSize 640x480, x = 0 maps to
// (0.5/640)*2-1, the centre of the left column, and z in 0..1 maps to -1..1. The colour output is
// flat, so it is taken from the provoking vertex.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec4 inColor;
layout(location = 2) in vec2 inUv;
uniform vec2 targetSize;
flat out vec4 color;
out vec2 uv;
void main() {
  // Vertices put pixel centres on whole numbers; OpenGL puts them on halves.
  vec2 p = (inPosition.xy + 0.5) / targetSize;
  gl_Position = vec4(p.x * 2.0 - 1.0, 1.0 - p.y * 2.0, inPosition.z * 2.0 - 1.0, 1.0);
  color = inColor;
  uv = inUv;
}
)";

// The threshold is half a step of 8 bits, so only fragments whose modulated alpha would store as 0
// are dropped, and their depth write goes with them.
constexpr const char* kFragmentShader = R"(#version 330 core
flat in vec4 color;
in vec2 uv;
uniform sampler2D image;
out vec4 fragColor;
void main() {
  vec4 c = texture(image, uv) * color;
  // The alpha test: fully transparent texels leave colour and depth alone.
  if (c.a < 0.5 / 255.0) discard;
  fragColor = c;
}
)";

// When compiling fails, returns 0 and sets error with up to 1023 characters of the driver's log;
// the shader object is deleted.
GLuint CompileShader(GLenum type, const char* source, std::string& error) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  char log[1024] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  error = std::string("shader does not compile: ") + log;
  glDeleteShader(shader);
  return 0;
}

// The shaders are deleted right after linking, since the program keeps what it needs. On any
// failure, every object made so far is released and 0 is returned.
GLuint LinkProgram(std::string& error) {
  GLuint vertex = CompileShader(GL_VERTEX_SHADER, kVertexShader, error);
  if (!vertex) return 0;
  GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, kFragmentShader, error);
  if (!fragment) {
    glDeleteShader(vertex);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return program;
  char log[1024] = {};
  glGetProgramInfoLog(program, sizeof log, nullptr, log);
  error = std::string("shaders do not link: ") + log;
  glDeleteProgram(program);
  return 0;
}

// Zeros enough for a band of rows of the widest texture.
const std::vector<uint32_t>& ZeroRows() {
  // A texture of width w is cleared zeros.size()/w rows at a time: a width of a quarter of
  // kMaxTextureSide gives 8-row bands.
  static const std::vector<uint32_t> zeros(static_cast<size_t>(kMaxTextureSide) * 2, 0u);
  return zeros;
}

// Nearest filtering with a single level maps texels one to one and makes a texture without mipmaps
// complete.
void SetNearestSampling() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
}

class GlTexture final : public DeviceTexture {
 public:
  GlTexture(int width, int height, GLuint name, std::shared_ptr<GlShared> shared)
      : DeviceTexture(width, height), name_(name), shared_(std::move(shared)) {}
  // Only a live, current context is touched. If the renderer still had this name bound, it is
  // forgotten, so later uploads don't rebind a deleted name.
  ~GlTexture() override {
    if (!shared_->Current()) return;
    if (shared_->boundTexture == name_) shared_->boundTexture = 0;
    glDeleteTextures(1, &name_);
  }
  GLuint name() const { return name_; }

 protected:
  // Sends the whole pixel copy; 4-byte pixels keep every row 4-aligned. The renderer's texture is
  // bound again afterwards, so drawing state is unchanged.
  void Upload() override {
    if (!shared_->Current()) return;
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width(), height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                    pixels().data());
    glBindTexture(GL_TEXTURE_2D, shared_->boundTexture);
  }
  void UploadRect(int left, int top, int width, int height) override {
    // A sub-rectangle of the texture's own pixels: starts at row top and column left, and uses the
    // full texture width as the row length.
    UploadRows(left, top, width, height,
               pixels().data() + static_cast<size_t>(top) * this->width() + left, this->width());
  }
  void UploadRows(int left, int top, int width, int height, const uint32_t* rows,
                  int pitch) override {
    if (!shared_->Current()) return;
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // ROW_LENGTH lets rows be read out of a wider image without copying. It is reset to 0
    // afterwards, since the other uploads send tightly packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch);
    glTexSubImage2D(GL_TEXTURE_2D, 0, left, top, width, height, GL_BGRA,
                    GL_UNSIGNED_INT_8_8_8_8_REV, rows);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, shared_->boundTexture);
  }
  // Downloads are possible only while this texture's context is live and current.
  bool CanDownload() const override { return shared_->Current(); }
  void Download(uint32_t* pixels) const override {
    if (!shared_->Current()) return;
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Writes width()*height() pixels, so the caller's buffer must hold that many words.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    glBindTexture(GL_TEXTURE_2D, shared_->boundTexture);
  }

 private:
  GLuint name_;
  std::shared_ptr<GlShared> shared_;
};

class GlRenderTarget final : public RenderTarget {
 public:
  GlRenderTarget(int width, int height, std::shared_ptr<GlShared> shared)
      : width_(width), height_(height), shared_(std::move(shared)) {}
  // A framebuffer of 0 means the target borrows the back buffer and owns no GL objects to delete.
  ~GlRenderTarget() override {
    if (framebuffer == 0 || !shared_->Current()) return;
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &colour);
    glDeleteRenderbuffers(1, &depth);
  }
  int width() const override { return width_; }
  int height() const override { return height_; }

  // 0: the back buffer's own.
  GLuint framebuffer = 0;
  GLuint colour = 0;
  GLuint depth = 0;

 private:
  int width_;
  int height_;
  std::shared_ptr<GlShared> shared_;
};

// A capture comes back through a band of about this many pixels, kept by the device, rather than
// through fresh memory the size of the screen each time.
constexpr size_t kCopyBandPixels = size_t{32} * 1024;

// Reads the bound framebuffer's rows from `top` down (counted from the top, as the renderer counts
// them) into `out`, width pixels a row: OpenGL's bottom-up rows, turned in place.
void ReadRows(int width, int top, int rows, int totalHeight, uint32_t* out) {
  // OpenGL counts y from the bottom, so rows top..top+rows-1 counted from the top start at y =
  // totalHeight - top - rows. With height 480, top 0 and 100 rows, it reads y 380..479. The swap
  // loop then reverses the row order, and an odd middle row stays where it is.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, totalHeight - top - rows, width, rows, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, out);
  for (int y = 0; y < rows / 2; ++y) {
    std::swap_ranges(out + static_cast<ptrdiff_t>(y) * width,
                     out + static_cast<ptrdiff_t>(y + 1) * width,
                     out + static_cast<ptrdiff_t>(rows - 1 - y) * width);
  }
}

}  // namespace

// The device owns the context from here on, so when Setup fails, returning null runs the
// destructor, which deletes it.
std::unique_ptr<GlDevice> GlDevice::Create(SDL_Window* window, std::string& error) {
  if (!window) {
    error = "no window";
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    error = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<GlDevice> device(new GlDevice(window, context));
  if (!device->Setup(error)) return nullptr;
  return device;
}

// The shared record learns the context before any texture or target can copy the pointer.
GlDevice::GlDevice(SDL_Window* window, void* context)
    : window_(window), context_(context), shared_(std::make_shared<GlShared>()) {
  shared_->context = context;
}

// The window may already be gone, so the context is not made current again here.
GlDevice::~GlDevice() {
  // GL objects are deleted only when this context is current. alive is cleared in any case, so
  // textures and targets that outlive the device skip their own GL calls.
  if (shared_->Current()) {
    glDeleteTextures(1, &whiteTexture_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteProgram(program_);
  }
  shared_->alive = false;
  SDL_GL_DeleteContext(context_);
}

bool GlDevice::Setup(std::string& error) {
  // Every GL call below needs this context current.
  if (SDL_GL_MakeCurrent(window_, context_) != 0) {
    error = std::string("cannot use the OpenGL context: ") + SDL_GetError();
    return false;
  }
  // epoxy reports 3.3 as 33, and an OpenGL ES context is refused even at that number.
  if (epoxy_gl_version() < 33 || !epoxy_is_desktop_gl()) {
    error = "OpenGL 3.3 core is not available";
    return false;
  }
  SDL_GL_SetSwapInterval(0);  // presents at once, without waiting for the retrace
  program_ = LinkProgram(error);
  if (!program_) return false;
  glUseProgram(program_);
  // The sampler reads texture unit 0, the only unit this device uses.
  glUniform1i(glGetUniformLocation(program_, "image"), 0);
  targetSizeUniform_ = glGetUniformLocation(program_, "targetSize");

  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  // The vertex array records the buffer binding and the attribute layout once, at set-up.
  SetScreenVertexLayout();

  const uint32_t white = 0xFFFFFFFF;
  glGenTextures(1, &whiteTexture_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  // An opaque white texel times the vertex colour leaves the colour unchanged, so untextured draws
  // use the same shader.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &white);
  SetNearestSampling();

  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  // Limited by both the driver's maximum and the game's own largest side; CreateTexture and
  // CreateRenderTarget check against this.
  maxTextureSize_ = std::min<int>(maxSize, kMaxTextureSide);

  // The drawable size in pixels, which can differ from the window's size in screen coordinates.
  SDL_GL_GetDrawableSize(window_, &backBufferWidth_, &backBufferHeight_);
  UseTargetSize(backBufferWidth_, backBufferHeight_);

  // With LEQUAL, a later draw at the same depth still passes.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  // Straight alpha blending is the default; SetBlend switches between this and additive.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Quads come clockwise on the screen; counter-clockwise triangles are not drawn.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  // Together with the flat colour output, this gives each triangle the colour of its first vertex.
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);

  // Any GL error raised during set-up fails creation.
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    error = "OpenGL error " + std::to_string(e) + " while setting up";
    return false;
  }
  return true;
}

// The viewport and the shader's pixel-to-clip scale change together, so vertices stay in pixels of
// whichever target is in use.
void GlDevice::UseTargetSize(int width, int height) {
  targetWidth_ = width;
  targetHeight_ = height;
  glViewport(0, 0, width, height);
  glUniform2f(targetSizeUniform_, static_cast<float>(width), static_cast<float>(height));
}

void GlDevice::Clear(uint32_t argb, float depth) {
  // Splits 0xAARRGGBB into channels: 0xFF102030 clears to red 16/255, green 32/255, blue 48/255
  // and alpha 1.
  glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f,
               (argb & 0xFF) / 255.0f, (argb >> 24) / 255.0f);
  glClearDepth(depth);
  glClearStencil(0);
  // glClear respects the depth mask, so depth writes are turned on first to make sure depth is
  // cleared too.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // A new frame: its batches start at the buffer's start again.
  vertexUsed_ = 0;
}

bool GlDevice::BeginScene() {
  // Nothing is done when the context is already current. Otherwise it is made current, and a
  // failure returns false.
  return SDL_GL_GetCurrentContext() == context_ || SDL_GL_MakeCurrent(window_, context_) == 0;
}

void GlDevice::Present() { SDL_GL_SwapWindow(window_); }

void GlDevice::SetScreenVertexLayout() {
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // One buffer holds interleaved ScreenVertex records: four position floats, four colour bytes and
  // two uv floats.
  constexpr GLsizei stride = sizeof(ScreenVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(ScreenVertex, x)));
  glEnableVertexAttribArray(1);
  // GL_BGRA reads the 0xAARRGGBB word's bytes as blue, green, red, alpha.
  glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(ScreenVertex, color)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(ScreenVertex, u)));
}

void GlDevice::SetDepthTest(bool enabled) {
  if (enabled) {
    glEnable(GL_DEPTH_TEST);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
}

void GlDevice::SetBlend(BlendMode mode) {
  // Additive blending ignores alpha: source and destination are summed as they are.
  if (mode == BlendMode::Additive) {
    glBlendFunc(GL_ONE, GL_ONE);
  } else {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
}

void GlDevice::SetTexture(DeviceTexture* texture) {
  // The cast assumes the texture was made by this device's CreateTexture.
  GLuint name = texture ? static_cast<GlTexture*>(texture)->name() : 0;
  shared_->boundTexture = name;
  glBindTexture(GL_TEXTURE_2D, name ? name : whiteTexture_);
}

void GlDevice::ReserveVertexBytes(size_t bytes) {
  // If the data fits in what is left, it goes after this frame's earlier draws.
  if (vertexUsed_ + bytes <= vertexCapacity_) return;
  // New storage; draws already made keep the old one until they are done with it.
  vertexCapacity_ = std::max({vertexCapacity_ * 2, vertexUsed_ + bytes, kFirstVertexBytes});
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_), nullptr, GL_STREAM_DRAW);
  vertexUsed_ = 0;
}

void GlDevice::DrawTriangleList(const ScreenVertex* vertices, int triangleCount) {
  if (triangleCount <= 0) return;
  const GLsizei count = triangleCount * 3;
  const size_t bytes = static_cast<size_t>(count) * sizeof(ScreenVertex);
  ReserveVertexBytes(bytes);
  // Writes at vertexUsed_, and the draw starts at that byte offset divided by the vertex size.
  // This relies on the vertex buffer staying bound to GL_ARRAY_BUFFER from set-up onwards.
  glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(vertexUsed_),
                  static_cast<GLsizeiptr>(bytes), vertices);
  glDrawArrays(GL_TRIANGLES, static_cast<GLint>(vertexUsed_ / sizeof(ScreenVertex)), count);
  vertexUsed_ += bytes;
}

std::unique_ptr<DeviceTexture> GlDevice::CreateTexture(int width, int height) {
  // Sizes are checked against the capped limit before any GL object is made.
  if (width <= 0 || height <= 0 || width > maxTextureSize_ || height > maxTextureSize_) {
    return nullptr;
  }
  // Drains errors left over from earlier, so the check at the end reports only this creation's
  // errors.
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  // Wrapped before storage is made, so if a later step fails, the destructor deletes the name.
  auto texture = std::make_unique<GlTexture>(width, height, name, shared_);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
               nullptr);
  // Storage made without data holds anything: cleared in bands from one shared row of zeros, so no
  // copy of the whole texture is made only to be sent.
  const std::vector<uint32_t>& zeros = ZeroRows();
  const int bandRows = static_cast<int>(zeros.size()) / width;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  for (int top = 0; top < height; top += bandRows) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, width, std::min(bandRows, height - top), GL_BGRA,
                    GL_UNSIGNED_INT_8_8_8_8_REV, zeros.data());
  }
  SetNearestSampling();
  // Puts back the renderer's texture, or the white one when none is set.
  glBindTexture(GL_TEXTURE_2D, shared_->boundTexture ? shared_->boundTexture : whiteTexture_);
  // Any error since the drain, such as running out of memory for storage, discards the texture.
  if (glGetError() != GL_NO_ERROR) return nullptr;
  return texture;
}

std::unique_ptr<RenderTarget> GlDevice::CreateRenderTarget(int width, int height) {
  if (width <= 0 || height <= 0 || width > maxTextureSize_ || height > maxTextureSize_) {
    return nullptr;
  }
  auto target = std::make_unique<GlRenderTarget>(width, height, shared_);
  // Every frame clears the back buffer before it draws, so a target of its size can borrow it
  // between two frames: a capture then makes no storage of its own.
  if (width == backBufferWidth_ && height == backBufferHeight_) return target;
  // Otherwise the target gets its own framebuffer, with a colour renderbuffer and a combined
  // depth-stencil renderbuffer.
  glGenRenderbuffers(1, &target->colour);
  glBindRenderbuffer(GL_RENDERBUFFER, target->colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenRenderbuffers(1, &target->depth);
  glBindRenderbuffer(GL_RENDERBUFFER, target->depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glGenFramebuffers(1, &target->framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target->colour);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            target->depth);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // The framebuffer in use before is bound again whether or not the new one is complete. An
  // incomplete target's objects are released by its destructor.
  GLuint current = currentTarget_ ? static_cast<GlRenderTarget*>(currentTarget_)->framebuffer : 0;
  glBindFramebuffer(GL_FRAMEBUFFER, current);
  if (!complete) return nullptr;
  return target;
}

bool GlDevice::SetRenderTarget(RenderTarget* target) {
  auto* gl = static_cast<GlRenderTarget*>(target);
  // A null target draws to the back buffer at its own size.
  glBindFramebuffer(GL_FRAMEBUFFER, gl ? gl->framebuffer : 0);
  currentTarget_ = target;
  if (gl) {
    UseTargetSize(gl->width(), gl->height());
  } else {
    UseTargetSize(backBufferWidth_, backBufferHeight_);
  }
  return true;
}

bool GlDevice::CopyRenderTarget(RenderTarget& source, DeviceTexture& destination, int width,
                                int height) {
  // Copies the top-left width x height region of the source into the top-left of the destination.
  // A size larger than either of them is refused.
  if (width <= 0 || height <= 0 || width > source.width() || height > source.height() ||
      width > destination.width() || height > destination.height()) {
    return false;
  }
  auto& gl = static_cast<GlRenderTarget&>(source);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, gl.framebuffer);
  // A band is kCopyBandPixels/width rows, clamped to 1..height: width 640 gives 51 rows. copyBand_
  // keeps its size between captures.
  const int bandRows = static_cast<int>(std::clamp<size_t>(
      kCopyBandPixels / static_cast<size_t>(width), 1, static_cast<size_t>(height)));
  copyBand_.resize(static_cast<size_t>(bandRows) * static_cast<size_t>(width));
  for (int top = 0; top < height; top += bandRows) {
    const int rows = std::min(bandRows, height - top);
    ReadRows(width, top, rows, gl.height(), copyBand_.data());
    const auto band = copyBand_.begin() + static_cast<ptrdiff_t>(rows) * width;
    // Every pixel that was read gets alpha 0xFF, whatever alpha the framebuffer held.
    for (auto pixel = copyBand_.begin(); pixel != band; ++pixel) *pixel |= 0xFF000000u;
    destination.Write(0, top, width, rows, copyBand_.data(), width);
  }
  GLuint current = currentTarget_ ? static_cast<GlRenderTarget*>(currentTarget_)->framebuffer : 0;
  // Reading goes back to the current target's framebuffer.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, current);
  return true;
}

std::vector<uint32_t> GlDevice::ReadPixels() const {
  // Reads the whole current target in one piece, top row first.
  std::vector<uint32_t> pixels(static_cast<size_t>(targetWidth_) * targetHeight_);
  ReadRows(targetWidth_, 0, targetHeight_, targetHeight_, pixels.data());
  return pixels;
}

// Blocks until the GL has finished every command sent so far.
void GlDevice::Finish() { glFinish(); }

int DesktopBitsPerPixel() {
  SDL_DisplayMode mode{};
  // Reports 32 when the desktop mode can't be read.
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 32;
  // Bytes, not bits: a 32-bit XRGB desktop counts 24 colour bits but is no 24-bit desktop.
  return static_cast<int>(SDL_BYTESPERPIXEL(mode.format)) * 8;
}

}  // namespace platform
