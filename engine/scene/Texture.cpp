/*
 * Holds a picture either as pixels or as encoded bytes with the size from their header. Encoded
 * bytes become pixels through decode, run by image() on the spot or by decodeAhead on another
 * thread, and finishDecoding stores either result. image() and decodeAhead change mutable members
 * without a lock, so both belong on one thread.
 */
#include "engine/scene/Texture.h"

#include "engine/base/Log.h"

namespace engine {
namespace {
uint64_t nextTextureId() {
    static uint64_t id = 0;
    return ++id;
}
}  // namespace

Texture* Texture::createWithImage(Image image, std::string name) {
    return makeAutoreleased<Texture>(std::move(image), std::move(name));
}

// The size is read before the image is moved from because m_width and m_height are declared ahead
// of m_image; members initialise in declaration order.
Texture::Texture(Image image, std::string name)
    : m_width(image.width),
      m_height(image.height),
      m_image(std::move(image)),
      m_name(std::move(name)),
      m_id(nextTextureId()) {}

Texture::Texture(std::shared_ptr<const std::vector<unsigned char>> encoded, int width, int height,
                 std::string name)
    : m_width(width),
      m_height(height),
      m_encoded(std::move(encoded)),
      m_name(std::move(name)),
      m_id(nextTextureId()) {}

Texture::~Texture() {
    // A decoding thread still running owns its copy of the bytes; wait so it does not outlive us.
    if (m_decoding.valid()) m_decoding.wait();
}

Texture::Decoded Texture::decode(const std::vector<unsigned char>& encoded, const std::string& name) {
    Decoded d;
    // A failure must carry some text, since finishDecoding tells success from failure by an empty
    // error alone.
    if (!decodeImage(encoded.data(), encoded.size(), name, d.image, d.error) && d.error.empty())
        d.error = name + ": cannot decode";
    return d;
}

void Texture::finishDecoding(Decoded d) const {
    // Dropped before the checks, so a damaged picture is tried and logged once; later image()
    // calls return the empty image.
    m_encoded.reset();
    if (!d.error.empty()) {
        logError("picture '%s' cannot be loaded: %s", m_name.c_str(), d.error.c_str());
        return;
    }
    // Callers may already have used the header's size: one of 64x64 over 64x32 pixels is refused,
    // and the getters still say 64x64.
    if (d.image.width != m_width || d.image.height != m_height) {
        logError("picture '%s' cannot be loaded: its header says %dx%d, its pixels are %dx%d", m_name.c_str(),
                 m_width, m_height, d.image.width, d.image.height);
        return;
    }
    m_image = std::move(d.image);
}

const Image& Texture::image() const {
    // get() waits for the thread and leaves the future invalid, so the result is collected once.
    if (m_decoding.valid()) {
        finishDecoding(m_decoding.get());
    } else if (m_encoded) {
        finishDecoding(decode(*m_encoded, m_name));
    }
    return m_image;
}

void Texture::decodeAhead() const {
    if (!m_encoded || m_decoding.valid()) return;
    // The thread gets its own reference to the bytes and a copy of the name: nothing it
    // touches is shared with the main thread until image() collects the result.
    m_decoding =
        std::async(std::launch::async, [bytes = m_encoded, name = m_name] { return decode(*bytes, name); });
}

size_t Texture::memoryBytes() const {
    // While a thread is decoding, m_encoded is still set and only the encoded bytes count.
    size_t n = m_image.rgba.size();
    if (m_encoded) n += m_encoded->size();
    return n;
}

uint64_t Texture::newBackendId() {
    static uint64_t id = 0;
    return ++id;
}

std::shared_ptr<void> Texture::backendData(uint64_t backend) const {
    for (const auto& [owner, data] : m_backendData)
        if (owner == backend) return data;
    return nullptr;
}

void Texture::setBackendData(uint64_t backend, std::shared_ptr<void> data) const {
    for (auto& entry : m_backendData) {
        if (entry.first == backend) {
            entry.second = std::move(data);
            return;
        }
    }
    m_backendData.emplace_back(backend, std::move(data));
}

}  // namespace engine
