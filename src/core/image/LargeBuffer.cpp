/*
 * Allocates the big bitmap and row buffers: on Linux from 1 MiB they are anonymous mappings,
 * otherwise allocator memory, and NewLargeBitmap hands such a buffer to a QImage that deletes it
 * with its last copy.
 */
#include "core/image/LargeBuffer.h"

#include <new>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

// Buffers from this size on are mapped on their own.
constexpr size_t kMappedFrom = size_t{1} << 20;

} // namespace

LargeBuffer::LargeBuffer(size_t bytes) {
#ifdef __linux__
    if (bytes >= kMappedFrom) {
        void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        m_data = mapped;
        // A nonzero m_mapped tells Reset to unmap rather than delete.
        m_mapped = bytes;
        return;
    }
#endif
    m_data = ::operator new(bytes);
}

LargeBuffer::LargeBuffer(LargeBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_mapped(std::exchange(other.m_mapped, 0)) {}

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept {
    if (this != &other) {
        // The current bytes are freed before the other's are taken over.
        Reset();
        m_data = std::exchange(other.m_data, nullptr);
        m_mapped = std::exchange(other.m_mapped, 0);
    }
    return *this;
}

void LargeBuffer::Reset() noexcept {
    if (!m_data) return;
#ifdef __linux__
    if (m_mapped) {
        // munmap needs the length mapped, kept in m_mapped.
        munmap(m_data, m_mapped);
        m_data = nullptr;
        m_mapped = 0;
        return;
    }
#endif
    ::operator delete(m_data);
    m_data = nullptr;
}

QImage NewLargeBitmap(int width, int height, QImage::Format format) {
    if (width < 1 || height < 1) return QImage();
    // QImage's own row length: whole 32-bit words.
    const qsizetype depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Width 3 at 24 bits: (72 + 31) / 32 = 3 words, 12 bytes.
    const qsizetype bytesPerLine = (qsizetype{width} * depth + 31) / 32 * 4;
    const size_t bytes = static_cast<size_t>(bytesPerLine) * static_cast<size_t>(height);
    // Small bitmaps keep QImage's own allocation.
    if (bytes < kMappedFrom) return QImage(width, height, format);
    auto* buffer = new (std::nothrow) LargeBuffer;
    if (!buffer) return QImage();
    // The buffer is allocated first so a failure leaves it empty and deletable.
    try {
        *buffer = LargeBuffer(bytes);
    } catch (const std::bad_alloc&) {
        delete buffer;
        return QImage();
    }
    // The bitmap owns the buffer: the last of its copies frees it.
    return QImage(
        buffer->Data(), width, height, bytesPerLine, format,
        [](void* info) { delete static_cast<LargeBuffer*>(info); }, buffer);
}
