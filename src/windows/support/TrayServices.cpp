/*
 * One global pointer to the registered services; withdrawal clears it only when that same object
 * is registered.
 */
#include "windows/support/TrayServices.h"

namespace {
ITrayServices* trayServices = nullptr;
}

ITrayServices* TrayServices() {
    return trayServices;
}

void RegisterTrayServices(ITrayServices* services) {
    trayServices = services;
}

void WithdrawTrayServices(const ITrayServices* services) {
    if (trayServices == services) trayServices = nullptr;
}
