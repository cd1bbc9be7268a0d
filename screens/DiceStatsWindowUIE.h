#pragma once

#include "ui/WindowUIE.h"

// The dice statistics of every game played here: how often each face came up against the
// one in six a fair die gives, the doubles, and a plain-words verdict from the chi-square of
// the faces.
class DiceStatsWindowUIE : public WindowUIE {
public:
    // Fewer throws than this are too few to judge.
    static constexpr long long kFewThrows = 60;

protected:
    void OnStart() override;
};
