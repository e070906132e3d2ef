// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/OffscreenCanvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "backend/sdl/SceneRenderer.h"

namespace sdlbackend {
namespace {
// An SDL stream into a growing buffer: the PNG is made in memory, so that every byte that
// reaches the file goes through a write whose result is checked.
struct MemoryStream {
    std::vector<std::uint8_t> bytes;
    // May lie past the end of bytes after a seek; the next write then grows the buffer, and resize
    // fills the gap with zeros.
    std::size_t position = 0;
    // Set when a write could not be stored. EncodePng checks it as well as the encoder's own
    // result.
    bool failed = false;
};

// EncodePng puts the stream's address into data1 before it hands the SDL_RWops over; each callback
// that touches the buffer depends on that.
MemoryStream& StreamOf(SDL_RWops* rw) { return *static_cast<MemoryStream*>(rw->hidden.unknown.data1); }

Sint64 StreamSize(SDL_RWops* rw) { return static_cast<Sint64>(StreamOf(rw).bytes.size()); }

// Any whence other than RW_SEEK_SET and RW_SEEK_CUR counts from the end of the bytes.
Sint64 StreamSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    MemoryStream& m = StreamOf(rw);
    const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? static_cast<Sint64>(m.position)
                                                                        : static_cast<Sint64>(m.bytes.size());
    // With base 10, an offset of -10 lands on 0 and -11 is refused. SDL_SetError returns -1, which
    // is also how a seek reports failure.
    if (offset < -base) return SDL_SetError("seek before the start of the picture");
    m.position = static_cast<std::size_t>(base + offset);
    return static_cast<Sint64>(m.position);
}

// The stream is only written to, so a read reports that it got no objects.
size_t StreamRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t StreamWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    MemoryStream& m = StreamOf(rw);
    if (size == 0 || count == 0) return 0;
    // Dividing first finds a product that would wrap around before it is computed.
    if (count > SIZE_MAX / size) {
        m.failed = true;
        return 0;
    }
    const std::size_t length = size * count;
    try {
        // The buffer only grows. After a seek back the write replaces bytes in place: with 100
        // bytes held, position 8 and length 4, bytes 8 to 11 change and the size stays 100.
        if (m.bytes.size() < m.position + length) m.bytes.resize(m.position + length);
    } catch (...) {  // never let an exception cross the C encoder
        m.failed = true;
        return 0;
    }
    std::memcpy(m.bytes.data() + m.position, data, length);
    m.position += length;
    // SDL counts objects, not bytes, and a write here stores all of them or none.
    return count;
}

// Frees only the SDL_RWops: the MemoryStream is a local of EncodePng, which still reads it after
// the close.
int StreamClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

bool EncodePng(SDL_Surface* surface, std::vector<std::uint8_t>& out, std::string& error) {
    MemoryStream memory;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        error = std::string("cannot encode the picture: ") + SDL_GetError();
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = StreamSize;
    rw->seek = StreamSeek;
    rw->read = StreamRead;
    rw->write = StreamWrite;
    rw->close = StreamClose;
    rw->hidden.unknown.data1 = &memory;
    // The last argument makes the encoder close the stream itself, on failure too, so rw must not
    // be touched after this call.
    if (IMG_SavePNG_RW(surface, rw, 1) != 0 || memory.failed || memory.bytes.empty()) {
        error = IMG_GetError();
        // A failed write in MemoryStream takes precedence over whatever message the encoder left.
        if (error.empty() || memory.failed) error = "cannot encode the picture: out of memory";
        return false;
    }
    // Reached only on success, so a failed encoding leaves out as it was.
    out = std::move(memory.bytes);
    return true;
}

// Every write and the close are checked: a full disk must not leave a cut-short picture that
// looks like success.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than it was offered. If 4096 of 10000 are taken, the next
        // pass offers the remaining 5904 from offset 4096.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            // A signal came before anything was written: the same range is tried again.
            if (errno == EINTR) continue;
            // Read before the close below, which may change errno.
            error = std::strerror(errno);
            ::close(fd);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at the close.
    if (::close(fd) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}
}  // namespace

struct OffscreenCanvas::Impl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SceneRenderer> scene;
    std::string error;

    // The order matters: the scene's destructor destroys a texture of the renderer, and the
    // renderer draws into the surface, so each goes before what it depends on.
    ~Impl() {
        scene.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

OffscreenCanvas::OffscreenCanvas(int widthPixels, int heightPixels, Options options) : impl_(std::make_unique<Impl>()) {
    // Opaque pixels: the picture is a screen, and a PNG of it should not be see-through.
    impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, widthPixels), std::max(1, heightPixels), 32,
                                                    SDL_PIXELFORMAT_RGB888);
    // Each step of the constructor stops at the first failure and leaves scene null, with the
    // reason in error.
    if (!impl_->surface) {
        impl_->error = std::string("cannot make an image of that size: ") + SDL_GetError();
        return;
    }
    impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
    if (!impl_->renderer) {
        impl_->error = std::string("cannot make a software renderer: ") + SDL_GetError();
        return;
    }
    // The surface is passed along because a renderer made this way has no window from which
    // SceneRenderer could get it.
    impl_->scene = std::make_unique<SceneRenderer>(
        impl_->renderer, impl_->surface, SceneRendererOptions{.pool = options.pool, .strokes = options.strokes});
}

OffscreenCanvas::~OffscreenCanvas() = default;

// The scene is made last, so its presence means that the surface and the renderer exist too.
bool OffscreenCanvas::ok() const { return impl_->scene != nullptr; }
const std::string& OffscreenCanvas::error() const { return impl_->error; }
int OffscreenCanvas::width() const { return impl_->surface ? impl_->surface->w : 0; }
int OffscreenCanvas::height() const { return impl_->surface ? impl_->surface->h : 0; }
int OffscreenCanvas::sparksDrawn() const { return impl_->scene ? impl_->scene->sparksDrawn() : 0; }
int OffscreenCanvas::strokesDrawn() const { return impl_->scene ? impl_->scene->strokesDrawn() : 0; }
int OffscreenCanvas::SoftwareSparkBudget() { return SceneRenderer::kSoftwareSparkBudget; }

void OffscreenCanvas::Warm() {
    if (impl_->scene) impl_->scene->Warm();
}

void OffscreenCanvas::Draw(const engine::World& world) {
    // A canvas that could not be made ignores Draw; the counters then keep returning 0.
    if (!impl_->scene) return;
    impl_->scene->Draw(world);
    SDL_RenderPresent(impl_->renderer);  // the software renderer finishes queued work here
}

bool OffscreenCanvas::SavePng(const std::string& path, std::string& error) const {
    if (!ok()) {
        error = impl_->error;
        return false;
    }
    // The whole PNG is made before the file is opened, so a failed encoding leaves an existing
    // file at path untouched.
    std::vector<std::uint8_t> png;
    return EncodePng(impl_->surface, png, error) && WriteFile(path, png, error);
}

std::uint32_t OffscreenCanvas::PixelAt(int x, int y) const {
    SDL_Surface* s = impl_->surface;
    // A black pixel inside the canvas also gives 0, so the result alone does not tell the two
    // cases apart.
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
    // pitch is the length of a row in bytes and may include padding, so rows are stepped in bytes
    // and only x counts whole 32-bit pixels.
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(reinterpret_cast<const std::uint32_t*>(row)[x], s->format, &r, &g, &b);
    // Red 0x12, green 0x34 and blue 0x56 give 0x123456.
    return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) | b;
}

}  // namespace sdlbackend
