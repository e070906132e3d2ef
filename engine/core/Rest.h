// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the current world may rest: when nothing moves, the window loop draws nothing new and
// waits for input or for the next thing that is due (World::IsAtRest, World::SecondsUntilDue).
//
// The engine sees most of what moves by itself: fingers, buttons and keys held, queued input,
// particle systems, 2D bodies that are awake, routines waiting for a frame, a fixed step or a
// condition, and what is due later (routines waiting for seconds, delayed destructions). A
// behaviour that moves things in its own Update says so every frame it does (KeepAwake), and
// one that waits on the game clock in its Update names the game time it waits for (WakeAt).
// Both are asked for anew in every frame; KeepAwake from a FixedUpdate holds until the next
// fixed step, since a short frame may have none.
namespace engine {

class Rest {
public:
    // Something moves in this frame: the next frame must come.
    static void KeepAwake();
    // Something is due at this game time (Time::time()): the loop must wake in time for it.
    static void WakeAt(double gameTime);
};

}  // namespace engine
