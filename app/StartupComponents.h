#pragma once

#include "platform/core/Component.h"
#include "ui/KorviBehavior.h"
#include "ui/KorviObject.h"

// Keeps its object (a root) and everything below it across scene changes. Every object that
// carries managers carries it.
class DoNotDestroy : public platform::Component {
protected:
    void OnCreate() override;
};

// 60 frames per second without vertical synchronisation: the windowed loop paces itself.
class LockRemover : public platform::Component {
protected:
    void OnCreate() override;
};

// Gives a new player the two starting checker colours, once the metrics store is open.
class InitialMetrics : public platform::Component {
protected:
    void OnStart() override;
};

// Marks the interface root of a scene.
class UIController : public KorviObject {};

// Marks the loading scene.
class LoadingSceneAgent : public KorviBehavior {};
