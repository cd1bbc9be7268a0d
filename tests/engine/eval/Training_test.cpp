/*
 * Trains small networks for both game types and checks that a short run clearly lowers the error
 * on labelled positions, and that equal configs and starting networks end with equal weights. Both
 * tests start from weights drawn with one fixed seed.
 */
#include <gtest/gtest.h>

#include "engine/eval/Features.h"
#include "engine/eval/Training.h"
#include "platform/core/Random.h"

namespace eval {
namespace {

Network fresh(int32_t type) {
    Network net(type, kInputs, 16);
    platform::Random random(5);
    net.Randomize(random);
    return net;
}

TEST(Training, AShortRunLowersTheErrorOnPlainPositions) {
    for (int32_t type : {1, 2}) {
        const std::vector<Labelled> plain = plainPositions(type);
        Network net = fresh(type);
        const float before = meanSquaredError(net, plain);
        TrainConfig config;
        config.alpha = 0.3f;
        Trainer trainer(config, net);
        trainer.Train(type == 1 ? 300 : 200);
        // The error has to fall by more than 30 percent: from 0.20, say, to below 0.14.
        EXPECT_LT(meanSquaredError(trainer.net(), plain), 0.7f * before) << "type " << type;
    }
}

TEST(Training, ASeedAndAThreadCountGiveTheSameWeights) {
    TrainConfig config;
    config.threads = 3;
    config.gamesPerThread = 2;
    Trainer a(config, fresh(1));
    Trainer b(config, fresh(1));
    a.Train(12);
    // In two calls, as a run resumed from its checkpoint does.
    b.Train(6);
    b.Train(6);
    EXPECT_EQ(a.net().gamesTrained, b.net().gamesTrained);
    EXPECT_EQ(a.net().w1, b.net().w1);
    EXPECT_EQ(a.net().w2, b.net().w2);
    config.seed = 2;
    // The starting weights equal those of a, so a difference after training comes from the seed.
    Trainer c(config, fresh(1));
    c.Train(12);
    EXPECT_NE(a.net().w1, c.net().w1);
}

}  // namespace
}  // namespace eval
