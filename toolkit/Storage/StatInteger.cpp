// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Storage/StatInteger.h"

namespace toolkit {

// Writes and reads one stat through the same two member names, which must match; a member missing
// on reading leaves its field unchanged.
void SaveFields(RecordJson::Json& object, const StatInteger& stat) {
    RecordJson::Put(object, "Key", stat.Key);
    RecordJson::Put(object, "Value", stat.Value);
}
void LoadFields(const RecordJson::ReadJson& object, StatInteger& stat) {
    RecordJson::Take(object, "Key", stat.Key);
    RecordJson::Take(object, "Value", stat.Value);
}

}  // namespace toolkit
