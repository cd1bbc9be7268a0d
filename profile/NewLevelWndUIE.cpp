#include "profile/NewLevelWndUIE.h"

#include <string>

#include "app/G.h"
#include "app/Global.h"
#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "profile/Progression.h"

namespace {

void SetLabel(platform::SceneObject* o, const std::string& text) {
    if (auto* label = o ? o->GetComponent<platform::ui::Text>() : nullptr) label->text = text;
}

}  // namespace

void NewLevelWndUIE::OnStart() {
    DataManager& metrics = *G::O->Metrics;
    const std::int32_t level = progression::Number(metrics, "level");
    SetLabel(GetChild("LevelNum"), std::to_string(level));
    // At the last level there is no row for the next one: the window still shows the level
    // reached, with a dash for the wins to go.
    bool hasNext = false;
    const auto next = G::O->Dictionary->GetRowData<DictTypes::levels>(level + 1, hasNext);
    SetLabel(GetChild("WinsNum"),
             hasNext ? std::to_string(next->wins - progression::Number(metrics, "wins"))
                     : std::string(kNoNextLevel));
    if (!hasNext) platform::log::Line("New level ", level, " is the last one");
    StartRoutine(Transition::Pulse(GetChild("Key"), 0.9f, 0.04f, 0.04f));
    Initialize();
}
