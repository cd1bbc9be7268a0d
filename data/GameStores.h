#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "data/DataManager.h"
#include "data/DataVariable.h"

// How the game sets up its three stores: the shipped dictionary and localization databases,
// read-only, and the player's own metrics database, writable, with every variable the game uses.

inline constexpr const char* kDictionaryDatabaseFile = "dictionary.bytes";
inline constexpr const char* kLocalizationDatabaseFile = "l10n.bytes";
inline constexpr const char* kMetricsDatabaseFile = "metrics.bytes";

inline constexpr std::int32_t kDictionaryDatabaseVersion = 1;
inline constexpr std::int32_t kLocalizationDatabaseVersion = 1;
inline constexpr std::int32_t kMetricsDatabaseVersion = 1;

// Every variable of the metrics store with the value a new player starts with.
std::vector<DataVariableInitializer> MetricsVariablesDeclaration();

void ConfigureDictionaryStore(DataManager& store, const std::filesystem::path& shippedDataDir);
void ConfigureLocalizationStore(DataManager& store, const std::filesystem::path& shippedDataDir);
void ConfigureMetricsStore(DataManager& store, const std::filesystem::path& playerDataDir);
// After a damaged metrics file was salvaged: the variable "wins" and the GameStats total agree.
void AgreeWinsAfterSalvage(platform::sql::Connection& db);
