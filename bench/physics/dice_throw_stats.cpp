// Throws the two dice N times (default 1,000) and prints how they came to rest: every throw's
// settling time, whether each die lay flat and still at the reading time (1 s), and the
// chi-square of the faces against a uniform die. Usage: dice_throw_stats [throws] [seed] [uniform]
// (uniform 0: start from four quaternion components each uniform in 0..1 instead of the game's
// uniformly random rotations, to see the bias that draw has). Settings to try:
// --friction= --restitution= --bounce= --mass= --damping= --angular-damping= --size= (the die's
// edge, metres)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "tests/platform/physics/DiceRig.h"

using namespace platform::physics;
using namespace platform::physics::testing;

int main(int argc, char** argv) {
    DiceSettings settings;
    float size = kDieSize;
    std::vector<const char*> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* flag, float& field) {
            const std::string prefix = std::string(flag) + "=";
            if (a.rfind(prefix, 0) != 0) return false;
            field = std::stof(a.substr(prefix.size()));
            return true;
        };
        if (!value("--friction", settings.friction) &&
            !value("--restitution", settings.restitution) &&
            !value("--bounce", settings.bounceThreshold) && !value("--mass", settings.mass) &&
            !value("--damping", settings.linearDamping) &&
            !value("--angular-damping", settings.angularDamping) && !value("--size", size)) {
            args.push_back(argv[i]);
        }
    }
    const int throws = args.size() > 0 ? std::atoi(args[0]) : 1000;
    const std::uint64_t seed = args.size() > 1 ? std::strtoull(args[1], nullptr, 10) : 1;
    platform::Random random(seed);
    DiceRig rig(settings, size);
    rig.uniformRotation = args.size() <= 2 || std::atoi(args[2]) != 0;
    std::array<int, 7> counts{};
    std::vector<double> settle;
    int unsettled = 0, notFlat = 0;
    const std::clock_t start = std::clock();
    for (int t = 0; t < throws; ++t) {
        const ThrowResult r = SimulateThrow(rig, random, 1.0, 1.0);
        if (r.settleTime < 0) {
            ++unsettled;
        } else {
            settle.push_back(r.settleTime);
        }
        for (int i = 0; i < 2; ++i) {
            counts[r.values[i]] += 1;
            if (!r.flat[i]) ++notFlat;
        }
    }
    const double cpu = double(std::clock() - start) / CLOCKS_PER_SEC;
    std::sort(settle.begin(), settle.end());
    auto pct = [&](double p) {
        return settle.empty() ? -1.0
                              : settle[std::min(settle.size() - 1, std::size_t(p * settle.size()))];
    };
    std::printf("throws %d (two dice each), seed %llu, start rotations %s\n", throws,
                (unsigned long long)seed,
                rig.uniformRotation ? "uniform" : "as the game draws them");
    std::printf(
        "both dice at rest within 1 s: %d of %d; dice not flat and still at 1 s: %d of %d\n",
        throws - unsettled, throws, notFlat, 2 * throws);
    std::printf("settling time: median %.3f s, 95%% %.3f s, max %.3f s\n", pct(0.5), pct(0.95),
                settle.empty() ? -1.0 : settle.back());
    std::printf(
        "faces 1..6: %d %d %d %d %d %d; chi-square %.2f (5 degrees of freedom; 11.07 at "
        "p = 0.05)\n",
        counts[1], counts[2], counts[3], counts[4], counts[5], counts[6], ChiSquare(counts));
    std::printf("CPU %.3f s, %.2f ms per throw (1 s simulated)\n", cpu, cpu * 1000.0 / throws);
    return unsettled == 0 && notFlat == 0 ? 0 : 1;
}
