/*
 * Free functions for scene switching, screen-dependent scaling, colour and number text, range and
 * vector comparison, and record type lookup. They keep no state of their own; the scene and
 * scaling functions act on the World or object they are given. GoToScene alone finishes later,
 * through completion handlers, while the others are done when they return.
 */
#include "util/Utils.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/sql/RecordRegistry.h"

namespace Korvi::Utils {

void GoToScene(platform::World& world, const std::string& name) {
    if (name == "Globals") return;
    // Read before the load starts, because the completion handler changes the active scene and
    // would otherwise lose the name to unload. The handlers hold world by reference, so it must
    // outlive both operations.
    const std::string previous = world.ActiveSceneName();
    auto load = world.LoadSceneAsync(name, platform::LoadMode::OnTop);
    // The handler lives in the load's own event, so it runs once, for this load only.
    load->completed.Add([&world, previous](platform::AsyncOperation& op) {
        world.SetActiveScene(op.sceneName());
        // Scenes are unloaded by name, so a reload of the active scene stops here rather than
        // asking to unload the name just loaded.
        if (previous.empty() || previous == "Globals" || previous == op.sceneName()) return;
        if (auto unload = world.UnloadSceneAsync(previous)) {
            unload->completed.Add(
                [&world](platform::AsyncOperation&) { world.ReleaseUnusedResources(); });
        }
    });
}

void ScaleAdaptive(platform::SceneObject* transform) {
    if (!transform) return;
    const platform::World& world = transform->world();
    platform::log::Line(world.screenHeight, " x ", world.screenWidth);
    // Guards the division below; the size has been logged by then.
    if (world.screenWidth <= 0) return;
    const float r = static_cast<float>(world.screenHeight) / static_cast<float>(world.screenWidth);
    struct Row {
        float low, high, scale;
    };
    // Inclusive at both ends, later rows winning at a shared bound.
    static constexpr Row kRows[] = {
        {0.57f, 0.65f, 0.9f}, {0.65f, 0.73f, 0.8f}, {0.73f, 0.8f, 0.75f}, {0.8f, 0.9f, 0.7f}};
    // There is no break, which is what lets a later row overwrite an earlier one: a ratio of
    // exactly 0.65 first gets 0.9, then 0.8. A 1920 x 1080 screen gives 0.5625, below the first
    // row, and keeps its scale.
    for (const Row& row : kRows) {
        if (r >= row.low && r <= row.high) {
            transform->transform.localScale = glm::vec3(row.scale, row.scale, 0.0f);
        }
    }
}

glm::vec4 ColorHexToRGB(std::string_view hexColor) {
    const glm::vec4 none(0.0f);
    if (hexColor.empty() || hexColor.front() != '#') return none;
    const std::string_view digits = hexColor.substr(1);
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Checking every digit first keeps the -1 of nibble out of the channel arithmetic.
    for (char c : digits) {
        if (nibble(c) < 0) return none;
    }
    // Alpha starts at 1 and stays so for the three- and six-digit forms, which fill just the first
    // three channels.
    float channel[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    switch (digits.size()) {
        case 3:
        case 4:
            // Multiplying by 17 doubles the digit: 8 becomes 136, which is hex 88, and f becomes
            // 255.
            for (std::size_t i = 0; i < digits.size(); ++i)
                channel[i] = static_cast<float>(nibble(digits[i]) * 17) / 255.0f;
            break;
        case 6:
        case 8:
            for (std::size_t i = 0; i < digits.size() / 2; ++i) {
                const int value = nibble(digits[2 * i]) * 16 + nibble(digits[2 * i + 1]);
                channel[i] = static_cast<float>(value) / 255.0f;
            }
            break;
        default:
            return none;
    }
    return glm::vec4(channel[0], channel[1], channel[2], channel[3]);
}

std::string FormatTime(std::int32_t value) {
    if (value <= 0) return "00";
    if (value < 10) return "0" + std::to_string(value);
    return std::to_string(value);
}

// 3725 gives 1 hour, 62 - 60 = 2 minutes and 5 seconds, so 01, 02, 05. Negative durations give 00
// in all three fields, since FormatTime turns negative parts into 00.
std::array<std::string, 3> TimeToString(std::int32_t seconds) {
    const std::int32_t hours = seconds >= 3600 ? seconds / 3600 : 0;
    const std::int32_t minutes = seconds >= 3600 ? seconds / 60 - hours * 60 : seconds / 60;
    return {FormatTime(hours), FormatTime(minutes), FormatTime(seconds % 60)};
}

std::string FormatDecimal(float value, std::string_view separator) {
    char buffer[48];
    // The fixed format keeps exponents out of the text, and to_chars ignores the locale, so the
    // point searched for below is always a dot.
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, written.ptr);
    if (const auto point = text.find('.'); point != std::string::npos)
        text.replace(point, 1, separator);
    return text;
}

std::string FormatNumber(std::int32_t value, std::int32_t range, std::string_view separator) {
    // In 64 bits so that the most negative value has a magnitude too.
    const std::string digits = std::to_string(std::llabs(static_cast<long long>(value)));
    const long long group = std::llabs(static_cast<long long>(range));
    std::string result;
    // Builds the text from the last digit forward, with i counting the digits placed so far. For
    // 1234567 with range 3 and a comma, separators go in at i = 3 and i = 6, giving 1,234,567. The
    // k != 0 test prevents a leading separator for 123456.
    for (std::size_t k = digits.size(); k-- > 0;) {
        const long long i = static_cast<long long>(digits.size() - k);
        result.insert(result.begin(), digits[k]);
        if (k != 0 && group != 0 && i % group == 0) result.insert(0, separator);
    }
    // Added last so that the sign is never counted as a digit of a group.
    if (value < 0) result.insert(result.begin(), '-');
    return result;
}

// A NaN in any argument gives false.
bool Clamp(float value, float min, float max) {
    return min <= value && value <= max;
}

bool Clamp(std::int32_t value, std::int32_t min, std::int32_t max) {
    return min <= value && value <= max;
}

bool CompareVectors(const glm::vec3& first, const glm::vec3& second) {
    // Keeps the tolerance above zero, so that two zero components pass the strict comparison
    // below.
    const float floor = 8.0f * std::numeric_limits<float>::denorm_min();
    for (int i = 0; i < 3; ++i) {
        const float a = first[i];
        const float b = second[i];
        // The tolerance grows with the larger magnitude: 1000 and 1000.0005 match, being within
        // about 0.001. The negated form makes a NaN difference count as unequal.
        if (!(std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), floor)))
            return false;
    }
    return true;
}

const std::vector<const platform::sql::RecordType*>& GetTypesInNamespace(
    std::string_view nameSpace) {
    return GetTypesInNamespace(platform::sql::RecordRegistry::Global(), nameSpace);
}

const std::vector<const platform::sql::RecordType*>& GetTypesInNamespace(
    const platform::sql::RecordRegistry& registry, std::string_view nameSpace) {
    return registry.TypesInNamespace(nameSpace);
}

}  // namespace Korvi::Utils
