// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One named integer of a StatIntegerKeeper; persisted as {"Key": ..., "Value": ...}.
#include <cstdint>
#include <string>
#include <utility>

#include "toolkit/Storage/RecordJson.h"

namespace toolkit {

struct StatInteger {
    std::string Key;
    std::int32_t Value = 0;

    StatInteger() = default;
    StatInteger(std::string key, std::int32_t value) : Key(std::move(key)), Value(value) {}
    bool operator==(const StatInteger&) const = default;
};

void SaveFields(RecordJson::Json& object, const StatInteger& stat);
void LoadFields(const RecordJson::ReadJson& object, StatInteger& stat);

}  // namespace toolkit
