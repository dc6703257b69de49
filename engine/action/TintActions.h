// TintTo and TintBy: change a node's colour over a duration. TintTo ends at a colour;
// TintBy adds signed amounts per channel (the result stays within 0..255).
#pragma once

#include <cstdint>

#include "engine/action/Action.h"
#include "engine/base/Types.h"

namespace engine {

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b) {
        return create(duration, Color3B{r, g, b});
    }
    TintTo(float duration, const Color3B& color);

    const char* typeName() const override { return "TintTo"; }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;

private:
    Color3B m_end;
    Color3B m_start;
};

class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t dr, int16_t dg, int16_t db);
    TintBy(float duration, int16_t dr, int16_t dg, int16_t db);

    const char* typeName() const override { return "TintBy"; }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* clone() const override;
    TintBy* reverse() const override;

private:
    int16_t m_dr, m_dg, m_db;
    Color3B m_start;
};

}  // namespace engine
