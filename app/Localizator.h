#pragma once

#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "ui/KorviObject.h"

// Puts the localized text of `genericTextID` into the text label of its own object at its first
// frame. A key without a text leaves the label as it was and logs a warning.
class Localizator : public KorviObject {
public:
    std::optional<std::string> genericTextID;

    void Localize();

protected:
    void OnStart() override { Localize(); }
};

// Sets its object's text label to prefix + the text of GenericKey + postfix at its first frame.
// Failures are not caught.
class SimpleLocalization : public platform::Component {
public:
    std::string GenericKey;
    std::string prefix;
    std::string postfix;

protected:
    void OnStart() override;
};
