#pragma once

#include "platform/sql/RecordRegistry.h"

// Registers the record types of the three stores under their namespaces "DictTypes",
// "MetricsTypes" and "L10nTypes", each in declaration order. Safe to call more than once; every
// DataManager calls it before it looks a type up.
void RegisterDataTypes(
    platform::sql::RecordRegistry& registry = platform::sql::RecordRegistry::Global());
