// SPDX-License-Identifier: GPL-3.0-or-later
package android.app;

import android.content.Context;

/**
 * Stand-in of the platform class, for compiling and testing against; only what our code uses.
 * Unlike the platform's, getApplication() and runOnUiThread() are not final, so that a test
 * activity can play the platform's part.
 */
public class Activity extends Context {
    public Application getApplication() { throw new RuntimeException("Stub!"); }

    public void runOnUiThread(Runnable action) { throw new RuntimeException("Stub!"); }

    public void startLockTask() { throw new RuntimeException("Stub!"); }

    public void stopLockTask() { throw new RuntimeException("Stub!"); }

    @Override
    public Object getSystemService(String name) { throw new RuntimeException("Stub!"); }
}
