// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a keyed collection throws when a key it must hold once comes a second time: a record
// type listed twice for loading, a dictionary list that holds a key twice, two persistent stats
// or two CSV columns of one name. The message names the owner and the key.
#include <stdexcept>

namespace toolkit {

class DuplicateKeyError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

}  // namespace toolkit
