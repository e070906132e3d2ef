// SPDX-License-Identifier: GPL-3.0-or-later
package com.quillora.corvelandroidscreenlock;

import android.app.Activity;
import android.app.ActivityManager;
import android.app.Application;
import android.content.Context;
import android.os.Bundle;
import android.util.Log;

/**
 * Pins the host activity to the screen with lock task mode (App Pinning), so that a small child
 * cannot leave it, and unpins it again.
 *
 * The game calls in from its own thread. Starting lock task mode from an activity that is not in
 * front fails ("not in foreground") and brings such apps down, so every request is carried out on
 * the activity's UI thread and only while the activity is resumed; a request made while it is
 * paused is kept and carried out when it resumes, the latest request winning. Whether the app is
 * pinned is always read from the system, since the user may unpin with the system's own gesture.
 */
public final class ScreenLock {
    private static final String TAG = "ScreenLock";
    private static final ScreenLock INSTANCE = new ScreenLock();

    private enum Request { NONE, LOCK, UNLOCK }

    private volatile Activity activity;

    // The fields below belong to the UI thread.
    private Activity watched;
    private boolean resumed;
    private Request pending = Request.NONE;
    private final Application.ActivityLifecycleCallbacks lifecycle = new Lifecycle();

    private ScreenLock() {}

    public static ScreenLock getInstance() {
        return INSTANCE;
    }

    /** Remembers the activity to pin and unpin, and follows whether it is resumed. */
    public void setActivity(final Activity activity) {
        if (activity == null) throw new IllegalArgumentException("ScreenLock: setActivity() needs an activity");
        this.activity = activity;
        activity.runOnUiThread(() -> watch(activity));
    }

    /** Pins the activity now, or as soon as it is resumed. */
    public void lock() {
        request(Request.LOCK);
    }

    /** Unpins the activity now, or as soon as it is resumed; nothing happens if it is not pinned. */
    public void unlock() {
        request(Request.UNLOCK);
    }

    /** Whether the system has the app pinned (or otherwise in lock task mode) right now. */
    public boolean isLocked() {
        ActivityManager manager = (ActivityManager) requireActivity().getSystemService(Context.ACTIVITY_SERVICE);
        return manager != null && manager.getLockTaskModeState() != ActivityManager.LOCK_TASK_MODE_NONE;
    }

    private Activity requireActivity() {
        Activity current = activity;
        if (current == null) throw new IllegalStateException("ScreenLock: setActivity() has not been called");
        return current;
    }

    private void request(final Request request) {
        requireActivity().runOnUiThread(() -> {
            pending = request;
            carryOut();
        });
    }

    // UI thread.
    private void watch(Activity next) {
        if (next == watched) return;
        if (watched != null) watched.getApplication().unregisterActivityLifecycleCallbacks(lifecycle);
        watched = next;
        // The game only runs, and so only calls setActivity, while its activity is in front. Should
        // that be wrong, the system refuses the request in carryOut and it is tried again on resume.
        resumed = true;
        next.getApplication().registerActivityLifecycleCallbacks(lifecycle);
        carryOut();
    }

    // UI thread.
    private void carryOut() {
        if (pending == Request.NONE || watched == null || !resumed) return;
        try {
            if (pending == Request.LOCK) {
                if (!isLocked()) watched.startLockTask();
            } else if (isLocked()) {
                watched.stopLockTask();
            }
            pending = Request.NONE;
        } catch (RuntimeException error) {
            Log.w(TAG, "could not " + (pending == Request.LOCK ? "pin" : "unpin") + " now; trying again on resume",
                  error);
        }
    }

    private final class Lifecycle implements Application.ActivityLifecycleCallbacks {
        @Override
        public void onActivityResumed(Activity resumedActivity) {
            if (resumedActivity != watched) return;
            resumed = true;
            carryOut();
        }

        @Override
        public void onActivityPaused(Activity pausedActivity) {
            if (pausedActivity == watched) resumed = false;
        }

        @Override
        public void onActivityDestroyed(Activity destroyedActivity) {
            if (destroyedActivity == watched) resumed = false;
        }

        @Override
        public void onActivityCreated(Activity createdActivity, Bundle savedInstanceState) {}

        @Override
        public void onActivityStarted(Activity startedActivity) {}

        @Override
        public void onActivityStopped(Activity stoppedActivity) {}

        @Override
        public void onActivitySaveInstanceState(Activity savingActivity, Bundle outState) {}
    }
}
