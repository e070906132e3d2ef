// SPDX-License-Identifier: GPL-3.0-or-later
package android.util;

/** Stand-in of the platform class: writes to standard error what the platform writes to logcat. */
public final class Log {
    private Log() {}

    public static int w(String tag, String message) {
        System.err.println("W/" + tag + ": " + message);
        return 0;
    }

    public static int w(String tag, String message, Throwable error) {
        return w(tag, message + ": " + error);
    }
}
