#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "ui/WindowUIE.h"

namespace L10nTypes {
class Quests;
}

// The quest window: the quest held in "quest_id", shown in one of four views. It shows what the
// store holds; no rule of the game advances quests.
class TaskWindowUIE : public WindowUIE {
public:
    enum class ViewMode { Start = 0, Complete = 1, Fail = 2, Progress = 3 };
    enum class ButtonTag { Start = 0, NextTask = 1, Complete = 2, Continue = 3, Exit = 4 };
    using TaskWndButtonEvent = platform::Event<ButtonTag>;

    // The view of each mode; Start's has "Title" and "TaskText", Progress's has "Title".
    platform::ObjectRef<KorviObject> startView;
    platform::ObjectRef<KorviObject> completeView;
    platform::ObjectRef<KorviObject> failedView;
    platform::ObjectRef<KorviObject> progressView;
    // Raised with the tag of a pressed window button; its listeners are bound in the template.
    TaskWndButtonEvent taskWndButtonEvent;
    std::int32_t currentTaskID = 0;
    std::shared_ptr<L10nTypes::Quests> currentTask;  // not used
    std::int32_t currentTaskProgress = 0;
    // Keys given on completion.
    std::int32_t reward = 1;
    std::int32_t lastCompletedTaskID = 0;  // not used

    // Loads the quest, fills the view of `mode` and opens the window; created and opened in one
    // frame. In Start mode a quest without a text fails here, before the window opens.
    void Open(ViewMode mode);
    void OnButtonPress(ButtonTag buttonTag);
    void GiveReward();
    void DefineTaskAward(KorviObject* /*view*/) {}
    void EnableAnimation(KorviObject* /*view*/) {}

    static const char* TagName(ButtonTag tag);

protected:
    void OnStart() override;
    void OnDestroy() override;
};
