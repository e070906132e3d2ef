// SPDX-License-Identifier: GPL-3.0-or-later
package android.os;

/** Stand-in of the platform class, for compiling and testing against; only what our code uses. */
public abstract class Vibrator {
    public abstract boolean hasVibrator();

    public abstract void vibrate(long milliseconds);

    public abstract void vibrate(long[] pattern, int repeat);

    public abstract void cancel();
}
