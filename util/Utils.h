#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Random.h"
#include "util/UNIXTime.h"

namespace platform {
class SceneObject;
class World;
}  // namespace platform

namespace platform::sql {
class RecordType;
class RecordRegistry;
}  // namespace platform::sql

// The game's stateless toolbox. The operations on layout rectangles (adjustImageSize) are in
// util/ImageLayout.h, in the library bg_util_ui, so that bg_util stays free of the UI toolkit
// for the game server.
namespace Korvi::Utils {

// Loads `name` beside the current scenes, makes it the active scene once it is built, then
// unloads the scene that was active before (unless that is "Globals") and, when that unload is
// done, releases the resources nothing uses any more. "Globals" itself is never loaded this way.
// An unknown scene name throws std::invalid_argument from the engine, and nothing is unloaded.
void GoToScene(platform::World& world, const std::string& name);

// Shrinks an object on wide screens: logs "<height> x <width>" of the screen, then sets the
// local scale by the ratio height / width from a fixed table (z becomes 0). Other ratios, and a
// null object, leave it as it is.
void ScaleAdaptive(platform::SceneObject* transform);

// An RGBA colour (0 to 1) from "#RRGGBB" (alpha 1), also "#RGB", "#RGBA" and "#RRGGBBAA", hex
// digits in either case. Any other text gives transparent black (0, 0, 0, 0).
glm::vec4 ColorHexToRGB(std::string_view hexColor);

// A two-digit clock field: "00" for 0 and below, "07" for 7, the plain number from 10 on.
std::string FormatTime(std::int32_t value);
// Hours, minutes and seconds fields of a duration, each through FormatTime; hours are not
// wrapped at a day (90000 gives 25, 00, 00).
std::array<std::string, 3> TimeToString(std::int32_t seconds);
// Decimal digits of value grouped in `range` digits from the right by `separator` (range 0: no
// grouping; a negative range groups like its magnitude), with "-" in front of negative values.
std::string FormatNumber(std::int32_t value, std::int32_t range, std::string_view separator);

// The shortest decimal text that reads back as `value`, with its fraction (if any) after
// `separator` instead of a point: (95.25, ",") gives "95,25", (12, ",") gives "12".
std::string FormatDecimal(float value, std::string_view separator);

// Whether min <= value <= max; nothing is changed.
bool Clamp(float value, float min, float max);
bool Clamp(std::int32_t value, std::int32_t min, std::int32_t max);
// Mixed argument types compare exactly, instead of letting C++ pick the integer form for
// Clamp(10.0001, 5, 10) and cut the value to 10.
template <typename T, typename L, typename H>
requires(std::is_arithmetic_v<T>&& std::is_arithmetic_v<L>&& std::is_arithmetic_v<H>) bool Clamp(
    T value, L min, H max) {
    if constexpr (std::is_integral_v<T> && std::is_integral_v<L> && std::is_integral_v<H>) {
        return std::cmp_less_equal(min, value) && std::cmp_less_equal(value, max);
    } else {
        return static_cast<double>(min) <= static_cast<double>(value) &&
               static_cast<double>(value) <= static_cast<double>(max);
    }
}

// Component-wise approximate equality: |b - a| < max(1e-6 × max(|a|, |b|), 8 × the smallest
// positive float).
bool CompareVectors(const glm::vec3& first, const glm::vec3& second);

// A uniformly chosen element (a copy), or none for an empty list; drawn from `source`.
template <typename List>
auto GetRandom(const List& list, platform::Random& source)
    -> std::optional<std::remove_cvref_t<decltype(*std::begin(list))>> {
    const auto count = static_cast<std::int64_t>(std::size(list));
    if (count == 0) return std::nullopt;
    // Lists longer than 2^31 - 1 elements draw from their first 2^31 - 1.
    const auto limit = static_cast<std::int32_t>(std::min<std::int64_t>(count, INT32_MAX));
    auto it = std::begin(list);
    std::advance(it, source.Range(0, limit));
    return *it;
}
// The same from the run's seeded source (--seed).
template <typename List>
auto GetRandom(const List& list) {
    return GetRandom(list, platform::RunRandom());
}

// Every record type registered under the namespace, in registration order; empty when none.
const std::vector<const platform::sql::RecordType*>& GetTypesInNamespace(
    std::string_view nameSpace);
const std::vector<const platform::sql::RecordType*>& GetTypesInNamespace(
    const platform::sql::RecordRegistry& registry, std::string_view nameSpace);

}  // namespace Korvi::Utils
