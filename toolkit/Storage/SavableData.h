// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The base of save records whose in-memory form differs from what they persist: the save
// registry (SaveManager) prepares them before writing and rebuilds them after reading.
namespace toolkit {

class SavableData {
public:
    virtual ~SavableData() = default;

    // Whether the record holds anything worth preparing for saving.
    virtual bool HasData() = 0;
    // Rebuilds the in-memory form from the persisted fields.
    virtual void PrepareDataAfterLoad() = 0;
    // Brings the persisted fields up to date from the in-memory form.
    virtual void PrepareDataForSave() = 0;
};

}  // namespace toolkit
