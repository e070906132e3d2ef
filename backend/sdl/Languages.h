// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The languages the person using the device reads, most wanted first, as locale codes
// ("de_DE.UTF-8", "pt-BR"): on a desktop the one of LC_ALL, LC_MESSAGES or LANG, in a page the
// browser's navigator.languages. Empty when nothing says.
#include <string>
#include <vector>

namespace sdlbackend {

std::vector<std::string> PreferredLanguages();

}  // namespace sdlbackend
