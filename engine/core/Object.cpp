// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Object.h"

#include <vector>

namespace engine {
namespace {
// Gives each Object a slot in one process-wide table when it is constructed and takes the slot
// back when it is destroyed, so that an id kept too long can be told from a live one. Freed slots
// are reused, last freed first, and the generation tells their successive tenants apart.
struct Registry {
    std::vector<Object*> objects{nullptr};  // slot 0 is never used
    std::vector<std::uint32_t> generations{0};
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;
};
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}
}  // namespace

Object::Object() {
    auto& r = TheRegistry();
    std::uint32_t index;
    if (!r.freeSlots.empty()) {
        index = r.freeSlots.back();
        r.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(r.objects.size());
        r.objects.push_back(nullptr);
        r.generations.push_back(0);
    }
    r.objects[index] = this;
    // Generations count up from 1 so that a default ObjectId never matches.
    id_ = {index, ++r.generations[index]};
    r.live++;
}

Object::~Object() {
    auto& r = TheRegistry();
    r.objects[id_.index] = nullptr;
    // If the tenant had generation 1, the slot now holds 2 and the next tenant gets 3, so ids
    // holding 1 stop matching here.
    ++r.generations[id_.index];
    r.freeSlots.push_back(id_.index);
    r.live--;
}

bool Object::IsLive(ObjectId id) {
    const auto& r = TheRegistry();
    // Slot 0 needs its own test: its generation is 0, which a default id would match.
    return id.index != 0 && id.index < r.generations.size() && r.generations[id.index] == id.generation;
}

Object* Object::Resolve(ObjectId id) { return IsLive(id) ? TheRegistry().objects[id.index] : nullptr; }

std::size_t Object::LiveCount() { return TheRegistry().live; }

}  // namespace engine
