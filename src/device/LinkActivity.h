#pragma once

// Which of the three link images the display tick shows for LinkActivity (0 idle, 1 sent,
// 2 received). A shown send or receive image lowers LinkActivity to 0, so it stays up one tick.
enum class ActivityImage { Off, Tx, Rx };

ActivityImage Timer5LinkActivity(int &LinkActivity);
