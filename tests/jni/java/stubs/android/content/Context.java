// SPDX-License-Identifier: GPL-3.0-or-later
package android.content;

/** Stand-in of the platform class, for compiling and testing against; only what our code uses. */
public abstract class Context {
    public static final String ACTIVITY_SERVICE = "activity";
    public static final String VIBRATOR_SERVICE = "vibrator";

    public abstract Object getSystemService(String name);
}
