#pragma once
// The large buffers of a wallpaper change: bitmaps of tens of megabytes and the resampler's rows. Each
// is mapped from the system on its own and unmapped when it is freed, so that its memory goes back to
// the system at once, whatever the allocator would keep for later; smaller buffers come from the
// allocator as usual.
//
// They are not asked for as transparent huge pages: a huge page needs a free 2 MiB block, and on a
// virtual machine that hands free memory back to its host (free page reporting) such blocks are the
// ones given back. Filling one then cost several times what the same bytes cost in small pages, for a
// change a few seconds after the last and more so for one made hours later.

#include <QImage>
#include <cstddef>
#include <cstdint>

class LargeBuffer {
public:
    LargeBuffer() = default;
    // Uninitialised bytes (zero when mapped); raises std::bad_alloc when they cannot be had.
    explicit LargeBuffer(size_t bytes);
    ~LargeBuffer() { Reset(); }
    LargeBuffer(LargeBuffer&& other) noexcept;
    LargeBuffer& operator=(LargeBuffer&& other) noexcept;
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;

    uint8_t* Data() const { return static_cast<uint8_t*>(m_data); }
    template <class T> T* As() const { return static_cast<T*>(m_data); }
    // Frees the bytes (the buffer is then empty).
    void Reset() noexcept;

private:
    void* m_data = nullptr;
    size_t m_mapped = 0; // the bytes mapped; 0 when they came from the allocator
};

// A width x height bitmap of the format whose pixels are a LargeBuffer, with the row length QImage
// gives its own bitmaps; a null image when there is no room for it.
QImage NewLargeBitmap(int width, int height, QImage::Format format);
