#pragma once
// The tray form as tests make it.

#include "tray/Schedule.h"

// TfrmMain that fails its test when the one-copy guard stops it: such a form builds nothing and only
// asks the program to end, so a test would reach into parts that were never made. It throws instead,
// which fails the test with the reason and the runtime folder whose guard was taken.
class StartedMainForm : public TfrmMain {
public:
    StartedMainForm();
};
