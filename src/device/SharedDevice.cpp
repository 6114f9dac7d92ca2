/*
 * Keeps one process-wide TQLDevice, built on first use from what the installed factory returns.
 * Install the factory before the first SharedDevice call, because a device already built keeps its
 * system. ReplaceSharedDevice swaps or clears the instance directly.
 */
#include "device/SharedDevice.h"

#include "device/TQLDevice.h"
#include "print/PrinterDriver.h"
#include "print/PrinterProfile.h"

namespace rpt {

namespace {

PrintingSystem NoPrintingSystem() {
    return {std::make_unique<NoPrinterProfile>(), nullptr};
}

PrintingSystemFactory& Factory() {
    // The default is a system without printers, so a program that installs no factory still gets a
    // usable device.
    static PrintingSystemFactory factory = NoPrintingSystem;
    return factory;
}

// Destroyed at program end, after every report component.
std::unique_ptr<TQLDevice>& Instance() {
    static std::unique_ptr<TQLDevice> instance;
    return instance;
}

} // namespace

TQLDevice& SharedDevice() {
    std::unique_ptr<TQLDevice>& instance = Instance();
    if (!instance) {
        PrintingSystem system = Factory()();
        instance = std::make_unique<TQLDevice>(std::move(system.Profile), std::move(system.Driver));
    }
    return *instance;
}

bool SharedDeviceCreated() {
    return Instance() != nullptr;
}

void SetPrintingSystemFactory(PrintingSystemFactory factory) {
    // A null factory restores that default.
    Factory() = factory ? factory : NoPrintingSystem;
}

void ReplaceSharedDevice(std::unique_ptr<TQLDevice> device) {
    Instance() = std::move(device);
}

} // namespace rpt
