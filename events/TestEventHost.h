/*
 * Gives the listener host of TestEvent a plain, non-template class.
 */
#pragma once

#include "events/EventHost.h"
#include "events/GameEvent.h"

class TestEventHost : public EventHost<TestEvent> {};
