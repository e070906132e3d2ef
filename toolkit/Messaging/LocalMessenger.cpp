// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Messaging/LocalMessenger.h"

#include <algorithm>
#include <deque>

namespace toolkit {
namespace {

// The copies that Fire walks, one per nesting depth, reused so that firing a warm bus does not
// allocate. They belong to no bus: a listener may destroy the bus that is calling it.
struct FireCopies {
    std::deque<std::vector<Callback>> lists;  // a deque, so nested growth keeps outer lists in place
    std::size_t depth = 0;
};

FireCopies& Copies() {
    static auto* copies = new FireCopies();  // lives to the end of the process, like the global bus
    return *copies;
}

struct CopyLease {
    explicit CopyLease(FireCopies& copies) : copies_(copies) {
        if (copies_.depth == copies_.lists.size()) copies_.lists.emplace_back();
        list = &copies_.lists[copies_.depth++];
    }
    ~CopyLease() {
        list->clear();  // releases shared lambdas now, keeps the capacity
        --copies_.depth;
    }
    CopyLease(const CopyLease&) = delete;
    CopyLease& operator=(const CopyLease&) = delete;

    std::vector<Callback>* list;

private:
    FireCopies& copies_;
};

}  // namespace

void LocalMessenger::On(std::string_view message, Callback callback) {
    auto it = Listeners.find(message);
    if (it == Listeners.end()) it = Listeners.emplace(std::string(message), std::vector<Callback>{}).first;
    it->second.push_back(std::move(callback));
}

void LocalMessenger::Un(std::string_view message, const Callback& callback) {
    if (!callback) return;
    auto it = Listeners.find(message);
    if (it == Listeners.end()) return;
    auto& list = it->second;
    auto found = std::find(list.begin(), list.end(), callback);
    if (found != list.end()) list.erase(found);
}

void LocalMessenger::Fire(std::string_view message, const CallbackArgs* args) {
    auto it = Listeners.find(message);
    if (it == Listeners.end()) return;
    CopyLease lease(Copies());
    lease.list->assign(it->second.begin(), it->second.end());
    // From here on only the copy is touched: a listener may change or destroy this bus.
    for (const Callback& callback : *lease.list) callback(args);
}

void LocalMessenger::RemoveAll() { Listeners.clear(); }

void LocalMessenger::RemoveAll(std::string_view message) {
    auto it = Listeners.find(message);
    if (it != Listeners.end()) Listeners.erase(it);
}

std::size_t LocalMessenger::CountOf(std::string_view message) const {
    auto it = Listeners.find(message);
    return it == Listeners.end() ? 0 : it->second.size();
}

bool LocalMessenger::HasList(std::string_view message) const { return Listeners.find(message) != Listeners.end(); }

}  // namespace toolkit
