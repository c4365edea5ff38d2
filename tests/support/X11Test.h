#pragma once

#include "XTestBed.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace paneo::test {

// Fixture for x11 tests: a private X server (and openbox) per test, then a
// QApplication on it. Override bedOptions() to choose monitors or start
// without a window manager.
class X11Test : public testing::Test
{
protected:
    virtual XTestBed::Options bedOptions() const { return {}; }

    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<XTestBed> bed;
    std::unique_ptr<QApplication> app;
};

} // namespace paneo::test
