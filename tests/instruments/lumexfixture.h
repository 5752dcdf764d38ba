/*
 * Starts a simulated collector, opens its pseudo-terminal at 57600 baud, and after the test closes
 * the port before it stops the simulator.
 */
#pragma once

#include "instruments/lumex/lumexlink.h"
#include "instruments/serial/instrumentseriallink.h"
#include "simulatedlumex.h"

#include <gtest/gtest.h>

// The Lumex link over a pseudo-terminal to the simulated collector.
class LumexLinkFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(lumex.DevicePath().isEmpty());
        lumex.Start();
        ASSERT_TRUE(port.Open(lumex.DevicePath(), QStringLiteral("57600,N,8,1"))) << port.ErrorText().toStdString();
    }
    void TearDown() override
    {
        port.Close();
        lumex.Stop();
    }

    SimulatedLumex lumex;
    InstrumentSerialLink port;
    // Declared after port, because it is constructed from it.
    LumexLink link{port};
};
