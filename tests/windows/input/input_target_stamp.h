#pragma once
#include <windows.h>

// What input_target.exe leaves in the shared block named on its command line: the performance
// counter at the moment its first field first held the number of characters asked for.
struct FieldFilledStamp {
    LONGLONG counter;
    // 1 once counter is written; whoever waits sets it back to 0 for the next filling.
    volatile LONG done;
};
