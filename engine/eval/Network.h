#pragma once

#include <Eigen/Dense>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/eval/BinaryFile.h"

namespace platform {
class Random;
}

// The learned evaluation: one hidden layer of sigmoid units over the encoded position, and one
// sigmoid output, the probability that the player to move wins.
namespace eval {

class Network {
public:
    // The change of every weight, summed over many positions before it is applied.
    struct Gradient {
        Eigen::MatrixXf w1;
        Eigen::VectorXf b1;
        Eigen::VectorXf w2;
        float b2 = 0.0f;

        explicit Gradient(const Network& shape);
        void Zero();
        void Add(const Gradient& other);
        void Scale(float factor);
    };

    Network() = default;
    Network(int32_t gameType, int32_t inputs, int32_t hidden);

    // Small random weights, drawn from `random`.
    void Randomize(platform::Random& random);

    float Evaluate(const Eigen::Ref<const Eigen::VectorXf>& x) const;
    // One probability per column of `x`.
    Eigen::VectorXf EvaluateAll(const Eigen::Ref<const Eigen::MatrixXf>& x) const;
    // Adds `scale` times the output's gradient at `x` to `g`; returns the output.
    float AddGradient(const Eigen::Ref<const Eigen::VectorXf>& x, float scale, Gradient& g) const;
    void Apply(const Gradient& g, float factor = 1.0f);

    int32_t inputs() const { return static_cast<int32_t>(w1.cols()); }
    int32_t hidden() const { return static_cast<int32_t>(w1.rows()); }

    // The file: a header (magic, format version, input layout, game type, sizes, games trained),
    // the weights as little-endian floats and a CRC-32 of everything before it. Save writes a
    // temporary file and renames it, so a crash never leaves half a file.
    bool Save(const std::string& path, std::string* error) const;
    // None, with the reason in `error`, for a missing, short, damaged or foreign file.
    static std::optional<Network> Load(const std::string& path, std::string* error);
    static std::optional<Network> Parse(const std::string& bytes, std::string* error);
    std::string Serialize() const;

    int32_t gameType = 1;
    uint64_t gamesTrained = 0;
    Eigen::MatrixXf w1;
    Eigen::VectorXf b1;
    Eigen::VectorXf w2;
    float b2 = 0.0f;
};

}  // namespace eval
