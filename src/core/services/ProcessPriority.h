#pragma once
// The process's priority.

// Puts the process into the idle priority (the low process priority of the settings). True on success.
bool SetIdlePriority();
