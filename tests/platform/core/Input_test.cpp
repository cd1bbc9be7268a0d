/*
 * Injects taps, keys and text and checks that they turn into pollable state at BeginFrame, where
 * "this frame" flags last one frame and held state lasts until a release.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Input.h"

namespace platform {
namespace {

TEST(Input, InjectedEventsBecomeTheNextFramesState) {
    Input input;
    input.InjectTap({100.0f, 200.0f});
    input.InjectKeyDown(keys::Space);
    input.InjectText("ab");
    // Injected events are queued; nothing shows before BeginFrame.
    EXPECT_FALSE(input.PointerPressedThisFrame());

    input.BeginFrame();
    EXPECT_TRUE(input.PointerPressedThisFrame());
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_EQ(input.PointerPosition(), glm::vec2(100.0f, 200.0f));
    EXPECT_TRUE(input.KeyPressedThisFrame(keys::Space));
    EXPECT_EQ(input.TextThisFrame(), "ab");

    input.BeginFrame();  // the tap's release arrives one frame later
    EXPECT_FALSE(input.PointerPressedThisFrame());
    EXPECT_TRUE(input.PointerReleasedThisFrame());
    EXPECT_FALSE(input.PointerHeld());
    EXPECT_FALSE(input.KeyPressedThisFrame(keys::Space));
    // No key-up was injected, so the key stays down although its press is over.
    EXPECT_TRUE(input.KeyHeld(keys::Space));
    EXPECT_TRUE(input.TextThisFrame().empty());
}

TEST(Input, AConsumedKeyIsNoLongerPressedThisFrameButStaysHeld) {
    Input input;
    input.InjectKeyDown(keys::Escape);
    input.InjectKeyDown(keys::Space);
    input.BeginFrame();
    input.ConsumeKey(keys::Escape);
    EXPECT_FALSE(input.KeyPressedThisFrame(keys::Escape));
    EXPECT_TRUE(input.KeyHeld(keys::Escape));
    EXPECT_TRUE(input.KeyPressedThisFrame(keys::Space)) << "only the consumed key";

    // Release and press fall into the same frame. The press must still count, and the earlier
    // ConsumeKey must not carry over to it.
    input.InjectKeyUp(keys::Escape);
    input.InjectKeyDown(keys::Escape);
    input.BeginFrame();
    EXPECT_TRUE(input.KeyPressedThisFrame(keys::Escape)) << "the next press is new";
}

}  // namespace
}  // namespace platform
