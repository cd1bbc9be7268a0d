/*
 * Gives the listener host of PlayerEvent a plain, non-template class.
 */
#pragma once

#include "events/EventHost.h"
#include "events/GameEvent.h"

class PlayerEventHost : public EventHost<PlayerEvent> {};
