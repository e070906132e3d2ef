// SPDX-License-Identifier: GPL-3.0-or-later
package android.app;

/** Stand-in of the platform class, for compiling and testing against; only what our code uses. */
public class ActivityManager {
    public static final int LOCK_TASK_MODE_NONE = 0;
    public static final int LOCK_TASK_MODE_LOCKED = 1;
    public static final int LOCK_TASK_MODE_PINNED = 2;

    public int getLockTaskModeState() { throw new RuntimeException("Stub!"); }
}
