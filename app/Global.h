#pragma once

#include "app/G.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Settings;
class Variables;
class DataManager;
class LocalizationManager;
class EventsServer;
class SceneLoader;
class SimpleAudioManager;
class PlayerData;
class HTTPClient;

// The registry: a reference to every manager on the managers' object, set by the configuration
// of the "Globals" scene. A reference turns empty if its manager is destroyed.
class Global : public platform::Component {
public:
    platform::ObjectRef<::Settings> Settings;
    platform::ObjectRef<::Variables> Variables;
    platform::ObjectRef<DataManager> Dictionary;
    platform::ObjectRef<DataManager> Metrics;
    platform::ObjectRef<LocalizationManager> L10n;
    platform::ObjectRef<::EventsServer> EventsServer;
    platform::ObjectRef<::SceneLoader> SceneLoader;
    platform::ObjectRef<::SimpleAudioManager> SimpleAudioManager;
    platform::ObjectRef<::PlayerData> PlayerData;
    platform::ObjectRef<::HTTPClient> HTTPClient;

protected:
    void OnCreate() override { G::O = this; }
    void OnDestroy() override {
        if (G::O == this) G::O = nullptr;
    }
};
