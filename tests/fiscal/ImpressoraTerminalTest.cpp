// The terminal's printer port as this system's transports take it.

#include "ImpressoraTerminal.h"

#include <gtest/gtest.h>

namespace tavo {
namespace {

TEST(ImpressoraTerminal, WindowsPortNamesAreMappedAndLinuxPathsKeptAsStored)
{
    const struct { const char *porta, *usada; } casos[] = {
        {"COM1", "/dev/ttyS0"},
        {" com3 ", "/dev/ttyS2"},
        {"COM10:", "/dev/ttyS9"},
        {"lpt1", "/dev/lp0"},
        {"\\\\CAIXA\\EPSON TM-T20", "cups:EPSON TM-T20"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/usb/lp0", "/dev/usb/lp0"},
        {"192.168.0.50:9100", "192.168.0.50:9100"},
        {"COMANDA", "COMANDA"},
        {"", ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.porta);
        ImpressoraTerminal t;
        t.porta = QString::fromUtf8(c.porta);
        EXPECT_EQ(t.PortaEscPos(), QString::fromUtf8(c.usada));
    }
}

} // namespace
} // namespace tavo
