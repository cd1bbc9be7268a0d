/*
 * Builds, stores and queries the mean and variance of the throws one side needs to bear off from
 * its home. Generate lists the homes of up to 15 checkers, works from few pips to many, and for
 * each throw takes the play that leads to the lowest mean already computed. Index gives a home its
 * slot in memory and in the file, so changing its order makes saved tables wrong. WinChance
 * combines the entries of both sides into one chance.
 */
#include "engine/eval/RaceTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/eval/BinaryFile.h"

namespace eval {
namespace {

constexpr char kMagic[4] = {'B', 'G', 'R', 'T'};
constexpr uint32_t kFormat = 1;
// The magic, then format, game type and entry count at four bytes each: 16 bytes before the first
// entry.
constexpr std::size_t kHeaderBytes = 4 + 3 * 4;

// Ways to split n checkers over k places.
int32_t splits(int32_t n, int32_t k) {
    static const auto table = [] {
        std::array<std::array<int32_t, 8>, 16> t{};
        for (int32_t m = 0; m <= 15; ++m) {
            for (int32_t places = 1; places <= 7; ++places) {
                if (places == 1) {
                    t[static_cast<std::size_t>(m)][1] = 1;
                    continue;
                }
                int32_t sum = 0;
                // Give one place v checkers and split the rest over the others: 2 checkers over 2
                // places make 1 + 1 + 1 = 3.
                for (int32_t v = 0; v <= m; ++v)
                    sum += t[static_cast<std::size_t>(m - v)][static_cast<std::size_t>(places - 1)];
                t[static_cast<std::size_t>(m)][static_cast<std::size_t>(places)] = sum;
            }
        }
        return t;
    }();
    return table[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)];
}

// Colour 1's position of a home; a checker of colour 2 on its last point keeps the game going and
// stands where the block rule sees it in a real race of the game type.
Position homePosition(int32_t gameType, const RaceTable::Home& home) {
    Position p;
    p.gameType = gameType;
    for (int32_t i = 0; i < 6; ++i) {
        for (int32_t pos = 1; pos <= rules::kPoints; ++pos) {
            if (rules::mileageAt(gameType, 1, pos) == 18 + i)
                p.at[static_cast<std::size_t>(pos)] =
                    static_cast<int8_t>(home[static_cast<std::size_t>(i)]);
        }
    }
    // This is point 13 in game type 1 and point 24 in game type 2, clear of colour 1's home on
    // points 7...12.
    for (int32_t pos = 1; pos <= rules::kPoints; ++pos) {
        if (rules::mileageAt(gameType, 2, pos) == 23) p.at[static_cast<std::size_t>(pos)] = -1;
    }
    return p;
}

int32_t pipsOf(const RaceTable::Home& home) {
    int32_t pips = 0;
    for (int32_t i = 0; i < 6; ++i)
        pips += home[static_cast<std::size_t>(i)] * (6 - i);
    return pips;
}

}  // namespace

// Ranks homes in dictionary order by counting those that come before. With v checkers on point i,
// left - v remain for the later points or stay unplaced, hence 6 - i places. The empty home gets
// 0, a single checker on the last point splits(15, 1) = 1, and one on the point before it
// splits(15, 2) = 16. The home must not hold more than 15, or left drops below zero and splits
// reads outside its table.
int32_t RaceTable::Index(const Home& home) {
    int32_t left = 15;
    int32_t rank = 0;
    for (int32_t i = 0; i < 6; ++i) {
        const int32_t c = home[static_cast<std::size_t>(i)];
        for (int32_t v = 0; v < c; ++v)
            rank += splits(left - v, 6 - i);
        left -= c;
    }
    return rank;
}

std::optional<RaceTable::Home> RaceTable::HomeOf(const Position& p, int32_t color) {
    const std::array<int32_t, 25> by = p.ByMileage(color);
    Home home{};
    for (int32_t m = -1; m < 24; ++m) {
        const int32_t n = by[static_cast<std::size_t>(m + 1)];
        if (n == 0) continue;
        // The bar comes through as mileage -1 and so counts as outside. A colour with no checkers
        // left yields the all-zero home.
        if (m < 18) return std::nullopt;
        home[static_cast<std::size_t>(m - 18)] = n;
    }
    return home;
}

std::optional<float> RaceTable::WinChance(const Position& p, int32_t mover) const {
    if (entries_.empty() || p.Contact()) return std::nullopt;
    const std::optional<Home> mine = HomeOf(p, mover);
    const std::optional<Home> theirs = HomeOf(p, rules::opponentOf(mover));
    if (!mine || !theirs) return std::nullopt;
    const Entry& a = At(*mine);
    const Entry& b = At(*theirs);
    // A mean of 0 marks the empty home, since Generate starts every other mean at 1.
    if (a.mean == 0.0f) return 1.0f;
    if (b.mean == 0.0f) return 0.0f;
    // The mover wins when it needs no more throws than the other side, who throws second: the
    // difference of the two counts, taken as normal, at or below half a throw.
    const float spread = std::sqrt(a.variance + b.variance + 0.08f);
    // The constant under the root keeps the divisor above zero when both variances are 0: with two
    // means of 1 the spread is about 0.28, z about 1.77 and the chance about 0.96.
    const float z = (b.mean - a.mean + 0.5f) / spread;
    return 0.5f * std::erfc(-z / std::sqrt(2.0f));
}

RaceTable RaceTable::Generate(int32_t gameType, const std::function<void(double)>& progress) {
    RaceTable table;
    table.gameType = gameType;
    table.entries_.assign(kEntries, Entry{});
    std::vector<Home> all;
    all.reserve(kEntries);
    Home h{};
    std::function<void(int32_t, int32_t)> fill = [&](int32_t i, int32_t left) {
        if (i == 6) {
            all.push_back(h);
            return;
        }
        for (int32_t v = 0; v <= left; ++v) {
            h[static_cast<std::size_t>(i)] = v;
            fill(i + 1, left - v);
        }
        h[static_cast<std::size_t>(i)] = 0;
    };
    fill(0, 15);
    // Every throw takes pips off, so the positions with fewer pips are known first.
    std::stable_sort(all.begin(), all.end(),
                     [](const Home& x, const Home& y) { return pipsOf(x) < pipsOf(y); });
    std::size_t done = 0;
    for (const Home& home : all) {
        ++done;
        // The empty home keeps its zero entry, which the others build on.
        if (pipsOf(home) == 0) continue;
        const Position start = homePosition(gameType, home);
        // The throw about to be made counts as 1, and the weighted means of what follows are added
        // to it. The square gathers E[(1 + X)^2] = E[X^2] + 2 E[X] + 1, where E[X^2] is the
        // variance plus the squared mean.
        double mean = 1.0;
        double square = 0.0;
        for (int32_t a = 1; a <= 6; ++a) {
            for (int32_t b = a; b <= 6; ++b) {
                const double chance = a == b ? 1.0 / 36.0 : 2.0 / 36.0;
                const Entry* best = nullptr;
                for (const Play& play : legalPlays(start, 1, a, b)) {
                    const std::optional<Home> after = HomeOf(play.end, 1);
                    if (!after) continue;
                    const Entry& e = table.At(*after);
                    if (!best || e.mean < best->mean ||
                        (e.mean == best->mean && e.variance < best->variance))
                        best = &e;
                }
                const double m = best ? best->mean : 0.0;
                const double second = best ? best->variance + m * m : 0.0;
                mean += chance * m;
                square += chance * (second + 2.0 * m + 1.0);
            }
        }
        Entry& entry = table.entries_[static_cast<std::size_t>(Index(home))];
        entry.mean = static_cast<float>(mean);
        // Rounding can push the difference just below zero, and Parse refuses a negative variance.
        entry.variance = static_cast<float>(std::max(0.0, square - mean * mean));
        // The last call comes at 53248 of 54264, so the reported share stops near 0.98.
        if (progress && done % 2048 == 0) progress(static_cast<double>(done) / kEntries);
    }
    return table;
}

std::string RaceTable::Serialize() const {
    std::string out(kMagic, 4);
    putU32(out, kFormat);
    putU32(out, static_cast<uint32_t>(gameType));
    putU32(out, static_cast<uint32_t>(entries_.size()));
    for (const Entry& e : entries_) {
        putFloat(out, e.mean);
        putFloat(out, e.variance);
    }
    putU32(out, crc32(out.data(), out.size()));
    return out;
}

std::optional<RaceTable> RaceTable::Parse(const std::string& bytes, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<RaceTable> {
        if (error) *error = why;
        return std::nullopt;
    };
    // The fixed offsets read below rely on this minimum length.
    if (bytes.size() < kHeaderBytes + 4) return fail("too short for a race table");
    if (std::memcmp(bytes.data(), kMagic, 4) != 0) return fail("not a race table");
    if (crc32(bytes.data(), bytes.size() - 4) != getU32(bytes, bytes.size() - 4))
        return fail("checksum mismatch");
    if (getU32(bytes, 4) != kFormat) return fail("unknown format version");
    const uint32_t type = getU32(bytes, 8);
    if (type != 1 && type != 2) return fail("unknown game type");
    if (getU32(bytes, 12) != static_cast<uint32_t>(kEntries) ||
        bytes.size() != kHeaderBytes + 8u * kEntries + 4)
        return fail("sizes do not match its length");
    RaceTable table;
    table.gameType = static_cast<int32_t>(type);
    table.entries_.resize(kEntries);
    for (std::size_t i = 0; i < table.entries_.size(); ++i) {
        Entry& e = table.entries_[i];
        e.mean = getFloat(bytes, kHeaderBytes + 8 * i);
        e.variance = getFloat(bytes, kHeaderBytes + 8 * i + 4);
        if (!std::isfinite(e.mean) || !std::isfinite(e.variance) || e.mean < 0 || e.variance < 0)
            return fail("entries that are not counts of throws");
    }
    return table;
}

std::optional<RaceTable> RaceTable::Load(const std::string& path, std::string* error) {
    const std::optional<std::string> bytes = readBounded(path, "a race table", error);
    if (!bytes) return std::nullopt;
    std::string why;
    // The reason goes to a local first so that the path can be put in front of it.
    std::optional<RaceTable> table = Parse(*bytes, &why);
    if (!table && error) *error = path + ": " + why;
    return table;
}

bool RaceTable::Save(const std::string& path, std::string* error) const {
    return writeReplacing(path, Serialize(), error);
}

}  // namespace eval
