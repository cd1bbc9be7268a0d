#pragma once

namespace platform {
class World;
}

// The rules window "RulesWindowUIE": the two variants of the game in a few sentences each, in
// the interface language, each beside a small picture of its start position.
namespace singleplayer {

inline constexpr const char* kRulesWindow = "RulesWindowUIE";

void RegisterRulesWindow(platform::World& world);
// Opens the rules over the game, unless they are open already.
void OpenRules(platform::World& world);

}  // namespace singleplayer
