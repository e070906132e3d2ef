// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One named text of a StatStringKeeper; persisted as {"Key": ..., "Value": ...}, an absent
// value as null.
#include <optional>
#include <string>
#include <utility>

#include "toolkit/Storage/RecordJson.h"

namespace toolkit {

struct StatString {
    std::string Key;
    std::optional<std::string> Value;

    StatString() = default;
    StatString(std::string key, std::optional<std::string> value) : Key(std::move(key)), Value(std::move(value)) {}
    bool operator==(const StatString&) const = default;
};

void SaveFields(RecordJson::Json& object, const StatString& stat);
void LoadFields(const RecordJson::ReadJson& object, StatString& stat);

}  // namespace toolkit
