#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace platform::testing {

// A component that writes each hook it receives, as "<label>:<Hook>", into a shared journal.
class Recorder : public Component {
public:
    Recorder(std::vector<std::string>* journal, std::string label)
        : journal_(journal), label_(std::move(label)) {}

protected:
    void OnCreate() override { Note("Create"); }
    void OnStart() override { Note("Start"); }
    void OnUpdate() override { Note("Update"); }
    void OnDestroy() override { Note("Destroy"); }
    void OnEnable() override { Note("Enable"); }
    void OnDisable() override { Note("Disable"); }

private:
    void Note(const char* hook) { journal_->push_back(label_ + ":" + hook); }
    std::vector<std::string>* journal_;
    std::string label_;
};

// A plain component for routines and timed calls in tests.
class Host : public Component {};

}  // namespace platform::testing
