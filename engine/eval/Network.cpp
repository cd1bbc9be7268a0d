/*
 * Computes a win chance from encoded inputs, gathers gradients for training, and turns the weights
 * into bytes and back. Evaluate, EvaluateAll and AddGradient run the same forward pass;
 * AddGradient then works backwards but leaves the weights alone, so many positions can be summed
 * in one Gradient before Apply changes them. Serialize and Parse must agree on the order of fields
 * and weights, and Save and Load put the file access around them.
 */
#include "engine/eval/Network.h"

#include <cmath>
#include <cstring>

#include "engine/eval/BinaryFile.h"
#include "engine/eval/Features.h"
#include "platform/core/Random.h"

namespace eval {
namespace {

constexpr char kMagic[4] = {'B', 'G', 'N', 'W'};
constexpr uint32_t kFormat = 1;
// Magic 4, five 32-bit fields 20, the games count 8: the weights start at byte 32.
constexpr std::size_t kHeaderBytes = 4 + 5 * 4 + 8;

float sigmoid(float x) {
    return 1.0f / (1.0f + std::exp(-x));
}

}  // namespace

Network::Gradient::Gradient(const Network& shape)
    : w1(Eigen::MatrixXf::Zero(shape.w1.rows(), shape.w1.cols())),
      b1(Eigen::VectorXf::Zero(shape.b1.size())),
      w2(Eigen::VectorXf::Zero(shape.w2.size())) {}

void Network::Gradient::Zero() {
    w1.setZero();
    b1.setZero();
    w2.setZero();
    b2 = 0.0f;
}

void Network::Gradient::Add(const Gradient& other) {
    w1 += other.w1;
    b1 += other.b1;
    w2 += other.w2;
    b2 += other.b2;
}

// Weights start at zero, with one row per hidden unit and one column per input; inputs() and
// hidden() read the sizes back from that shape.
Network::Network(int32_t type, int32_t inputs, int32_t hidden)
    : gameType(type),
      w1(Eigen::MatrixXf::Zero(hidden, inputs)),
      b1(Eigen::VectorXf::Zero(hidden)),
      w2(Eigen::VectorXf::Zero(hidden)) {}

void Network::Randomize(platform::Random& random) {
    // The ranges shrink as more values are summed: 203 inputs give about 0.07 either way, 100
    // hidden units 0.1. Left at zero, the hidden units would all receive the same gradient and
    // stay alike.
    const float inScale = 1.0f / std::sqrt(static_cast<float>(w1.cols()));
    const float outScale = 1.0f / std::sqrt(static_cast<float>(w1.rows()));
    for (Eigen::Index i = 0; i < w1.size(); ++i)
        w1.data()[i] = random.Range(-inScale, inScale);
    for (Eigen::Index i = 0; i < w2.size(); ++i)
        w2[i] = random.Range(-outScale, outScale);
    b1.setZero();
    b2 = 0.0f;
}

float Network::Evaluate(const Eigen::Ref<const Eigen::VectorXf>& x) const {
    const Eigen::VectorXf h = (w1 * x + b1).unaryExpr([](float v) { return sigmoid(v); });
    return sigmoid(w2.dot(h) + b2);
}

Eigen::VectorXf Network::EvaluateAll(const Eigen::Ref<const Eigen::MatrixXf>& x) const {
    Eigen::MatrixXf h = w1 * x;
    h.colwise() += b1;
    h = h.unaryExpr([](float v) { return sigmoid(v); });
    Eigen::VectorXf out = (h.transpose() * w2).array() + b2;
    return out.unaryExpr([](float v) { return sigmoid(v); });
}

float Network::AddGradient(const Eigen::Ref<const Eigen::VectorXf>& x, float scale,
                           Gradient& g) const {
    const Eigen::VectorXf h = (w1 * x + b1).unaryExpr([](float v) { return sigmoid(v); });
    const float y = sigmoid(w2.dot(h) + b2);
    // The slope of a sigmoid is y * (1 - y), so with scale 1 and y 0.5 dy is 0.25. This is the
    // output bias's gradient, and the other gradients are built from it.
    const float dy = scale * y * (1.0f - y);
    g.b2 += dy;
    g.w2 += dy * h;
    // Passes dy back through each unit's output weight, times that unit's own slope h * (1 - h).
    const Eigen::VectorXf dh = (dy * w2.array() * h.array() * (1.0f - h.array())).matrix();
    g.b1 += dh;
    g.w1.noalias() += dh * x.transpose();
    return y;
}

// Adds rather than subtracts, so with a positive factor the sign of the scale given to AddGradient
// decides which way the output is pushed.
void Network::Apply(const Gradient& g, float factor) {
    w1 += factor * g.w1;
    b1 += factor * g.b1;
    w2 += factor * g.w2;
    b2 += factor * g.b2;
}

void Network::Gradient::Scale(float factor) {
    w1 *= factor;
    b1 *= factor;
    w2 *= factor;
    b2 *= factor;
}

std::string Network::Serialize() const {
    std::string out(kMagic, 4);
    putU32(out, kFormat);
    putU32(out, kFeatureLayout);
    putU32(out, static_cast<uint32_t>(gameType));
    putU32(out, static_cast<uint32_t>(inputs()));
    putU32(out, static_cast<uint32_t>(hidden()));
    putU64(out, gamesTrained);
    // Goes row by row through indices, because Eigen stores a matrix by columns by default; Parse
    // fills it in the same order.
    for (Eigen::Index r = 0; r < w1.rows(); ++r) {
        for (Eigen::Index c = 0; c < w1.cols(); ++c)
            putFloat(out, w1(r, c));
    }
    for (Eigen::Index i = 0; i < b1.size(); ++i)
        putFloat(out, b1[i]);
    for (Eigen::Index i = 0; i < w2.size(); ++i)
        putFloat(out, w2[i]);
    putFloat(out, b2);
    // The checksum is worked out before putU32 appends it, so it covers everything but itself.
    putU32(out, crc32(out.data(), out.size()));
    return out;
}

std::optional<Network> Network::Parse(const std::string& bytes, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<Network> {
        if (error) *error = why;
        return std::nullopt;
    };
    // Comes first so that the header reads stay inside the string and size() - 4 cannot wrap.
    if (bytes.size() < kHeaderBytes + 4) return fail("too short for a weights file");
    if (std::memcmp(bytes.data(), kMagic, 4) != 0) return fail("not a weights file");
    const uint32_t stored = getU32(bytes, bytes.size() - 4);
    if (crc32(bytes.data(), bytes.size() - 4) != stored) return fail("checksum mismatch");
    if (getU32(bytes, 4) != kFormat) return fail("unknown format version");
    if (getU32(bytes, 8) != kFeatureLayout) return fail("made for another input layout");
    const uint32_t type = getU32(bytes, 12);
    const uint32_t inputs = getU32(bytes, 16);
    const uint32_t hidden = getU32(bytes, 20);
    if (type != 1 && type != 2) return fail("unknown game type");
    if (inputs != static_cast<uint32_t>(kInputs)) return fail("wrong number of inputs");
    if (hidden == 0 || hidden > 4096) return fail("impossible number of hidden units");
    // Each hidden unit has its input weights, a bias and an output weight, and one output bias is
    // added: with 203 inputs, 80 units make 80 * 205 + 1 = 16,401 floats and a file of 65,640
    // bytes. The length must match before the network is built, so next() never reads past the
    // weights.
    const std::size_t floats = static_cast<std::size_t>(hidden) * (inputs + 2) + 1;
    if (bytes.size() != kHeaderBytes + 4 * floats + 4) return fail("sizes do not match its length");
    Network net(static_cast<int32_t>(type), static_cast<int32_t>(inputs),
                static_cast<int32_t>(hidden));
    net.gamesTrained = getU64(bytes, 24);
    std::size_t at = kHeaderBytes;
    auto next = [&] {
        const float f = getFloat(bytes, at);
        at += 4;
        return f;
    };
    for (Eigen::Index r = 0; r < net.w1.rows(); ++r) {
        for (Eigen::Index c = 0; c < net.w1.cols(); ++c)
            net.w1(r, c) = next();
    }
    for (Eigen::Index i = 0; i < net.b1.size(); ++i)
        net.b1[i] = next();
    for (Eigen::Index i = 0; i < net.w2.size(); ++i)
        net.w2[i] = next();
    net.b2 = next();
    // A matching checksum shows only that the bytes are as saved; a network saved with NaN or
    // infinite weights would still pass it.
    if (!net.w1.allFinite() || !net.b1.allFinite() || !net.w2.allFinite() || !std::isfinite(net.b2))
        return fail("weights that are not numbers");
    return net;
}

std::optional<Network> Network::Load(const std::string& path, std::string* error) {
    const std::optional<std::string> bytes = readBounded(path, "a weights file", error);
    if (!bytes) return std::nullopt;
    // Parse reports into a local string so that the path can be put in front of its reason;
    // readBounded is handed the caller's error directly.
    std::string why;
    std::optional<Network> net = Parse(*bytes, &why);
    if (!net && error) *error = path + ": " + why;
    return net;
}

bool Network::Save(const std::string& path, std::string* error) const {
    return writeReplacing(path, Serialize(), error);
}

}  // namespace eval
