/*
 * The canvas takes its handle from the device, which makes an information context when none is
 * held.
 */
#include "device/TQLCanvas.h"

#include "device/TQLDevice.h"

namespace rpt {

DeviceContext* TQLCanvas::CreateHandle() {
    return QLDevice.Handle();
}

} // namespace rpt
