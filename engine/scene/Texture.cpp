#include "engine/scene/Texture.h"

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

Texture::Texture(Image image, std::string name)
    : m_image(std::move(image)), m_name(std::move(name)), m_id(nextTextureId()) {}

Texture::~Texture() = default;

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
