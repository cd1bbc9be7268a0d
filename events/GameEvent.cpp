/*
 * Gives traced events the text of their enumeration values.
 */
#include "events/GameEvent.h"

std::string_view EventValueName(PlayerEvent::EventName name) {
    switch (name) {
        case PlayerEvent::EventName::NewLevel:
            return "NewLevel";
    }
    return "";
}
