/*
 * Counts throws per face and per double, turns the counts into JSON text and back, and measures
 * how far the faces stray from an even spread. Add keeps the sum of faces at twice throws, and
 * FromText refuses text that breaks this, so ChiSquare can take its expected count from throws
 * alone.
 */
#include "engine/DiceTally.h"

#include <nlohmann/json.hpp>

void DiceTally::Add(int32_t die1, int32_t die2) {
    // One bad die drops the whole throw, which keeps the indices within 0..5.
    if (die1 < 1 || die1 > 6 || die2 < 1 || die2 > 6) return;
    ++faces[static_cast<std::size_t>(die1 - 1)];
    ++faces[static_cast<std::size_t>(die2 - 1)];
    if (die1 == die2) ++doubles[static_cast<std::size_t>(die1 - 1)];
    ++throws;
}

double DiceTally::ChiSquare() const {
    const double expected = static_cast<double>(Dice()) / 6.0;
    // No throws would mean a division by zero below.
    if (expected <= 0.0) return 0.0;
    double chi = 0.0;
    for (const int64_t n : faces) {
        const double d = static_cast<double>(n) - expected;
        // Three throws expect 1 per face; three double ones give 25 + 5 * 1 = 30.
        chi += d * d / expected;
    }
    return chi;
}

std::string DiceTally::ToText() const {
    return nlohmann::json{{"faces", faces}, {"doubles", doubles}, {"throws", throws}}.dump();
}

std::optional<DiceTally> DiceTally::FromText(const std::string& text) {
    // With exceptions off, bad syntax gives a discarded value, which is no object; missing keys
    // and wrong types throw below.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    try {
        DiceTally t;
        t.faces = j.at("faces").get<std::array<int64_t, 6>>();
        t.doubles = j.at("doubles").get<std::array<int64_t, 6>>();
        t.throws = j.at("throws").get<int64_t>();
        int64_t dice = 0;
        for (std::size_t v = 0; v < 6; ++v) {
            if (t.faces[v] < 0 || t.doubles[v] < 0 || t.doubles[v] > t.throws) return std::nullopt;
            dice += t.faces[v];
        }
        if (t.throws < 0 || dice != t.Dice()) return std::nullopt;
        return t;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}
