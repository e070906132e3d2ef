// SPDX-License-Identifier: GPL-3.0-or-later
package android.os;

/** Stand-in of the platform class, for compiling and testing against; only what our code uses. */
public final class Bundle {
}
