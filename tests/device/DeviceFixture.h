/*
 * Builds a TQLDevice from a profile text and a fake driver. It keeps shared handles to the fake's
 * log and setup, so tests can read the recorded calls and change the fake's behaviour after
 * construction. Driver is only a view: the device owns the driver, so Driver stays valid only as
 * long as Device does.
 */
#pragma once
// Devices over a profile text and the logging fake driver.
#include "device/TQLDevice.h"
#include "fixture/FakePrinter.h"
#include "print/IniPrinterProfile.h"

#include <memory>
#include <string>

namespace rpt::test {

// The profile lists four devices: one has two ports, one has no port, and one is named Rendering
// Subsystem. It names Inkjet on USB001 as the default.
constexpr const char* kOfficeProfile = R"([DEVICES]
Laser 1=winspool,LPT1:,FILE:
Inkjet=winspool,USB001
Driver Only=winspool
Rendering Subsystem=winspool,Ne00:
[windows]
device=Inkjet,winspool,USB001
)";

struct FakeDevice {
    explicit FakeDevice(const std::string& profile = kOfficeProfile)
        : Log(std::make_shared<fixture::PrinterLog>()),
          Setup(std::make_shared<fixture::FakePrinterSetup>()) {
        // The pointer is taken before the move, because the device becomes the driver's owner.
        auto driver = std::make_unique<fixture::FakePrinterDriver>(Log, Setup);
        Driver = driver.get();
        Device = std::make_unique<TQLDevice>(std::make_unique<IniPrinterProfile>(profile),
                                             std::move(driver));
    }

    std::shared_ptr<fixture::PrinterLog> Log;
    std::shared_ptr<fixture::FakePrinterSetup> Setup;
    fixture::FakePrinterDriver* Driver = nullptr; // owned by the device
    std::unique_ptr<TQLDevice> Device;
};

} // namespace rpt::test
