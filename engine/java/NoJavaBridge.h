// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Java bridge of builds without a Java VM (the desktop): no Java class can be found, so every
// lookup throws a JavaException saying so, and the services built on the bridge log and carry on
// as on a device without the feature.
#include "engine/java/JavaBridge.h"

namespace engine {

class NoJavaBridge final : public JavaBridge {
public:
    JavaClass FindClass(std::string_view name) override;
    // Nothing below is reachable, since no handle can exist; each throws like FindClass.
    JavaClass ClassOf(const JavaRef& object) override;
    JavaValue GetStaticField(const JavaRef& javaClass, std::string_view field) override;
    JavaValue CallStatic(const JavaRef& javaClass, std::string_view method, std::span<const JavaValue> args) override;
    JavaValue Call(const JavaRef& object, std::string_view method, std::span<const JavaValue> args) override;
};

}  // namespace engine
