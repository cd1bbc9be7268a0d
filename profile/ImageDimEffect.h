#pragma once

#include <glm/vec4.hpp>

#include "platform/core/Component.h"

// A look for an image that cannot be used yet: while the component is enabled, the image on its
// object is drawn greyed and dim; disabling it gives the image its own colour back.
class ImageDimEffect : public platform::Component {
public:
    glm::vec4 tint{0.42f, 0.40f, 0.38f, 1.0f};

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool applied_ = false;
    glm::vec4 original_{1.0f};
};
